/*
 * Checks a parsed Invocation for bad values and for option combinations that have no single
 * meaning, and returns the first problem as a message or nothing. conflict_in runs the checks in a
 * fixed order: those for every command, then age's, then the command's own function taken from its
 * command-table entry. The message returned therefore comes from the first test that fails. The
 * per-command checks may also complete the invocation as they go: file_crypt_conflict can append
 * an implied OUT and store the job count, and checksum_conflict adds standard input as the default
 * operand.
 */
#include "command_checks.h"

#include "console.h"
#include "output_names.h"

#include <algorithm>
#include <charconv>

namespace sorvane::cli {
namespace {

// Combinations that have no single meaning, whatever the command.
std::optional<std::string> general_conflict(const Invocation& invocation)
{
    // The value is parsed before any other test, so a malformed --kdf-cost is the error reported
    // even when --legacy would also rule it out.
    if (invocation.kdf_cost && !parsed_kdf_cost(*invocation.kdf_cost))
        return "--kdf-cost takes a whole number from 10 to 18, which every reader accepts";
    if (invocation.kdf_cost && invocation.legacy)
        return "--kdf-cost does not apply to the legacy format, which derives no key";
    if (invocation.command == Command::encrypt_string && invocation.bytes && !invocation.legacy)
        return "--bytes goes with --legacy: format-2 strings are base64 text";
    // When OUT is given, as an operand or merged in from --output, there are two operands, so only
    // a lone - is refused.
    if (invocation.command == Command::reencrypt && invocation.operands.size() == 1 && invocation.operands[0] == "-")
        return "reencrypt - needs OUT: standard input cannot be replaced";
    return std::nullopt;
}

// Combinations of age's options, and of them with the other formats', that have no
// single meaning.
std::optional<std::string> age_conflict(const Invocation& invocation)
{
    // Each test returns at once, so their order decides which message a user sees when several
    // conflicts hold together.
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

std::optional<unsigned> job_count(std::string_view text)
{
    // Only one or two decimal digits pass, so std::stoul below can neither throw nor overflow, and
    // a sign, a space or a third digit is refused here. For example "07" gives 7, while "0" and
    // any count above most_jobs give nothing.
    if (text.empty() || text.size() > 2 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned count = static_cast<unsigned>(std::stoul(std::string(text)));
    return count >= 1 && count <= most_jobs ? std::optional(count) : std::nullopt;
}

// FILE alone: encrypting, OUT is FILE and the encrypted file's ending; decrypting, FILE
// without that ending. Any other FILE needs its OUT named.
std::optional<std::string> add_implied_output(Invocation& invocation)
{
    // This needs exactly one operand, and file_crypt_conflict calls it only then. A FILE being
    // decrypted that ends in age_suffix loses that suffix; every other case uses the suffix from
    // encrypted_suffix.
    const std::string& in = invocation.operands[0];
    const std::string_view suffix = invocation.command == Command::decrypt_file && carries_suffix(in, age_suffix)
                                        ? age_suffix
                                        : encrypted_suffix(invocation);
    const std::string name(command_name(invocation.command));
    // This is tested after the suffix is chosen but before anything is appended, so - never turns
    // into a file name such as - followed by the suffix.
    if (in == "-")
        return name + " - needs OUT: standard input has no name to go by";
    if (invocation.command == Command::encrypt_file) {
        invocation.operands.push_back(in + std::string(suffix));
        return std::nullopt;
    }
    if (!carries_suffix(in, suffix))
        return name + " " + in + " needs OUT: only a name ending in " + std::string(suffix) +
               " gives one (by dropping it)";
    // Keeps all but the suffix's length of characters, the ending that the test above required.
    // For a FILE named report followed by the suffix, OUT is report.
    invocation.operands.push_back(in.substr(0, in.size() - suffix.size()));
    return std::nullopt;
}

} // namespace

std::optional<format2::KdfParams> parsed_kdf_cost(const std::string& text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars refuses signs, spaces and empty text, and the end test refuses trailing
    // characters such as "16x". The cap at 63 keeps the value within the uint8_t it is cast to.
    // The accepted range itself is whatever format2::within_bounds allows for default_kdf with
    // this log2_n.
    if (error != std::errc{} || end != text.data() + text.size() || value > 63)
        return std::nullopt;
    format2::KdfParams kdf = format2::default_kdf;
    kdf.log2_n = static_cast<std::uint8_t>(value);
    return format2::within_bounds(kdf) ? std::optional(kdf) : std::nullopt;
}

// keygen makes an identity, or with -y reads them.
std::optional<std::string> keygen_conflict(Invocation& invocation)
{
    if (invocation.recipients_of && invocation.output)
        return "keygen -y prints to standard output: leave out --output";
    // Without -y, keygen only writes a new identity, so any operand is refused; with -y, the
    // operand count is left to the command table.
    if (!invocation.recipients_of && !invocation.operands.empty())
        return "keygen takes no operand; keygen -y FILE reads the identities in FILE";
    return std::nullopt;
}

// Combinations within checksum-file that have no single meaning.
std::optional<std::string> checksum_conflict(Invocation& invocation)
{
    const bool listing = invocation.sha256sum_lines || invocation.bsd_tag || invocation.bare;
    if (invocation.check && (invocation.bytes || listing))
        return "--check takes neither --bytes nor --tag, --bare or --sha256sum";
    if (!invocation.check &&
        (invocation.status_only || invocation.strict || invocation.warn || invocation.ignore_missing))
        return "--status, --strict, --warn and --ignore-missing go with --check";
    // Each bool converts to 0 or 1, so the sum counts the listing styles given; --tag with --bare
    // sums to 2 and is refused.
    if (int{invocation.sha256sum_lines} + int{invocation.bsd_tag} + int{invocation.bare} > 1)
        return "give one of --tag, --bare and --sha256sum";
    // This runs before the default operand is added, so --bytes with no FILE sees zero operands
    // and is refused instead of reading standard input; --bare with --bytes passes.
    if (invocation.bytes && (invocation.sha256sum_lines || invocation.bsd_tag || invocation.operands.size() != 1))
        return "--bytes prints one digest alone: give one FILE and neither --tag nor --sha256sum";
    if (invocation.operands.empty())
        invocation.operands.emplace_back("-");
    return std::nullopt;
}

// IN OUT, or FILE... with the options that name each output.
std::optional<std::string> file_crypt_conflict(Invocation& invocation)
{
    const std::string name(command_name(invocation.command));
    if (!invocation.several_files()) {
        if (invocation.recursive || invocation.jobs_text)
            return "-r and --jobs are for several FILEs: give --suffix or --output-dir";
        // Returns add_implied_output's result directly, so the --suffix, --output-dir and --jobs
        // checks below are not reached for a single operand.
        if (invocation.operands.size() == 1)
            return add_implied_output(invocation);
        if (invocation.operands.size() != 2)
            return name + " takes 2 operands, IN OUT, or FILE... with --suffix or --output-dir";
    } else if (invocation.operands.empty()) {
        return name + " takes at least 1 FILE";
    } else if (std::ranges::find(invocation.operands, "-") != invocation.operands.end()) {
        return "- cannot be one of several FILEs; a file named - is ./-";
    }
    if (invocation.suffix &&
        (invocation.suffix->empty() || std::ranges::any_of(*invocation.suffix, is_folder_separator)))
        return "--suffix takes the ending of a file name: not empty, and no folder separator";
    if (invocation.output_dir && invocation.output_dir->empty())
        return "--output-dir needs a folder";
    if (invocation.jobs_text) {
        const auto jobs = job_count(*invocation.jobs_text);
        if (!jobs)
            return "--jobs takes a number from 1 to " + std::to_string(most_jobs);
        // The checked count is written back into the invocation, one of the completions this check
        // makes.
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
    // Runs the command's own check when its table entry names one; a null entry means the command
    // has no further conflicts.
    const auto own_conflict = spec_of(invocation.command).conflict;
    return own_conflict != nullptr ? own_conflict(invocation) : std::nullopt;
}

} // namespace sorvane::cli
