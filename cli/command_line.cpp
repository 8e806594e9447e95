/*
 * Turns the argument list into an Invocation or a UsageError, and builds the usage text and each
 * command's help from the same two tables. command_specs gives each command its operand limits and
 * help, and option_specs gives each option a bit mask of the commands it applies to.
 * parse_command_line first lets OptionReader split the arguments into options, written straight
 * into the Invocation, and words. It then picks the command from the first word, refuses options
 * that do not apply to it, and merges --output into the operands. Last it checks the operand count
 * and runs conflict_in, which may complete the invocation.
 */
#include "command_line.h"

#include "console.h"
#include "exit_status.h"
#include "output_names.h"
#include "age/age.h"
#include "format2/header.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sorvane::cli {
namespace {

// Each Command maps to one bit of an unsigned mask, so every enumerator's value must stay below
// the width of unsigned. Masks are tested with &, as in (keyed_commands & bit(Command::reencrypt))
// != 0.
constexpr unsigned bit(Command command) { return 1u << static_cast<unsigned>(command); }

// These commands take IN and OUT files; they get --output and --force, and only for them does
// parse_command_line merge --output into the operands.
constexpr unsigned file_crypt_commands =
    bit(Command::encrypt_file) | bit(Command::decrypt_file) | bit(Command::reencrypt);
// These commands need a key unless age recipients or identities replace it; command_needs_key and
// the key text in help follow this mask.
constexpr unsigned keyed_commands = bit(Command::encrypt_string) | bit(Command::decrypt_string) | file_crypt_commands;
constexpr unsigned legacy_commands = bit(Command::encrypt_string) | bit(Command::encrypt_file);
// These commands seal with a derived key and so accept --kdf-cost.
constexpr unsigned sealing_commands = legacy_commands | bit(Command::reencrypt);
constexpr unsigned byte_text_commands = bit(Command::encrypt_string) | bit(Command::decrypt_string) |
                                        bit(Command::checksum_string) | bit(Command::checksum_file);
constexpr unsigned reporting_commands = file_crypt_commands | bit(Command::wipe_file) | bit(Command::checksum_file);
// Only these commands take several FILEs with --suffix, --output-dir, -r and --jobs, and
// conflict_in sends only them to file_crypt_conflict; reencrypt is not among them.
constexpr unsigned several_files_commands = bit(Command::encrypt_file) | bit(Command::decrypt_file);
constexpr unsigned recipient_commands = bit(Command::encrypt_string) | bit(Command::encrypt_file);
constexpr unsigned identity_commands = bit(Command::decrypt_string) | bit(Command::decrypt_file);

// One entry of the command table: the word that selects the command, its operand limits and the
// help texts that usage_text and command_help_text print.
struct CommandSpec {
    std::string_view name;
    Command command;
    std::string_view operands_synopsis;
    // The limits are checked after --output has been merged into the operands. encrypt-file and
    // decrypt-file set both limits to 0 and leave their counts to file_crypt_conflict.
    std::size_t fewest_operands;
    std::size_t most_operands; // 0: no limit
    // command_help_text upper-cases the first character by arithmetic on 'a', so each summary must
    // begin with a lower-case ASCII letter.
    std::string_view summary;
    std::string_view details;
};

// The order here is the order of the Commands section of usage_text. spec_of expects an entry for
// every command it is given; help and version have none.
constexpr std::array command_specs{
    CommandSpec{"encrypt-string", Command::encrypt_string, "TEXT", 1, 1, "encrypt TEXT and print it",
                "Prints the text in format 2: base64 text (printable ASCII, starting U09SVkFORR) and a\n"
                "newline. With --legacy, the legacy format: hexadecimal text, or with --bytes raw bytes.\n"
                "With --to or --to-file, age in ASCII armor, for the recipients given; no key is asked.\n"
                "TEXT - reads the text from standard input, all of it as it is (a final newline\n"
                "included); the key must then come from --key-env or --key-file.\n"},
    CommandSpec{"decrypt-string", Command::decrypt_string, "TEXT", 1, 1, "decrypt TEXT and print it",
                "TEXT is what encrypt-string printed. With --identity, TEXT is age (armored or not),\n"
                "opened by one of the identities: none that matches exits with 3, a changed text\n"
                "with 5, and text that is no age with 65. Format-2 text is told by its start; in it a wrong\n"
                "key exits with status 3 and a changed text with 5, and nothing is printed. Any other\n"
                "TEXT is a legacy string: hexadecimal text of even length, or with --bytes raw bytes,\n"
                "which TEXT - reads from standard input. Text that is neither is refused with exit\n"
                "status 65. A wrong key cannot be detected in a legacy string: it holds no key check,\n"
                "so a wrong key prints wrong text with status 0. Format 2 is the answer to that.\n"},
    CommandSpec{"encrypt-file", Command::encrypt_file, "IN [OUT] | FILE...", 0, 0, "encrypt IN into OUT, or each FILE",
                "Writes format 2 (a salted scrypt key, AES-256-GCM in 64 KiB chunks); --legacy writes\n"
                "the legacy format. --to and --to-file write age for those recipients (no key is\n"
                "asked), --age writes age with the key as its passphrase (scrypt, work factor 18\n"
                "unless --kdf-cost); --armor makes that age ASCII text. Without OUT, into IN.sorv\n"
                "(IN.age for age). IN - reads standard input; OUT - writes standard output, which\n"
                "must not be a terminal unless the output is armored. An existing OUT is refused\n"
                "(status 73) unless --force is given; it is then replaced only once the encrypted\n"
                "file is complete, and after a failure holds what it held before. With --suffix or\n"
                "--output-dir every operand is a FILE to encrypt: into FILE.sorv beside it\n"
                "(--suffix=SUFFIX for another ending), or into the folder DIR under its own name\n"
                "(plus the suffix when both are given).\n"},
    CommandSpec{"decrypt-file", Command::decrypt_file, "IN [OUT] | FILE...", 0, 0, "decrypt IN into OUT, or each FILE",
                "Reads format 2, the legacy format and age with a passphrase, told apart by their\n"
                "start. With --identity it reads age with the identities in each FILE given, and asks\n"
                "for no key. The key is checked before anything is written; a wrong key, no matching\n"
                "identity or a file that is not encrypted exits with status 3. A format-2 or age\n"
                "file that was damaged, changed, cut short or extended exits with 5.\n"
                "Without OUT, IN.sorv (or IN.age) is decrypted into IN; another IN needs OUT. An\n"
                "existing OUT is refused (status 73) unless --force is given; it is then replaced\n"
                "only once it is complete and every chunk verified, and keeps its permissions. OUT - gets\n"
                "each 64 KiB chunk once its tag verified and stops at the first that fails; IN -\n"
                "reads standard input. With --suffix or --output-dir every operand is a FILE to\n"
                "decrypt: FILE.sorv into FILE beside it (a FILE without the suffix is refused), or\n"
                "into the folder DIR under its own name (less the suffix when both are given).\n"},
    CommandSpec{"reencrypt", Command::reencrypt, "IN [OUT]", 1, 2, "turn the legacy file IN into format 2",
                "Decrypts and seals again in one step: the plaintext never reaches the disk. Without\n"
                "OUT, IN itself is replaced once the new file is complete. A format-2 IN is left as\n"
                "it is: without OUT there is nothing to do (status 0); with another OUT it is refused\n"
                "(status 1) and nothing is written. Also named upgrade.\n"},
    CommandSpec{"wipe-file", Command::wipe_file, "FILE...", 1, 0, "overwrite each FILE three times, then delete it",
                "Each FILE is done on its own: one that fails reports its error and the others go on;\n"
                "the exit status is then that of the first failure. Symbolic links are refused.\n"},
    CommandSpec{"checksum-string", Command::checksum_string, "TEXT", 1, 1, "print the SHA-256 of TEXT",
                "Prints the digest as upper-case hexadecimal text; with --bytes, as raw bytes.\n"
                "TEXT - reads the text from standard input, all of it as it is. The checksum of an\n"
                "empty TEXT is an empty line, as the control returns it; --empty-digest prints the\n"
                "SHA-256 of the empty message instead.\n"},
    CommandSpec{"checksum-file", Command::checksum_file, "[FILE...] | --check [LIST...]", 0, 0,
                "print the SHA-256 of each FILE, or verify LISTs",
                "Prints sha256sum's lines, which sha256sum -c accepts: the lower-case digest, two\n"
                "spaces and the name (a name holding \\ or a line break escaped, after a leading \\);\n"
                "--tag prints BSD lines, SHA256 (FILE) = digest. --bare prints each digest alone in\n"
                "upper case, as the control gives it (with --bytes and one FILE, raw bytes). No FILE,\n"
                "or -, is standard input. --check reads lists in either form (no LIST, or -, is\n"
                "standard input), prints NAME: OK or NAME: FAILED for each line and exits with 1\n"
                "when any file failed or could not be read, as sha256sum -c does.\n"},
    CommandSpec{"keygen", Command::keygen, "[-y [FILE]]", 0, 1, "make an age identity, or print recipients",
                "Makes a new age identity (X25519 secret key) and writes it as age-keygen does: a\n"
                "# created: line, a # public key: line with its recipient, then AGE-SECRET-KEY-1....\n"
                "To standard output, or with -o to FILE, made readable by its owner only; an existing\n"
                "FILE is never replaced (exit status 2). The recipient also goes to standard error\n"
                "when the identity goes to a file. -y reads identities from FILE (standard input\n"
                "when FILE is - or not given) and prints the recipient of each, one a line; a FILE\n"
                "it cannot read exits with 1, one that is not a list of identities with 65.\n"},
    CommandSpec{"protect", Command::protect, "[FILE]", 0, 1, "protect a text for this Windows user",
                "Windows only. Protects the text in FILE (standard input when FILE is - or not\n"
                "given), all of it as it is, with the Windows data-protection API, and prints it as\n"
                "base64 on a line: only the same Windows user can unprotect it, or with --machine\n"
                "any user of the same computer. The Vault's UnprotectString reads it too, and its\n"
                "DecryptFileWith takes an age identity protected so. The text must be UTF-8 (else\n"
                "exit status 65). Elsewhere than on Windows it exits with status 64.\n"},
    CommandSpec{"unprotect", Command::unprotect, "[FILE]", 0, 1, "print the text that protect protected",
                "Windows only. Reads what protect (or the Vault's ProtectString) printed from FILE\n"
                "(standard input when FILE is - or not given) and prints the text as it was, with\n"
                "nothing added. Text that is damaged, or was protected by another user or on\n"
                "another computer, exits with status 5. Elsewhere than on Windows it exits with\n"
                "status 64.\n"},
};

// One entry of the option table. An entry with an empty value_name is a switch and sets flag; an
// entry with a value_name sets value, or values when the option is repeatable. take writes through
// whichever of these applies.
struct OptionSpec {
    std::string_view name;
    std::string_view short_name;
    std::string_view value_name; // empty for an option that takes no value
    // Mask of the commands that accept the option, built with bit(); parse_command_line refuses
    // the option for any other command.
    unsigned commands;
    // option_lines indents each line after a newline so that it lines up under the first.
    std::string_view help;
    bool Invocation::*flag;
    std::optional<std::string> Invocation::*value;
    // Set for an option whose value is optional: given alone it takes this value, and
    // another value only as --option=VALUE.
    std::string_view default_value = {};
    // Set for an option that may be given again: each value is kept.
    std::vector<std::string> Invocation::*values = nullptr;
};

// Long names are matched whole, and short names are one letter after a single dash. -h, --help,
// --version and --key are handled by OptionReader before this table is searched.
constexpr std::array option_specs{
    OptionSpec{"--key-env", "", "NAME", keyed_commands, "the key is the value of environment variable NAME", nullptr,
               &Invocation::key_env},
    OptionSpec{"--key-file", "", "FILE", keyed_commands,
               "the key is the bytes of FILE (one trailing newline dropped);\n"
               "any key file, /dev/stdin too, is read to its end, up to 1 MiB",
               nullptr, &Invocation::key_file},
    OptionSpec{"--bytes", "", "", byte_text_commands, "results as raw bytes instead of hexadecimal text",
               &Invocation::bytes, nullptr},
    OptionSpec{"--legacy", "", "", legacy_commands,
               "write the legacy format, for readers that know no other\n(no salt, no integrity check)",
               &Invocation::legacy, nullptr},
    OptionSpec{"--kdf-cost", "", "N", sealing_commands,
               "format 2's key derivation cost as log2 of scrypt's N, from\n10 to 18; 16 (the default) is about 0.5 s "
               "and 64 MiB;\n"
               "with --age, age's work factor (18 by default)",
               nullptr, &Invocation::kdf_cost},
    OptionSpec{"--output", "-o", "FILE", file_crypt_commands | bit(Command::keygen),
               "write to FILE, in place of the operand OUT (keygen: the\nnew identity goes to FILE)", nullptr,
               &Invocation::output},
    OptionSpec{"--quiet", "-q", "", reporting_commands, "--check: no OK lines (success is silent without -v)",
               &Invocation::quiet, nullptr},
    OptionSpec{"--verbose", "-v", "", reporting_commands, "a line for each success too; wipe-file: also each pass",
               &Invocation::verbose, nullptr},
    OptionSpec{"--force", "-f", "", file_crypt_commands | bit(Command::wipe_file),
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
    OptionSpec{"--suffix", "", "SUFFIX", several_files_commands,
               "each output is FILE + SUFFIX beside FILE (decrypting:\n"
               "FILE less SUFFIX); SUFFIX is .sorv unless given as --suffix=SUFFIX",
               nullptr, &Invocation::suffix, default_suffix},
    OptionSpec{"--output-dir", "-O", "DIR", several_files_commands, "each FILE's output goes into the folder DIR",
               nullptr, &Invocation::output_dir},
    OptionSpec{"--recursive", "-r", "", several_files_commands, "walk the folders among the FILEs",
               &Invocation::recursive, nullptr},
    OptionSpec{"--jobs", "-j", "N", several_files_commands,
               "N files at once (1 to 16; default: the processors, at most 4)", nullptr, &Invocation::jobs_text},
    OptionSpec{"--to",
               "",
               "RECIPIENT",
               recipient_commands,
               "write age for the recipient RECIPIENT (age1...); give it\nagain for more recipients",
               nullptr,
               nullptr,
               {},
               &Invocation::to},
    OptionSpec{"--to-file",
               "",
               "FILE",
               recipient_commands,
               "write age for each recipient in FILE, one a line (# starts\na comment), as age -R reads it",
               nullptr,
               nullptr,
               {},
               &Invocation::to_files},
    OptionSpec{"--identity",
               "-i",
               "FILE",
               identity_commands,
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

// The alias upgrade is mapped to reencrypt before the search, so it shares reencrypt's entry and
// help; an unknown name gives nullptr.
const CommandSpec* find_command(std::string_view name)
{
    if (name == "upgrade")
        name = "reencrypt";
    const auto found = std::ranges::find(command_specs, name, &CommandSpec::name);
    return found == command_specs.end() ? nullptr : &*found;
}

// The result of find is dereferenced unchecked, so the command must have an entry in
// command_specs; help and version must not be passed.
const CommandSpec& spec_of(Command command)
{
    return *std::ranges::find(command_specs, command, &CommandSpec::command);
}

// Linear search in table order that matches the long name, or the short name when the entry has
// one; nullptr when neither matches.
const OptionSpec* find_option(std::string_view name)
{
    for (const auto& option : option_specs)
        if (name == option.name || (!option.short_name.empty() && name == option.short_name))
            return &option;
    return nullptr;
}

// Builds an Invocation that holds only the command and what help is about; help and version
// requests return one and skip every later check.
Invocation bare(Command command, std::optional<Command> help_about = std::nullopt)
{
    Invocation invocation;
    invocation.command = command;
    invocation.help_about = help_about;
    return invocation;
}

// Phrases the operand limits for the count error. wipe-file (1, no limit) gives "at least 1
// operand", reencrypt (1, 2) gives "1 or 2 operands" and encrypt-string (1, 1) gives "1 operand".
std::string operand_count_text(const CommandSpec& spec)
{
    const std::string count = std::to_string(spec.fewest_operands);
    if (spec.most_operands == 0)
        return spec.fewest_operands == 1 ? "at least 1 operand" : "at least " + count + " operands";
    if (spec.most_operands != spec.fewest_operands)
        return count + " or " + std::to_string(spec.most_operands) + " operands";
    return count + (spec.fewest_operands == 1 ? " operand" : " operands");
}

std::optional<format2::KdfParams> parsed_kdf_cost(const std::string& text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a decimal number, so "16x", "-1" and "" fail here, and values above
    // 63 fail before the uint8_t cast. Whether the log2_n is acceptable is left to
    // format2::within_bounds.
    if (error != std::errc{} || end != text.data() + text.size() || value > 63)
        return std::nullopt;
    format2::KdfParams kdf = format2::default_kdf;
    kdf.log2_n = static_cast<std::uint8_t>(value);
    return format2::within_bounds(kdf) ? std::optional(kdf) : std::nullopt;
}

// Combinations that have no single meaning, whatever the command.
std::optional<std::string> general_conflict(const Invocation& invocation)
{
    // The value's validity is tested first, so an unparsable --kdf-cost is what gets reported even
    // alongside --legacy.
    if (invocation.kdf_cost && !parsed_kdf_cost(*invocation.kdf_cost))
        return "--kdf-cost takes a whole number from 10 to 18, which every reader accepts";
    if (invocation.kdf_cost && invocation.legacy)
        return "--kdf-cost does not apply to the legacy format, which derives no key";
    if (invocation.command == Command::encrypt_string && invocation.bytes && !invocation.legacy)
        return "--bytes goes with --legacy: format-2 strings are base64 text";
    // Only the single operand - is refused: with OUT given, from the operands or merged in from
    // --output, there are two operands.
    if (invocation.command == Command::reencrypt && invocation.operands.size() == 1 && invocation.operands[0] == "-")
        return "reencrypt - needs OUT: standard input cannot be replaced";
    return std::nullopt;
}

// Combinations of age's options, and of them with the other formats', that have no
// single meaning.
std::optional<std::string> age_conflict(const Invocation& invocation)
{
    // The tests run in order and the first that fails is returned, so this order fixes which
    // message a user sees when several conflicts hold.
    if (invocation.age_passphrase && (!invocation.to.empty() || !invocation.to_files.empty()))
        return "give recipients (--to, --to-file) or --age, not both";
    if (invocation.writes_age() && invocation.legacy)
        return "--legacy and age are two formats: give one";
    if (invocation.armor && !invocation.writes_age())
        return "--armor goes with --to, --to-file or --age";
    if (invocation.uses_age_keys() && (invocation.key_env || invocation.key_file))
        return "recipients and identities take no key: leave out --key-env and --key-file";
    if (invocation.uses_age_keys() && invocation.kdf_cost)
        return "--kdf-cost sets a key's derivation; recipients and identities have none";
    if (!invocation.identity_files.empty() && invocation.bytes)
        return "--bytes is for legacy text; --identity reads age";
    return std::nullopt;
}

// keygen makes an identity, or with -y reads them.
std::optional<std::string> keygen_conflict(const Invocation& invocation)
{
    // -y prints recipients to standard output, so --output is refused with it. Without -y any
    // operand is refused, so keygen's one allowed operand only ever serves -y.
    if (invocation.recipients_of && invocation.output)
        return "keygen -y prints to standard output: leave out --output";
    if (!invocation.recipients_of && !invocation.operands.empty())
        return "keygen takes no operand; keygen -y FILE reads the identities in FILE";
    return std::nullopt;
}

// Combinations within checksum-file that have no single meaning.
std::optional<std::string> checksum_conflict(Invocation& invocation)
{
    const bool listing = invocation.sha256sum_lines || invocation.bsd_tag || invocation.bare;
    // --check verifies lists, so the output-form options do not apply to it; just below, the four
    // --check-only options are refused without it.
    if (invocation.check && (invocation.bytes || listing))
        return "--check takes neither --bytes nor --tag, --bare or --sha256sum";
    if (!invocation.check &&
        (invocation.status_only || invocation.strict || invocation.warn || invocation.ignore_missing))
        return "--status, --strict, --warn and --ignore-missing go with --check";
    // Each bool converts to 0 or 1, so the sum counts the listing styles given; --tag with --bare
    // gives 2 and is refused.
    if (int{invocation.sha256sum_lines} + int{invocation.bsd_tag} + int{invocation.bare} > 1)
        return "give one of --tag, --bare and --sha256sum";
    // This runs before the default operand is added, so --bytes with no FILE has zero operands and
    // is refused; --bare with --bytes is allowed.
    if (invocation.bytes && (invocation.sha256sum_lines || invocation.bsd_tag || invocation.operands.size() != 1))
        return "--bytes prints one digest alone: give one FILE and neither --tag nor --sha256sum";
    // No FILE or LIST means standard input, written as the operand -, so the code that runs the
    // command always finds at least one operand.
    if (invocation.operands.empty())
        invocation.operands.emplace_back("-");
    return std::nullopt;
}

std::optional<unsigned> job_count(std::string_view text)
{
    // Only one or two decimal digits pass, so std::stoul cannot throw or overflow; "0", "+4" and
    // "100" fail. "07" yields 7, which is kept only if it is not above most_jobs.
    if (text.empty() || text.size() > 2 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned count = static_cast<unsigned>(std::stoul(std::string(text)));
    return count >= 1 && count <= most_jobs ? std::optional(count) : std::nullopt;
}

// FILE alone: encrypting, OUT is FILE and the encrypted file's ending; decrypting, FILE
// without that ending. Any other FILE needs its OUT named.
std::optional<std::string> add_implied_output(Invocation& invocation)
{
    // This needs exactly one operand. A FILE being decrypted that ends in age_suffix loses that
    // suffix; otherwise the suffix is the one this invocation would write, from encrypted_suffix.
    const std::string& in = invocation.operands[0];
    const std::string_view suffix = invocation.command == Command::decrypt_file && carries_suffix(in, age_suffix)
                                        ? age_suffix
                                        : encrypted_suffix(invocation);
    const std::string name(command_name(invocation.command));
    // This is tested after the suffix is chosen but before anything is appended, so - never
    // becomes a file name.
    if (in == "-")
        return name + " - needs OUT: standard input has no name to go by";
    if (invocation.command == Command::encrypt_file) {
        // Encrypting always yields an OUT: FILE with the suffix appended.
        invocation.operands.push_back(in + std::string(suffix));
        return std::nullopt;
    }
    if (!carries_suffix(in, suffix))
        return name + " " + in + " needs OUT: only a name ending in " + std::string(suffix) +
               " gives one (by dropping it)";
    // Keeps all but the suffix's length of characters. For a FILE named report followed by the
    // suffix, OUT is report.
    invocation.operands.push_back(in.substr(0, in.size() - suffix.size()));
    return std::nullopt;
}

// IN OUT, or FILE... with the options that name each output.
std::optional<std::string> file_crypt_conflict(Invocation& invocation)
{
    const std::string name(command_name(invocation.command));
    if (!invocation.several_files()) {
        // With one IN, the several-FILE options are refused before the operand count is looked at.
        if (invocation.recursive || invocation.jobs_text)
            return "-r and --jobs are for several FILEs: give --suffix or --output-dir";
        // Returns add_implied_output's result directly, so the --suffix, --output-dir and --jobs
        // checks below are not reached.
        if (invocation.operands.size() == 1)
            return add_implied_output(invocation);
        if (invocation.operands.size() != 2)
            return name + " takes 2 operands, IN OUT, or FILE... with --suffix or --output-dir";
    } else if (invocation.operands.empty()) {
        return name + " takes at least 1 FILE";
    } else if (std::ranges::find(invocation.operands, "-") != invocation.operands.end()) {
        return "- cannot be one of several FILEs; a file named - is ./-";
    }
    // An empty suffix would make each output's name equal its FILE.
    if (invocation.suffix &&
        (invocation.suffix->empty() || std::ranges::any_of(*invocation.suffix, is_folder_separator)))
        return "--suffix takes the ending of a file name: not empty, and no folder separator";
    if (invocation.output_dir && invocation.output_dir->empty())
        return "--output-dir needs a folder";
    if (invocation.jobs_text) {
        const auto jobs = job_count(*invocation.jobs_text);
        if (!jobs)
            return "--jobs takes a number from 1 to " + std::to_string(most_jobs);
        // The checked count is written to invocation.jobs here, completing the invocation.
        invocation.jobs = *jobs;
    }
    return std::nullopt;
}

// Combinations within a command that have no single meaning.
std::optional<std::string> conflict_in(Invocation& invocation)
{
    if (const auto conflict = general_conflict(invocation))
        return conflict;
    if (const auto conflict = age_conflict(invocation))
        return conflict;
    // Commands not dispatched here have no checks of their own; reencrypt's operand rule is in
    // general_conflict.
    if (invocation.command == Command::keygen)
        return keygen_conflict(invocation);
    if (invocation.command == Command::checksum_file)
        return checksum_conflict(invocation);
    if ((several_files_commands & bit(invocation.command)) != 0)
        return file_crypt_conflict(invocation);
    return std::nullopt;
}

// Builds the Options section for the commands in command_bit, in table order: ~0u lists every
// option, and bit(command) lists those of one command.
std::string option_lines(unsigned command_bit)
{
    std::string lines;
    for (const auto& option : option_specs) {
        if ((option.commands & command_bit) == 0)
            continue;
        std::string label;
        if (!option.short_name.empty())
            label.append(option.short_name).append(", ");
        label.append(option.name);
        // An optional value is shown as --suffix[=SUFFIX], a required one as --output=FILE.
        if (!option.default_value.empty())
            label.append("[=").append(option.value_name).append("]");
        else if (!option.value_name.empty())
            label.append("=").append(option.value_name);
        // Pads the label to 24 columns, or to its length plus two when it is longer, so the help
        // starts at column 26 after the two leading spaces. For example "--key-env=NAME" (14
        // characters) is padded to 24.
        label.resize(std::max<std::size_t>(label.size() + 2, 24), ' ');
        // Continuation lines of a help text are indented by the label's width plus the two leading
        // spaces, which puts them under the first line of help.
        const std::string indent(label.size() + 2, ' ');
        lines.append("  ").append(label);
        for (const char c : option.help)
            c == '\n' ? lines.append("\n").append(indent) : lines.append(1, c);
        lines.append("\n");
    }
    return lines;
}

// encrypt-file's and decrypt-file's help on several FILEs.
constexpr std::string_view several_files_text =
    "-r walks folders among the FILEs, skipping symbolic links and other entries that are\n"
    "not regular files; with --output-dir their tree is made again under DIR. Several\n"
    "FILEs are done by parallel workers (--jobs), and the key is asked for once. A FILE\n"
    "that fails reports its error and the others go on; the exit status is then that of\n"
    "the first failed FILE in the order given. Encrypting skips, with a note, a FILE that\n"
    "is encrypted already (format 2, or named with the suffix) and one whose output is\n"
    "(unless --force), so a second run changes nothing.\n";

// Shared by usage_text and by the help of each command that needs a key.
constexpr std::string_view key_text =
    "Without --key-env or --key-file the key is asked for on the terminal, without echo\n"
    "(twice when encrypting), or read as the first line of standard input. Keys are never\n"
    "taken from the command line, where other users can read them. Options take the form\n"
    "--option=VALUE too; short ones bundle (-rq) and take their value attached (-j2).\n";

// Reads the command line's options as getopt_long does: "--name=VALUE" or "--name VALUE";
// short options bundled ("-rq") and with their value attached ("-j2", "-oFILE") or
// next; "--" ends the options.
class OptionReader {
public:
    OptionReader(const std::vector<std::string>& arguments, Invocation& invocation)
        : arguments_(arguments), invocation_(invocation)
    {
    }

    // Sorts each argument into words (the command and its operands, in order) or options, which
    // take writes into the Invocation as they are met. next_ is a member so that take can consume
    // the following argument as a value.
    std::optional<UsageError> read()
    {
        bool options_ended = false;
        for (next_ = 0; next_ < arguments_.size();) {
            // A lone - names standard input and so is a word, as is every argument after --, even
            // one that starts with a dash.
            const std::string& argument = arguments_[next_++];
            // Armored text (PEM, as encrypt-string --to prints it) starts with dashes, but is
            // no option.
            if (options_ended || argument == "-" || !argument.starts_with("-") || argument.starts_with("-----BEGIN "))
                words.push_back(argument);
            else if (argument == "--")
                options_ended = true;
            else if (auto error = argument.starts_with("--") ? long_option(argument) : short_options(argument))
                return error;
        }
        return std::nullopt;
    }

    // The command word and the operands in the order given; options may come before or after them.
    std::vector<std::string> words;
    // Each option in the order read, kept so that parse_command_line can refuse any that do not
    // apply once the command is known; a repeated option appears once per use.
    std::vector<const OptionSpec*> given;
    bool help_wanted = false;
    bool version_wanted = false;

private:
    // The name ends at the first =, so --output=a=b gives the value a=b; names must match a table
    // entry whole.
    std::optional<UsageError> long_option(const std::string& argument)
    {
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const auto attached =
            equals == std::string::npos ? std::nullopt : std::optional<std::string>(argument.substr(equals + 1));
        // --key is refused with or without a value, before the table is searched.
        if (name == "--key")
            return UsageError{"keys are not taken from the command line, where other users can read them; "
                              "use --key-env, --key-file or standard input"};
        // --help and --version are not in option_specs. Given a value, as in --help=x, they fall
        // through to the search and are reported as unknown.
        if ((name == "--help" || name == "--version") && !attached) {
            (name == "--version" ? version_wanted : help_wanted) = true;
            return std::nullopt;
        }
        const OptionSpec* option = find_option(name);
        if (option == nullptr)
            return UsageError{"unknown option " + name};
        return take(*option, name, attached);
    }

    std::optional<UsageError> short_options(const std::string& argument)
    {
        for (std::size_t at = 1; at < argument.size(); ++at) {
            // Each character after the dash is read as its own option, so -rq is -r followed by
            // -q.
            const std::string name{'-', argument[at]};
            if (name == "-h") {
                help_wanted = true;
                continue;
            }
            const OptionSpec* option = find_option(name);
            if (option == nullptr)
                return UsageError{"unknown option " + name};
            // An option that takes a value ends the bundle. The rest of the argument is its value
            // ("-j2" gives 2, "-oFILE" gives FILE), or the next argument when nothing is left.
            if (!option->value_name.empty()) {
                const std::string rest = argument.substr(at + 1);
                return take(*option, name, rest.empty() ? std::nullopt : std::optional(rest));
            }
            if (auto error = take(*option, name, std::nullopt))
                return error;
        }
        return std::nullopt;
    }

    // The option with its value: the one attached, or else the next argument. An
    // option whose value is optional takes another only attached.
    std::optional<UsageError> take(const OptionSpec& option, const std::string& name,
                                   const std::optional<std::string>& attached)
    {
        // A switch sets its flag. Only a long form can reach here with an attached value, as in
        // --force=yes, and that is refused.
        if (option.value_name.empty()) {
            if (attached)
                return UsageError{name + " takes no value"};
            invocation_.*(option.flag) = true;
            given.push_back(&option);
            return std::nullopt;
        }
        // An optional value is taken only when attached, so --suffix FILE uses default_value and
        // leaves FILE as an operand. A required value consumes the next argument even if it starts
        // with a dash, as in --key-env -x.
        std::string value;
        if (attached)
            value = *attached;
        else if (!option.default_value.empty())
            value = option.default_value;
        else if (next_ == arguments_.size())
            return UsageError{name + " needs a value"};
        else
            value = arguments_[next_++];
        // A repeatable option gathers its values.
        if (option.values != nullptr)
            (invocation_.*(option.values)).push_back(std::move(value));
        else
            invocation_.*(option.value) = std::move(value);
        // Recorded for the applicability check. A repeated single-value option keeps only its last
        // value, because the assignment above overwrites the earlier one.
        given.push_back(&option);
        return std::nullopt;
    }

    // These are references to the caller's argument list and Invocation, so the reader must not
    // outlive them.
    const std::vector<std::string>& arguments_;
    Invocation& invocation_;
    // Index of the next argument to read, shared by read and take.
    std::size_t next_ = 0;
};

} // namespace

format2::KdfParams kdf_of(const Invocation& invocation)
{
    // An unparsable --kdf-cost falls back to default_kdf here; parse_command_line has already
    // refused such a value through general_conflict.
    return invocation.kdf_cost ? parsed_kdf_cost(*invocation.kdf_cost).value_or(format2::default_kdf)
                               : format2::default_kdf;
}

bool command_needs_key(Command command)
{
    // help and version are tested first, so bit() is never evaluated for them.
    return command != Command::help && command != Command::version && (keyed_commands & bit(command)) != 0;
}

std::string_view encrypted_suffix(const Invocation& invocation)
{
    // The ending implied for outputs: age_suffix when the invocation writes age, default_suffix
    // otherwise.
    return invocation.writes_age() ? age_suffix : default_suffix;
}

bool needs_key(const Invocation& invocation)
{
    // Age recipients or identities replace the key, so a keyed command then asks for none.
    return command_needs_key(invocation.command) && !invocation.uses_age_keys();
}

int age_work_factor(const Invocation& invocation)
{
    // --kdf-cost also sets age's work factor, so --kdf-cost 14 gives 14; without it,
    // age::default_work_factor is used.
    return invocation.kdf_cost ? kdf_of(invocation).log2_n : age::default_work_factor;
}

std::string_view command_name(Command command)
{
    // help and version have no command_specs entry, so spec_of cannot be used for them.
    if (command == Command::help || command == Command::version)
        return command == Command::help ? "help" : "--version";
    return spec_of(command).name;
}

std::variant<Invocation, UsageError> parse_command_line(const std::vector<std::string>& arguments)
{
    Invocation invocation;
    OptionReader reader(arguments, invocation);
    // Errors in reading options are reported before anything about the command, even when --help
    // was also given.
    if (auto error = reader.read())
        return *error;
    auto& words = reader.words;
    bool help_wanted = reader.help_wanted;
    // --version wins over any command, help request or operand.
    if (reader.version_wanted)
        return bare(Command::version);
    // A leading help word is consumed only when no -h or --help was given, and then at most one
    // command may follow it.
    if (!words.empty() && words.front() == "help" && !help_wanted) {
        words.erase(words.begin());
        help_wanted = true;
        if (words.size() > 1)
            return UsageError{"help takes at most one command"};
    }
    // With no words left, a help request shows the usage and anything else is an error.
    if (words.empty())
        return help_wanted ? std::variant<Invocation, UsageError>(bare(Command::help)) : UsageError{"no command given"};
    const CommandSpec* spec = find_command(words.front());
    if (spec == nullptr)
        return UsageError{"unknown command " + words.front()};
    // A help request returns before option applicability and operand counts are checked, so help
    // works whatever else was given.
    if (help_wanted)
        return bare(Command::help, spec->command);
    words.erase(words.begin());
    // Options can be checked against the command only now, because they may come before the
    // command word.
    for (const OptionSpec* option : reader.given)
        if ((option->commands & bit(spec->command)) == 0)
            return UsageError{std::string(option->name) + " does not apply to " + std::string(spec->name),
                              spec->command};
    // --output is OUT given in another place, so it is appended as the last operand and later
    // checks see IN OUT. The limit is most_operands, or 2 for encrypt-file and decrypt-file, whose
    // limit is 0. encrypt-file a -o b yields the operands a b, while reencrypt a b -o c is
    // refused.
    if (invocation.output && (file_crypt_commands & bit(spec->command)) != 0) {
        if (invocation.several_files())
            return UsageError{"--output names one OUT; several FILEs take --suffix or --output-dir", spec->command};
        // encrypt-file and decrypt-file take IN OUT when not given several FILEs.
        if (words.size() >= (spec->most_operands != 0 ? spec->most_operands : 2))
            return UsageError{"give OUT or --output, not both", spec->command};
        words.push_back(*invocation.output);
    }
    // encrypt-file and decrypt-file (0, no limit) always pass here; file_crypt_conflict checks
    // their counts.
    if (words.size() < spec->fewest_operands || (spec->most_operands != 0 && words.size() > spec->most_operands))
        return UsageError{std::string(spec->name) + " takes " + operand_count_text(*spec), spec->command};
    invocation.command = spec->command;
    invocation.operands = std::move(words);
    // conflict_in may append an implied OUT or a default -, or set jobs, so the returned
    // invocation can differ from the words given.
    if (const auto conflict = conflict_in(invocation))
        return UsageError{*conflict, spec->command};
    return invocation;
}

std::string usage_text()
{
    std::string text = "Usage: sorvane [options] COMMAND OPERANDS\n"
                       "       sorvane help COMMAND   (or sorvane COMMAND --help)\n\nCommands:\n";
    for (const auto& spec : command_specs) {
        std::string label = std::string(spec.name) + " " + std::string(spec.operands_synopsis);
        // Same padding as option_lines: 24 columns, or the label's length plus two when longer.
        label.resize(std::max<std::size_t>(label.size() + 2, 24), ' ');
        text += "  " + label + std::string(spec.summary) + "\n";
    }
    text += "\nOptions (each applies to some commands only; see sorvane help COMMAND):\n";
    // ~0u matches every option's mask, so all options are listed.
    text += option_lines(~0u);
    // -h, --help and --version are handled by OptionReader outside option_specs, so their lines
    // are written here by hand.
    text += "  -h, --help              this help, or a command's\n  --version               the version\n\n";
    text.append(key_text).append("\n").append(exit_status_text());
    return text;
}

std::string command_help_text(Command command)
{
    // The command must have a command_specs entry; help and version do not.
    const CommandSpec& spec = spec_of(command);
    std::string text = "Usage: sorvane ";
    text.append(spec.name).append(" [options] ").append(spec.operands_synopsis).append("\n\n");
    // Upper-cases the summary's first letter by shifting it from 'a' to 'A', so "encrypt TEXT and
    // print it" becomes "Encrypt TEXT and print it." once the period below is added.
    text.append(1, static_cast<char>(spec.summary[0] - 'a' + 'A')).append(spec.summary.substr(1));
    text.append(".\n").append(spec.details);
    if ((several_files_commands & bit(command)) != 0)
        text.append(several_files_text);
    const std::string options = option_lines(bit(command));
    if (!options.empty())
        text += "\nOptions:\n" + options;
    // The key text is added only for commands in keyed_commands.
    if (command_needs_key(command))
        text.append("\n").append(key_text);
    return text;
}

} // namespace sorvane::cli
