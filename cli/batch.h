#pragma once
// encrypt-file and decrypt-file on several FILEs (--suffix or --output-dir): a few
// workers take the files in turn, each file on its own.
#include "cipher_key.h"
#include "command_line.h"
#include "crypt_one_file.h"

#include <functional>
#include <string_view>

namespace sorvane::cli {

// Each FILE's result goes to standard error as it is known, naming the file; one that
// fails does not stop the others. The exit status is that of the first FILE, in the
// order given, that failed; 0 when none did. `age` is as for crypt_one_file.
// `after_listing` runs once the files are listed, before any is opened (a test changes
// the tree there).
int run_batch(const Invocation& invocation, const CipherKey& key, const AgeOptions& age = {},
              const std::function<void()>& after_listing = {});

} // namespace sorvane::cli
