#include "run.h"

#include "command_line.h"
#include "crypto_path.h"
#include "console.h"
#include "key_source.h"
#include "progress_bar.h"
#include "secret_bytes.h"
#include "sorvane.h"
#include "sorvane_version.h"
#include "platform/platform.h"
#include "text/utf.h"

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

class Runner {
public:
    explicit Runner(const Invocation& invocation) : invocation_(invocation)
    {
        sorvane_.SetHexEncryptStrings(!invocation.bytes);
        sorvane_.SetHexChecksum(!invocation.bytes);
    }

    int run(std::u16string_view key)
    {
        const auto operand = [&](std::size_t i) { return utf8_to_utf16(invocation_.operands.at(i)); };
        // A path names exactly what the user gave: its own bytes on POSIX.
        const auto path = [&](std::size_t i) { return platform::NativePath::from_argument(invocation_.operands.at(i)); };
        switch (invocation_.command) {
        case Command::encrypt_string:
            print_result(sorvane_.EncryptString(key, operand(0)), invocation_.bytes);
            return 0;
        case Command::decrypt_string:
            print_result(sorvane_.DecryptString(key, decrypt_input()), false);
            return 0;
        case Command::encrypt_file:
            return report(FileOperation::encrypt, sorvane_.EncryptFile(key, path(0), path(1), progress()));
        case Command::decrypt_file:
            return report(FileOperation::decrypt, sorvane_.DecryptFile(key, path(0), path(1), progress()));
        case Command::wipe_file:
            return report(FileOperation::wipe, sorvane_.WipeFile(path(0), progress()));
        case Command::checksum_string:
            print_result(sorvane_.StringChecksum(operand(0)), invocation_.bytes);
            return 0;
        case Command::checksum_file:
            return print_file_checksum(path(0));
        case Command::help:
        case Command::version:
            break;
        }
        return exit_usage;
    }

private:
    // Byte text may hold any byte, which a command line cannot carry; "-" reads it raw.
    std::u16string decrypt_input()
    {
        if (invocation_.bytes && invocation_.operands[0] == "-")
            return platform::byte_text(read_all_standard_input());
        return utf8_to_utf16(invocation_.operands[0]);
    }

    int print_file_checksum(const platform::NativePath& path)
    {
        const std::u16string checksum = sorvane_.FileChecksum(path, progress());
        bar_.reset();
        if (checksum.empty())
            return report(FileOperation::decrypt, result_input_unopenable);
        print_result(checksum, invocation_.bytes);
        return 0;
    }

    // A file operation's code becomes the exit status, and its meaning goes to standard
    // error, on a line of its own once the bar is gone.
    int report(FileOperation operation, std::int32_t code)
    {
        bar_.reset();
        std::cerr << result_text(operation, code) << '\n';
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
    TSorvane sorvane_;
    std::optional<ProgressBar> bar_;
};

bool text_uses_standard_input(const Invocation& invocation)
{
    return invocation.command == Command::decrypt_string && invocation.bytes && invocation.operands[0] == "-";
}

int usage_error(const std::string& message)
{
    std::cerr << "sorvane: " << message << "\nTry 'sorvane --help'.\n";
    return exit_usage;
}

int run_command(const std::vector<std::string>& arguments)
{
    const auto parsed = parse_command_line(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return usage_error(error->message);
    const auto& invocation = std::get<Invocation>(parsed);
    if (invocation.command == Command::help) {
        std::cout << usage_text();
        return 0;
    }
    if (invocation.command == Command::version) {
        std::cout << "sorvane " SORVANE_VERSION " (" << crypto_path_description() << ")\n";
        return 0;
    }

    // The key's two forms, wiped however the run ends.
    std::string utf8_key;
    WipeOnExit wipe_utf8_key(utf8_key);
    std::u16string key;
    WipeOnExit wipe_key(key);
    if (command_needs_key(invocation.command)) {
        if (const auto error = obtain_key(invocation, text_uses_standard_input(invocation), utf8_key))
            return usage_error(error->message);
        key = utf8_to_utf16(utf8_key);
    }
    // An interrupted file command leaves no temporary file behind. Set only now, so that
    // an interrupted key prompt ends as the console code arranges.
    platform::remove_pending_output_on_interrupt();
    return Runner(invocation).run(key);
}

} // namespace

int run(const std::vector<std::string>& arguments)
{
    const int status = run_command(arguments);
    // A result that never reached its reader is a failure, whatever the operation said.
    if (!(std::cout << std::flush)) {
        std::cerr << "sorvane: the result could not be written to standard output\n";
        return exit_write_failed;
    }
    return status;
}

} // namespace sorvane::cli
