#pragma once
// The tool's command line: one command, its operands and the options.
#include "command_table.h"
#include "format2/header.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sorvane::cli {

struct Invocation {
    Command command = Command::help;
    std::vector<std::string> operands;
    std::optional<Command> help_about; // help for one command
    bool bytes = false; // byte text instead of hex text
    bool quiet = false; // --check: no OK lines (success is silent anyway)
    bool verbose = false; // a line for each success too; wipe-file: each pass
    bool check = false; // checksum-file: the operands are lists to verify
    bool sha256sum_lines = false; // checksum-file: sha256sum's lines, as without --tag or --bare
    bool bsd_tag = false; // checksum-file: "SHA256 (name) = digest" lines
    bool bare = false; // checksum-file: the control's upper-case digest alone
    bool status_only = false; // --check: no output, only the exit status
    bool strict = false; // --check: an improper line fails the check
    bool warn = false; // --check: a warning for each improper line
    bool ignore_missing = false; // --check: a listed file that is missing is no failure
    bool empty_digest = false; // checksum-string: the digest of an empty text too
    bool legacy = false; // encrypt-*: the legacy format instead of format 2
    // Replace an existing output; wipe-file: also a read-only file; wipe-file and
    // reencrypt: also a file with other hard links.
    bool force = false;
    std::optional<std::string> key_env;
    std::optional<std::string> key_file;
    std::optional<std::string> kdf_cost; // checked by the parser: within every reader's bounds
    std::optional<std::string> output; // moved by the parser into the operands, as OUT
    // encrypt-file and decrypt-file on several FILEs (see batch.h)
    std::optional<std::string> suffix; // each output is FILE + suffix, or FILE without it
    std::optional<std::string> output_dir; // each output goes into this folder
    bool recursive = false; // folders among the FILEs are walked
    std::optional<std::string> jobs_text; // --jobs as given
    unsigned jobs = 0; // --jobs checked; 0 when not given
    // age: recipients (public keys) to encrypt to, identities (secret keys) to decrypt with
    std::vector<std::string> to; // --to, each a recipient
    std::vector<std::string> to_files; // --to-file, each a file of recipients
    std::vector<std::string> identity_files; // --identity, each a file of identities
    bool age_passphrase = false; // --age: age with an scrypt stanza, from the key
    bool armor = false; // age in ASCII armor
    bool recipients_of = false; // keygen -y: the recipient of each identity
    bool for_machine = false; // protect --machine: any user of this machine may unprotect

    // FILE... with --suffix or --output-dir, as opposed to IN OUT.
    bool several_files() const { return suffix || output_dir; }
    // Encryption to recipients, or decryption with identities: no key is asked for.
    bool uses_age_keys() const { return !to.empty() || !to_files.empty() || !identity_files.empty(); }
    // The output is age, binary unless armored.
    bool writes_age() const { return age_passphrase || !to.empty() || !to_files.empty(); }
};

// What --suffix alone adds.
constexpr std::string_view default_suffix = ".sorv";
// The ending age files are known by.
constexpr std::string_view age_suffix = ".age";
// The ending of an encrypted file named from its plaintext's name (encrypt-file FILE),
// which decrypt-file FILE takes off again: it follows the format written.
std::string_view encrypted_suffix(const Invocation& invocation);
// The most workers --jobs may ask for.
constexpr unsigned most_jobs = 16;

struct UsageError {
    UsageError(std::string text, std::optional<Command> about = std::nullopt) : message(std::move(text)), command(about)
    {
    }
    std::string message;
    std::optional<Command> command; // the command whose help the user should read
};

std::variant<Invocation, UsageError> parse_command_line(const std::vector<std::string>& arguments);

bool command_needs_key(Command command);
// Whether this run needs a key: a keyed command, without recipients or identities.
bool needs_key(const Invocation& invocation);
// The age scrypt work factor for new files: age's default, or the cost --kdf-cost gives.
int age_work_factor(const Invocation& invocation);
// The key derivation for new format-2 data: the default, at the cost --kdf-cost gives.
format2::KdfParams kdf_of(const Invocation& invocation);
// A command's name as typed, e.g. "encrypt-file".
std::string_view command_name(Command command);

} // namespace sorvane::cli
