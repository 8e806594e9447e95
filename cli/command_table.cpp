/*
 * Holds the table of every command the tool accepts, help and version aside, and answers lookups
 * over it by typed name, by Command value or by a set of traits. Each CommandSpec ties a name to
 * its operand bounds, help texts, trait bits, the FileOperation that says how its results read,
 * the Runner member that runs it with a key and an optional conflict check for the parser. The
 * entries' order is the order commands() hands out, which the help follows. The table is a
 * constant in static storage, so the pointers and spans handed out stay valid for the whole run.
 */
#include "command_table.h"

#include "command_checks.h"
#include "runner.h"

#include <algorithm>
#include <array>

namespace sorvane::cli {
namespace {

// The element type and count are deduced from the entries. Operand bounds are fewest then most,
// with 0 as most meaning no limit: encrypt-file and decrypt-file give 0 and 0, so the counts bound
// nothing there and any other check falls to file_crypt_conflict. keygen, protect and unprotect
// carry no traits and no operation, so commands_with never reports them for a nonzero trait set.
// Every Command passed to spec_of needs an entry here, since that lookup is not checked; help and
// version have none.
constexpr std::array command_specs{
    CommandSpec{"encrypt-string", Command::encrypt_string, "TEXT", 1, 1, "encrypt TEXT and print it",
                "Prints the text in format 2: base64 text (printable ASCII, starting U09SVkFORR) and a\n"
                "newline. With --legacy, the legacy format: hexadecimal text, or with --bytes raw bytes.\n"
                "With --to or --to-file, age in ASCII armor, for the recipients given; no key is asked.\n"
                "TEXT - reads the text from standard input, all of it as it is (a final newline\n"
                "included); the key must then come from --key-env or --key-file.\n",
                keyed | seals | writes_legacy | byte_text | to_recipients, FileOperation::encrypt,
                &Runner::encrypt_string, nullptr},
    CommandSpec{"decrypt-string", Command::decrypt_string, "TEXT", 1, 1, "decrypt TEXT and print it",
                "TEXT is what encrypt-string printed. With --identity, TEXT is age (armored or not),\n"
                "opened by one of the identities: none that matches exits with 3, a changed text\n"
                "with 5, and text that is no age with 65. Format-2 text is told by its start; in it a wrong\n"
                "key exits with status 3 and a changed text with 5, and nothing is printed. Any other\n"
                "TEXT is a legacy string: hexadecimal text of even length, or with --bytes raw bytes,\n"
                "which TEXT - reads from standard input. Text that is neither is refused with exit\n"
                "status 65. A wrong key cannot be detected in a legacy string: it holds no key check,\n"
                "so a wrong key prints wrong text with status 0. Format 2 is the answer to that.\n",
                keyed | byte_text | with_identities, FileOperation::decrypt, &Runner::decrypt_string, nullptr},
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
                "(plus the suffix when both are given).\n",
                keyed | file_crypt | seals | writes_legacy | several_files | reports_files | to_recipients,
                FileOperation::encrypt, &Runner::crypt_file, file_crypt_conflict},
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
                "into the folder DIR under its own name (less the suffix when both are given).\n",
                keyed | file_crypt | several_files | reports_files | with_identities, FileOperation::decrypt,
                &Runner::crypt_file, file_crypt_conflict},
    CommandSpec{"reencrypt", Command::reencrypt, "IN [OUT]", 1, 2, "turn the legacy file IN into format 2",
                "Decrypts and seals again in one step: the plaintext never reaches the disk. Without\n"
                "OUT, IN itself is replaced once the new file is complete. A format-2 IN is left as\n"
                "it is: without OUT there is nothing to do (status 0); with another OUT it is refused\n"
                "(status 1) and nothing is written. Also named upgrade.\n",
                keyed | file_crypt | seals | reports_files, FileOperation::upgrade, &Runner::crypt_file, nullptr},
    CommandSpec{"wipe-file", Command::wipe_file, "FILE...", 1, 0, "overwrite each FILE three times, then delete it",
                "Each FILE is done on its own: one that fails reports its error and the others go on;\n"
                "the exit status is then that of the first failure. Symbolic links are refused.\n",
                reports_files, FileOperation::wipe, &Runner::wipe_files, nullptr},
    CommandSpec{"checksum-string", Command::checksum_string, "TEXT", 1, 1, "print the SHA-256 of TEXT",
                "Prints the digest as upper-case hexadecimal text; with --bytes, as raw bytes.\n"
                "TEXT - reads the text from standard input, all of it as it is. The checksum of an\n"
                "empty TEXT is an empty line, as the control returns it; --empty-digest prints the\n"
                "SHA-256 of the empty message instead.\n",
                byte_text, FileOperation::checksum, &Runner::checksum_string, nullptr},
    CommandSpec{"checksum-file", Command::checksum_file, "[FILE...] | --check [LIST...]", 0, 0,
                "print the SHA-256 of each FILE, or verify LISTs",
                "Prints sha256sum's lines, which sha256sum -c accepts: the lower-case digest, two\n"
                "spaces and the name (a name holding \\ or a line break escaped, after a leading \\);\n"
                "--tag prints BSD lines, SHA256 (FILE) = digest. --bare prints each digest alone in\n"
                "upper case, as the control gives it (with --bytes and one FILE, raw bytes). No FILE,\n"
                "or -, is standard input. --check reads lists in either form (no LIST, or -, is\n"
                "standard input), prints NAME: OK or NAME: FAILED for each line and exits with 1\n"
                "when any file failed or could not be read, as sha256sum -c does.\n",
                byte_text | reports_files, FileOperation::checksum, &Runner::checksum_files, checksum_conflict},
    CommandSpec{"keygen", Command::keygen, "[-y [FILE]]", 0, 1, "make an age identity, or print recipients",
                "Makes a new age identity (X25519 secret key) and writes it as age-keygen does: a\n"
                "# created: line, a # public key: line with its recipient, then AGE-SECRET-KEY-1....\n"
                "To standard output, or with -o to FILE, made readable by its owner only; an existing\n"
                "FILE is never replaced (exit status 2). The recipient also goes to standard error\n"
                "when the identity goes to a file. -y reads identities from FILE (standard input\n"
                "when FILE is - or not given) and prints the recipient of each, one a line; a FILE\n"
                "it cannot read exits with 1, one that is not a list of identities with 65.\n",
                0, std::nullopt, &Runner::keygen, keygen_conflict},
    CommandSpec{"protect", Command::protect, "[FILE]", 0, 1, "protect a text for this Windows user",
                "Windows only. Protects the text in FILE (standard input when FILE is - or not\n"
                "given), all of it as it is, with the Windows data-protection API, and prints it as\n"
                "base64 on a line: only the same Windows user can unprotect it, or with --machine\n"
                "any user of the same computer. The Vault's UnprotectString reads it too, and its\n"
                "DecryptFileWith takes an age identity protected so. The text must be UTF-8 (else\n"
                "exit status 65). Elsewhere than on Windows it exits with status 64.\n",
                0, std::nullopt, &Runner::protect, nullptr},
    CommandSpec{"unprotect", Command::unprotect, "[FILE]", 0, 1, "print the text that protect protected",
                "Windows only. Reads what protect (or the Vault's ProtectString) printed from FILE\n"
                "(standard input when FILE is - or not given) and prints the text as it was, with\n"
                "nothing added. Text that is damaged, or was protected by another user or on\n"
                "another computer, exits with status 5. Elsewhere than on Windows it exits with\n"
                "status 64.\n",
                0, std::nullopt, &Runner::unprotect, nullptr},
};

} // namespace

// The array converts to a span over all its entries, in table order; nothing is copied.
std::span<const CommandSpec> commands() { return command_specs; }

// A linear search by exact, case-sensitive name; the first entry that matches wins, and the names
// in the table are distinct, so at most one can.
const CommandSpec* find_command(std::string_view name)
{
    // The other name is rewritten before the search, so "upgrade" yields the reencrypt entry,
    // whose name field reads "reencrypt" rather than what was typed.
    if (name == "upgrade")
        name = "reencrypt";
    // The projection compares each entry's name field with the string_view, so no strings are
    // built for the comparison.
    const auto found = std::ranges::find(command_specs, name, &CommandSpec::name);
    // The end iterator becomes null for an unknown name; a hit is a pointer into the static table.
    return found == command_specs.end() ? nullptr : &*found;
}

// The caller must pass a command that has an entry, so not help or version: the result of find is
// dereferenced without checking it against the end.
const CommandSpec& spec_of(Command command)
{
    // Entries hold distinct Command values, so the search stops at the one entry for the command.
    return *std::ranges::find(command_specs, command, &CommandSpec::command);
}

// Builds a mask with one bit per command, using bit() so that a Command's value gives its bit
// position. For example commands_with(keyed | seals) matches encrypt-string, encrypt-file and
// reencrypt, bits 0, 2 and 4, giving 1 + 4 + 16 = 21. decrypt-string is keyed but does not seal,
// so it is left out.
unsigned commands_with(unsigned traits)
{
    // Starts empty, so a trait set no command has returns 0.
    unsigned commands = 0;
    // A command counts only when it has every requested bit, not just any of them: writes_legacy
    // alone gives encrypt-string and encrypt-file, 1 + 4 = 5. With traits 0 the test holds for
    // every entry, and all eleven bits, 0 to 10, are set, giving 2047.
    for (const auto& spec : command_specs)
        if ((spec.traits & traits) == traits)
            commands |= bit(spec.command);
    // Command values stay well below 32, so each command's bit fits in the unsigned mask.
    return commands;
}

} // namespace sorvane::cli
