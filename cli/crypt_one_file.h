#pragma once
// One file encrypted, decrypted or moved to format 2: the work behind encrypt-file,
// decrypt-file and reencrypt, for one input and its output.
#include "age/age.h"
#include "age_key_lists.h"
#include "cipher_key.h"
#include "format2/header.h"
#include "platform/native_path.h"
#include "sorvane.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sorvane::cli {

// age in place of the other formats. Decryption with a key reads age with a passphrase
// whatever these say, told by its start.
struct AgeOptions {
    std::span<const age::Recipient> recipients; // encrypt: age for these, with no key
    std::span<const age::Identity> identities; // decrypt: age with these, with no key
    bool passphrase = false; // encrypt: age with the key as passphrase
    bool armor = false; // encrypt: age in ASCII armor
    int work_factor = age::default_work_factor;

    bool encrypts() const { return !recipients.empty() || passphrase; }
};

struct FileCryptOptions {
    bool legacy = false; // encrypt: write the legacy format instead of format 2
    format2::KdfParams kdf = format2::default_kdf;
    Progress progress;
    OtherLinks other_links = OtherLinks::refuse; // reencrypt in place: also a file with other hard links
    std::size_t in_tree_end = std::string::npos; // IN is a walked tree's entry: no link past here
    std::size_t out_tree_end = std::string::npos; // OUT lies in an output folder: no link past here
    AgeOptions age;
};

// A path as given on the command line, whose first `tree_end` bytes (a walked tree's or
// an output folder's) are the last part where links may be followed.
platform::NativePath argument_path(const std::string& name, std::size_t tree_end = std::string::npos);

// The name that stands for standard input (as IN) or standard output (as OUT).
inline constexpr std::string_view standard_stream_name = "-";

// Returns the operation's result code. IN and OUT are paths as given, or "-". A file
// OUT takes its new content only once it is complete and sound; standard output gets
// decrypted data as it is verified, and a failure part-way ends it early. A decrypted
// file OUT keeps the mode of the file it replaces, or a new file's under the umask
// (an encrypted one stays its owner's alone). `operation` is encrypt, decrypt or
// upgrade; an upgrade reads a legacy input, and OUT may then be IN itself.
std::int32_t crypt_one_file(FileOperation operation, const CipherKey& key, const std::string& in,
                            const std::string& out, const FileCryptOptions& options);

} // namespace sorvane::cli
