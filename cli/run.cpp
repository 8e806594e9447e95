#include "run.h"

#include "age_keys.h"
#include "batch.h"
#include "checksum_check.h"
#include "command_line.h"
#include "crypto_path.h"
#include "console.h"
#include "crypt_one_file.h"
#include "existing_output.h"
#include "format2/text.h"
#include "key_source.h"
#include "keygen.h"
#include "lossy_key.h"
#include "multi_checksum.h"
#include "progress_bar.h"
#include "protect_commands.h"
#include "result_line.h"
#include "secret_bytes.h"
#include "sha256.h"
#include "sha256sum_lines.h"
#include "sorvane.h"
#include "sorvane_version.h"
#include "standard_output.h"
#include "platform/platform.h"
#include "text/hex_text.h"
#include "text/utf.h"
#include "vault.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <optional>

namespace sorvane::cli {
namespace {

// Raw bytes for --bytes, otherwise the text as UTF-8 on a line of its own.
void print_result(std::u16string_view result, bool raw_bytes)
{
    if (raw_bytes)
        std::cout << platform::bytes_of_byte_text(result);
    else
        std::cout << utf16_to_utf8(result) << '\n';
}

std::string read_all_standard_input()
{
    return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> bytes_of(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool is_even_length_hex(std::string_view text)
{
    return text.size() % 2 == 0 && std::ranges::all_of(text, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

std::string lower_case(std::u16string_view hex)
{
    std::string text = utf16_to_utf8(hex);
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return text;
}

std::string upper_case(std::string hex)
{
    std::ranges::transform(hex, hex.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return hex;
}

class Runner {
public:
    Runner(const Invocation& invocation, const AgeKeys& age_keys)
        : invocation_(invocation), age_{.recipients = age_keys.recipients,
                                        .identities = age_keys.identities,
                                        .passphrase = invocation.age_passphrase,
                                        .armor = invocation.armor,
                                        .work_factor = age_work_factor(invocation)}
    {
        sorvane_.SetHexEncryptStrings(!invocation.bytes);
        sorvane_.SetHexChecksum(!invocation.bytes);
        vault_.SetKdfCost(kdf_of(invocation).log2_n); // checked by the parser
    }

    int run(const CipherKey& key)
    {
        const auto& operands = invocation_.operands;
        switch (invocation_.command) {
        case Command::encrypt_string: return encrypt_string(key);
        case Command::decrypt_string: return decrypt_string(key);
        case Command::encrypt_file:
        case Command::decrypt_file:
        case Command::reencrypt: return crypt_file(key);
        case Command::wipe_file: {
            int status = 0;
            for (const auto& name : operands) {
                const int result = wipe_file(name);
                status = status == 0 ? result : status;
            }
            return status;
        }
        case Command::checksum_string: return checksum_string();
        case Command::checksum_file: return checksum_files();
        case Command::keygen:
            if (invocation_.recipients_of)
                return print_recipients(operands.empty() ? std::string(standard_stream_name) : operands[0]);
            return make_identity(invocation_.output == standard_stream_name ? std::nullopt : invocation_.output);
        case Command::protect: return protect_command(source_operand(), invocation_.for_machine);
        case Command::unprotect: return unprotect_command(source_operand());
        case Command::help:
        case Command::version: break;
        }
        return exit_usage;
    }

private:
    // A path names exactly what the user gave: its own bytes on POSIX.
    static platform::NativePath path(const std::string& name) { return platform::NativePath::from_argument(name); }

    // The one optional operand of a command that reads standard input without it.
    std::string source_operand() const
    {
        return invocation_.operands.empty() ? std::string(standard_stream_name) : invocation_.operands[0];
    }

    OtherLinks other_links() const { return invocation_.force ? OtherLinks::allow : OtherLinks::refuse; }

    // --force also wipes a read-only file, as shred -f does: it may be written first.
    int wipe_file(const std::string& name)
    {
        platform::clear_failure_cause();
        if (invocation_.force)
            make_writable(name);
        Progress on_pass = progress();
        if (invocation_.verbose) {
            // The wipe reports once at the end of each pass.
            on_pass = [this, name, pass = 0, bar = std::move(on_pass)](std::uint64_t done,
                                                                       std::uint64_t total) mutable {
                if (bar_)
                    bar_->clear();
                std::cerr << "sorvane: wipe-file: " << name << ": pass " << ++pass << "/3 done\n";
                if (bar)
                    bar(done, total);
            };
        }
        return report(FileOperation::wipe, sorvane_.WipeFile(path(name), on_pass, other_links()), name,
                      invocation_.operands.size() > 1);
    }

    // TEXT's bytes, or all of standard input for "-".
    std::string text_operand_bytes()
    {
        const std::string& text = invocation_.operands[0];
        return text == "-" ? read_all_standard_input() : text;
    }

    // TEXT as text, for the legacy format and checksums.
    std::u16string text_operand() { return utf8_to_utf16(text_operand_bytes()); }

    // Format 2 and age seal the bytes as they are, whatever they hold.
    int encrypt_string(const CipherKey& key)
    {
        if (!age_.recipients.empty())
            return encrypt_string_to_recipients();
        if (invocation_.legacy) {
            print_result(sorvane_.EncryptString(key.text(), text_operand()), invocation_.bytes);
            return 0;
        }
        std::string plain = text_operand_bytes();
        WipeOnExit wipe_plain(plain);
        std::string sealed;
        const auto code = vault_.EncryptBytes(key, bytes_of(plain), sealed);
        if (code != result_success)
            return report_string_failure(code);
        std::cout << sealed << '\n';
        return 0;
    }

    // Armored age: its lines end with a newline already.
    int encrypt_string_to_recipients()
    {
        std::string plain = text_operand_bytes();
        WipeOnExit wipe_plain(plain);
        std::string sealed;
        const io::Writer writer = [&sealed](std::span<const std::uint8_t> data) {
            sealed.append(reinterpret_cast<const char*>(data.data()), data.size());
            return true;
        };
        const auto status =
            age::encrypt_to(age_.recipients, {.armor = true}, io::memory_reader(bytes_of(plain)), writer);
        if (status != age::Status::ok)
            return report_string_failure(result_of_age(status));
        std::cout << sealed;
        return 0;
    }

    // Age text opened by an identity; nothing is printed unless all of it verified.
    int decrypt_string_with_identities()
    {
        const std::string text = text_operand_bytes();
        std::vector<std::uint8_t> plain;
        const io::Writer writer = [&plain](std::span<const std::uint8_t> data) {
            plain.insert(plain.end(), data.begin(), data.end());
            return true;
        };
        const auto status =
            age::decrypt({.identities = age_.identities, .passphrase = {}}, io::memory_reader(bytes_of(text)), writer);
        if (status == age::Status::not_age) {
            std::cerr << "sorvane: decrypt-string: the text is not age, as encrypt-string --to prints it\n";
            return exit_bad_text;
        }
        if (status == age::Status::ok)
            std::cout.write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()))
                << '\n';
        secure_zero(plain.data(), plain.size());
        return status == age::Status::ok ? 0 : report_string_failure(result_of_age(status));
    }

    // Format-2 text is told by its start. Legacy byte text may hold any byte, which a
    // command line cannot carry; "-" reads it raw. Legacy hex text is refused unless it
    // is what encrypt-string prints.
    int decrypt_string(const CipherKey& key)
    {
        if (!age_.identities.empty())
            return decrypt_string_with_identities();
        const std::string& operand = invocation_.operands[0];
        if (invocation_.bytes) {
            const auto text = operand == "-" ? platform::byte_text(read_all_standard_input()) : utf8_to_utf16(operand);
            print_result(sorvane_.DecryptString(key.text(), text), false);
            return 0;
        }
        std::string text = operand == "-" ? read_all_standard_input() : operand;
        while (operand == "-" && !text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (format2::looks_like_format2_text(text)) {
            std::vector<std::uint8_t> plain;
            if (const auto code = vault_.DecryptBytes(key, text, plain); code != result_success)
                return report_string_failure(code);
            std::cout.write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()))
                << '\n';
            secure_zero(plain.data(), plain.size());
            return 0;
        }
        if (!is_even_length_hex(text)) {
            std::cerr << "sorvane: decrypt-string: the text is neither format-2 text nor hexadecimal of even "
                         "length, as encrypt-string prints them (use --bytes for raw bytes)\n";
            return exit_bad_text;
        }
        print_result(sorvane_.DecryptString(key.text(), utf8_to_utf16(text)), false);
        return 0;
    }

    static int report_string_failure(std::int32_t code)
    {
        std::cerr << result_text(FileOperation::decrypt, code) << '\n';
        return -code;
    }

    int crypt_file(const CipherKey& key)
    {
        if (invocation_.several_files())
            return run_batch(invocation_, key, age_);
        const std::string& in = invocation_.operands[0];
        const std::string& out = invocation_.operands.size() > 1 ? invocation_.operands[1] : in;
        const FileWork work = invocation_.command == Command::encrypt_file   ? FileWork::encrypt
                              : invocation_.command == Command::decrypt_file ? FileWork::decrypt
                                                                             : FileWork::reencrypt;
        const FileOperation operation = work == FileWork::encrypt   ? FileOperation::encrypt
                                        : work == FileWork::decrypt ? FileOperation::decrypt
                                                                    : FileOperation::upgrade;
        if (work == FileWork::reencrypt && in != standard_stream_name && TSorvaneVault::IsFormat2File(path(in)))
            return already_format2(in, out);
        if (const auto refusal =
                existing_output_refusal(command_name(invocation_.command), in, out, invocation_.force)) {
            std::cerr << *refusal;
            return exit_cannot_create;
        }
        platform::clear_failure_cause();
        const auto code = crypt_one_file(work, key, in, out,
                                         {.legacy = invocation_.legacy,
                                          .kdf = kdf_of(invocation_),
                                          .progress = progress(),
                                          .other_links = other_links(),
                                          .age = age_});
        if (code == result_output_failed)
            return report(operation, code, out == standard_stream_name ? "standard output" : out, false);
        return report(operation, code, in == standard_stream_name ? "standard input" : in, false);
    }

    // Nothing to upgrade. In place that is what was asked for; into another file it is
    // not, and a script that goes on to delete IN must learn that OUT was not made.
    int already_format2(const std::string& in, const std::string& out)
    {
        if (out == in) {
            if (invocation_.verbose)
                std::cerr << "Already in format 2, nothing to do: " << in << '\n';
            return 0;
        }
        std::cerr << "sorvane: reencrypt: " << in << " is already in format 2; nothing was written to " << out << '\n';
        return -result_input_unopenable;
    }

    int checksum_string()
    {
        const std::u16string text = text_operand();
        if (text.empty() && invocation_.empty_digest) {
            std::uint8_t digest[32];
            TCE_sha256 hash;
            hash.Init();
            hash.Final(digest);
            print_result(invocation_.bytes ? platform::byte_text({reinterpret_cast<const char*>(digest), 32})
                                           : hex_text(digest, sizeof digest),
                         invocation_.bytes);
            return 0;
        }
        print_result(sorvane_.StringChecksum(text), invocation_.bytes);
        return 0;
    }

    // The digest of a file, or nothing with the cause kept by the platform layer.
    std::optional<std::u16string> file_digest(const std::string& name)
    {
        platform::clear_failure_cause();
        std::u16string checksum = sorvane_.FileChecksum(path(name), progress());
        bar_.reset();
        if (checksum.empty())
            return std::nullopt;
        return checksum;
    }

    // Each file's digest in lower-case hex, or nothing with the cause, handed over in the
    // order of the names; "-" is standard input, read where it stands. One file is
    // hashed as ever, under the progress bar; several are hashed together, one per core,
    // two at a time on each when there are more.
    void digests_of(const std::vector<std::string>& names, const DeliverDigestText& deliver)
    {
        std::vector<std::size_t> files;
        std::vector<std::optional<std::string>> stream_digests(names.size());
        std::vector<std::string> stream_causes(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] != standard_stream_name) {
                files.push_back(i);
                continue;
            }
            stream_digests[i] = standard_input_digest();
            stream_causes[i] = platform::last_failure_cause();
        }
        std::size_t delivered = 0;
        const auto deliver_streams_before = [&](std::size_t end) {
            for (; delivered < end; ++delivered)
                deliver(delivered, stream_digests[delivered], stream_causes[delivered]);
        };
        if (files.size() == 1) {
            const auto digest = file_digest(names[files[0]]);
            deliver_streams_before(files[0]);
            deliver(files[0], digest ? std::optional(lower_case(*digest)) : std::nullopt,
                    platform::last_failure_cause());
            delivered = files[0] + 1;
        } else if (!files.empty()) {
            std::vector<platform::NativePath> paths;
            paths.reserve(files.size());
            for (const std::size_t index : files)
                paths.push_back(path(names[index]));
            sorvane::checksum_files(
                paths, checksum_workers(paths.size()), [&](std::size_t k, const FileDigest& result) {
                    const auto& digest = result.digest;
                    deliver_streams_before(files[k]);
                    deliver(files[k],
                            digest ? std::optional(lower_case(hex_text(digest->data(), digest->size()))) : std::nullopt,
                            result.failure_cause);
                    delivered = files[k] + 1;
                });
        }
        deliver_streams_before(names.size());
    }

    // Standard input's digest in lower-case hex; nothing when it cannot be read.
    static std::optional<std::string> standard_input_digest()
    {
        platform::clear_failure_cause();
        const io::Reader read = standard_input_reader();
        TCE_sha256 hash;
        hash.Init();
        std::vector<std::uint8_t> buffer(64 * 1024);
        for (;;) {
            const auto got = read(buffer);
            if (!got) {
                platform::record_system_failure_cause();
                return std::nullopt;
            }
            if (*got == 0)
                break;
            hash.Update(buffer.data(), static_cast<std::uint32_t>(*got));
        }
        std::uint8_t digest[TCE_sha256::digest_size];
        hash.Final(digest);
        return lower_case(hex_text(digest, sizeof digest));
    }

    // The line that shows a digest: sha256sum's, BSD's with --tag, or the control's
    // upper-case digest alone with --bare.
    std::string digest_line(const std::string& digest, const std::string& name) const
    {
        if (invocation_.bare)
            return upper_case(digest);
        return invocation_.bsd_tag ? bsd_tag_line(digest, name) : sha256sum_line(digest, name);
    }

    int checksum_files()
    {
        const auto& names = invocation_.operands;
        const DigestsOf digests = [this](const auto& listed, const auto& deliver) { digests_of(listed, deliver); };
        if (invocation_.check)
            return check_listed_digests(names,
                                        {.quiet = invocation_.quiet,
                                         .status_only = invocation_.status_only,
                                         .strict = invocation_.strict,
                                         .warn = invocation_.warn,
                                         .ignore_missing = invocation_.ignore_missing},
                                        digests);
        if (invocation_.bytes) { // one FILE: the control's raw digest
            const auto digest = file_digest(names[0]);
            if (!digest)
                return report(FileOperation::decrypt, result_input_unopenable, names[0], false);
            print_result(*digest, true);
            return 0;
        }
        int status = 0;
        digests(names, [&](std::size_t index, const std::optional<std::string>& digest, const std::string& cause) {
            if (digest)
                std::cout << digest_line(*digest, names[index]) << '\n';
            else
                status = report(FileOperation::decrypt, result_input_unopenable,
                                names[index] == standard_stream_name ? "standard input" : names[index], false, cause);
        });
        return status;
    }

    // A file operation's code becomes the exit status, and its meaning goes to standard
    // error, on a line of its own once the bar is gone. A failure names the file and
    // what the system said (the latest recorded cause unless given). A success is told
    // only under --verbose, naming the file when there are several.
    int report(FileOperation operation, std::int32_t code, const std::string& name, bool several,
               const std::optional<std::string>& given_cause = std::nullopt)
    {
        bar_.reset();
        if (code == result_success && !invocation_.verbose)
            return 0;
        std::cerr << result_line(operation, code, name, given_cause.value_or(platform::last_failure_cause()), several);
        return -code;
    }

    Progress progress()
    {
        if (!standard_error_is_terminal())
            return {};
        bar_.emplace(std::cerr);
        return [this](std::uint64_t done, std::uint64_t total) { bar_->update(done, total); };
    }

    const Invocation& invocation_;
    const AgeOptions age_;
    TSorvane sorvane_;
    TSorvaneVault vault_; // format-2 strings
    std::optional<ProgressBar> bar_;
};

// The text or file to work on comes from standard input, which then cannot carry the key.
bool input_uses_standard_input(const Invocation& invocation)
{
    return invocation.command != Command::checksum_file && invocation.command != Command::wipe_file &&
           invocation.operands[0] == standard_stream_name;
}

// Encrypted data is binary: on a terminal it would be garbage, and could hold control
// sequences. Armored age is text.
bool ciphertext_to_terminal(const Invocation& invocation)
{
    const bool sealing =
        (invocation.command == Command::encrypt_file && !invocation.armor) || invocation.command == Command::reencrypt;
    return sealing && invocation.operands.back() == standard_stream_name && standard_output_is_terminal();
}

int usage_error(const UsageError& error)
{
    std::cerr << "sorvane: " << error.message << "\nTry 'sorvane "
              << (error.command ? "help " + std::string(command_name(*error.command)) : std::string("--help"))
              << "'.\n";
    return exit_usage;
}

// A key that could not be had: a usage error, or a key file that cannot be read.
int key_failure(const KeyFailure& failure)
{
    if (failure.status == exit_usage)
        return usage_error({failure.message, failure.command});
    std::cerr << "sorvane: " << failure.message << '\n';
    return failure.status;
}

int run_command(const std::vector<std::string>& arguments)
{
    const auto parsed = parse_command_line(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return usage_error(*error);
    const auto& invocation = std::get<Invocation>(parsed);
    if (invocation.command == Command::help) {
        std::cout << (invocation.help_about ? command_help_text(*invocation.help_about) : usage_text());
        return 0;
    }
    if (invocation.command == Command::version) {
        std::cout << "sorvane " SORVANE_VERSION " (" << crypto_path_description() << ")\n";
        return 0;
    }

    // The key as it came, wiped however the run ends.
    std::string key_bytes;
    WipeOnExit wipe_key_bytes(key_bytes);
    if (ciphertext_to_terminal(invocation))
        return usage_error({"encrypted data is not written to a terminal: redirect standard output, or name a file",
                            invocation.command});
    if (needs_key(invocation)) {
        if (const auto failure = obtain_key(invocation, input_uses_standard_input(invocation), key_bytes))
            return key_failure(*failure);
    }
    AgeKeys age_keys;
    if (const auto failure = load_age_keys(invocation, age_keys))
        return key_failure(*failure);
    const CipherKey key = CipherKey::from_bytes(key_bytes);
    // Only the legacy format uses the key's 8-bit form; format 2 takes all of it.
    if (command_needs_key(invocation.command) && invocation.legacy)
        std::cerr << lost_key_characters_warning(lost_key_characters(key.text()));
    // An interrupted file command leaves no temporary file behind. Set only now, so that
    // an interrupted key prompt ends as the console code arranges.
    platform::remove_pending_output_on_interrupt();
    return Runner(invocation, age_keys).run(key);
}

} // namespace

int run(const std::vector<std::string>& arguments)
{
    const StandardOutputBuffer& output = route_standard_output();
    const int status = run_command(arguments);
    // A result that never reached its reader is a failure, whatever the operation said.
    if (!(std::cout << std::flush)) {
        std::cerr << "sorvane: the result could not be written to standard output: " << output.failure_cause() << '\n';
        return exit_write_failed;
    }
    return status;
}

} // namespace sorvane::cli
