#pragma once
// A codec run from one file into another through the file pipeline: reading ahead and
// writing behind on their own threads, and an output that takes its path's place only
// when the codec succeeded. The Vault's file members and the command-line tool's age
// files share it.
#include "format2/stream.h"
#include "platform/platform.h"
#include "sorvane.h"

#include <cstdint>
#include <functional>

namespace sorvane {

// Reads the whole input into the writer and returns a result code.
using FileCodec = std::function<std::int32_t(const format2::Reader& reader, const format2::Writer& writer)>;

// Runs `codec` from the file at `in_path` into one at `out_path`, which may be the input
// itself when `input_at_path` allows it. Returns -1 or -2 when a file cannot be opened
// or the output cannot be put in place, otherwise the codec's code.
std::int32_t run_file_codec(const platform::NativePath& in_path, const platform::NativePath& out_path,
                            platform::PendingOutput::InputAtPath input_at_path, const Progress& progress,
                            const FileCodec& codec);

} // namespace sorvane
