/*
 * Holds the one table of every option and looks options up in it. Each row gives the long and
 * short names, the value name, a mask of the commands it applies to, and the help. It also holds a
 * member pointer into Invocation naming where the parser stores the option: a bool flag, a single
 * optional value, or a vector that keeps every value of a repeatable option. options() exposes the
 * rows in table order, which is the order help_text lists them, and find_option matches a name
 * against the long and short names.
 */
#include "option_table.h"

#include <array>

namespace sorvane::cli {
namespace {

// In every row exactly one of flag, value and values is set, and the other two are null. The masks
// combine commands_with(...) and bit(...) with |, and help_text tests them with & against one
// command's bit. A '\n' inside a help text marks a continuation line that option_lines indents
// under the first. Only --suffix has a default value, so "--suffix" alone takes default_suffix and
// another suffix needs "--suffix=VALUE". Rows for --to, --to-file and --identity pass {} for the
// default so that they can set values and keep every repetition.
const std::array option_specs{
    OptionSpec{"--key-env", "", "NAME", commands_with(keyed), "the key is the value of environment variable NAME",
               nullptr, &Invocation::key_env},
    OptionSpec{"--key-file", "", "FILE", commands_with(keyed),
               "the key is the bytes of FILE (one trailing newline dropped);\n"
               "any key file, /dev/stdin too, is read to its end, up to 1 MiB",
               nullptr, &Invocation::key_file},
    OptionSpec{"--bytes", "", "", commands_with(byte_text), "results as raw bytes instead of hexadecimal text",
               &Invocation::bytes, nullptr},
    OptionSpec{"--legacy", "", "", commands_with(writes_legacy),
               "write the legacy format, for readers that know no other\n(no salt, no integrity check)",
               &Invocation::legacy, nullptr},
    OptionSpec{"--kdf-cost", "", "N", commands_with(seals),
               "format 2's key derivation cost as log2 of scrypt's N, from\n10 to 18; 16 (the default) is about 0.5 s "
               "and 64 MiB;\n"
               "with --age, age's work factor (18 by default)",
               nullptr, &Invocation::kdf_cost},
    OptionSpec{"--output", "-o", "FILE", commands_with(file_crypt) | bit(Command::keygen),
               "write to FILE, in place of the operand OUT (keygen: the\nnew identity goes to FILE)", nullptr,
               &Invocation::output},
    OptionSpec{"--quiet", "-q", "", commands_with(reports_files), "--check: no OK lines (success is silent without -v)",
               &Invocation::quiet, nullptr},
    OptionSpec{"--verbose", "-v", "", commands_with(reports_files),
               "a line for each success too; wipe-file: also each pass", &Invocation::verbose, nullptr},
    OptionSpec{"--force", "-f", "", commands_with(file_crypt) | bit(Command::wipe_file),
               "replace an existing output; wipe-file: also a read-only file;\n"
               "wipe-file and reencrypt: also a file with other hard links\n"
               "(wipe-file overwrites what they show; reencrypt leaves them\nthe legacy file)",
               &Invocation::force, nullptr},
    OptionSpec{"--check", "-c", "", bit(Command::checksum_file), "verify the digests listed in each LIST",
               &Invocation::check, nullptr},
    OptionSpec{"--tag", "", "", bit(Command::checksum_file), "BSD lines: SHA256 (FILE) = digest", &Invocation::bsd_tag,
               nullptr},
    OptionSpec{"--bare", "", "", bit(Command::checksum_file),
               "each digest alone, in upper case, as the control gives it", &Invocation::bare, nullptr},
    OptionSpec{"--sha256sum", "", "", bit(Command::checksum_file), "sha256sum's lines, which are the default",
               &Invocation::sha256sum_lines, nullptr},
    OptionSpec{"--status", "", "", bit(Command::checksum_file), "--check: print nothing; the exit status tells",
               &Invocation::status_only, nullptr},
    OptionSpec{"--strict", "", "", bit(Command::checksum_file), "--check: an improperly formatted line fails",
               &Invocation::strict, nullptr},
    OptionSpec{"--warn", "-w", "", bit(Command::checksum_file), "--check: warn of each improperly formatted line",
               &Invocation::warn, nullptr},
    OptionSpec{"--ignore-missing", "", "", bit(Command::checksum_file),
               "--check: no failure and no line for a missing file", &Invocation::ignore_missing, nullptr},
    OptionSpec{"--empty-digest", "", "", bit(Command::checksum_string),
               "for an empty TEXT, the SHA-256 of the empty message", &Invocation::empty_digest, nullptr},
    OptionSpec{"--suffix", "", "SUFFIX", commands_with(several_files),
               "each output is FILE + SUFFIX beside FILE (decrypting:\n"
               "FILE less SUFFIX); SUFFIX is .sorv unless given as --suffix=SUFFIX",
               nullptr, &Invocation::suffix, default_suffix},
    OptionSpec{"--output-dir", "-O", "DIR", commands_with(several_files), "each FILE's output goes into the folder DIR",
               nullptr, &Invocation::output_dir},
    OptionSpec{"--recursive", "-r", "", commands_with(several_files), "walk the folders among the FILEs",
               &Invocation::recursive, nullptr},
    OptionSpec{"--jobs", "-j", "N", commands_with(several_files),
               "N files at once (1 to 16; default: the processors, at most 4)", nullptr, &Invocation::jobs_text},
    OptionSpec{"--to",
               "",
               "RECIPIENT",
               commands_with(to_recipients),
               "write age for the recipient RECIPIENT (age1...); give it\nagain for more recipients",
               nullptr,
               nullptr,
               {},
               &Invocation::to},
    OptionSpec{"--to-file",
               "",
               "FILE",
               commands_with(to_recipients),
               "write age for each recipient in FILE, one a line (# starts\na comment), as age -R reads it",
               nullptr,
               nullptr,
               {},
               &Invocation::to_files},
    OptionSpec{"--identity",
               "-i",
               "FILE",
               commands_with(with_identities),
               "read age with the identities in FILE (age-keygen's\nformat); give it again for more files",
               nullptr,
               nullptr,
               {},
               &Invocation::identity_files},
    OptionSpec{"--age", "", "", bit(Command::encrypt_file), "write age with the key as passphrase, not format 2",
               &Invocation::age_passphrase, nullptr},
    OptionSpec{"--armor", "-a", "", bit(Command::encrypt_file), "write age as ASCII armor (text)", &Invocation::armor,
               nullptr},
    OptionSpec{"--recipients", "-y", "", bit(Command::keygen), "print the recipient of each identity in FILE",
               &Invocation::recipients_of, nullptr},
    OptionSpec{"--machine", "", "", bit(Command::protect), "any user of this computer may unprotect the text",
               &Invocation::for_machine, nullptr},
};

} // namespace

// The span views the static array, so it stays valid for the whole program and keeps the table's
// order.
std::span<const OptionSpec> options() { return option_specs; }

// A linear search in which the first row that matches wins. "--force" and "-f" both find the same
// row, and only exact names match, so "--key-env=NAME" must be split at '=' before the lookup. The
// returned pointer is into the static array.
const OptionSpec* find_option(std::string_view name)
{
    for (const auto& option : option_specs)
        if (name == option.name || (!option.short_name.empty() && name == option.short_name))
            return &option;
    return nullptr;
}

} // namespace sorvane::cli
