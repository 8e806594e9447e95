#include "command_line.h"

#include <algorithm>
#include <array>

namespace sorvane::cli {
namespace {

struct CommandSpec {
    std::string_view name;
    Command command;
    std::size_t operands;
    bool needs_key;
};

constexpr std::array command_specs{
    CommandSpec{"encrypt-string", Command::encrypt_string, 1, true},
    CommandSpec{"decrypt-string", Command::decrypt_string, 1, true},
    CommandSpec{"encrypt-file", Command::encrypt_file, 2, true},
    CommandSpec{"decrypt-file", Command::decrypt_file, 2, true},
    CommandSpec{"wipe-file", Command::wipe_file, 1, false},
    CommandSpec{"checksum-string", Command::checksum_string, 1, false},
    CommandSpec{"checksum-file", Command::checksum_file, 1, false},
};

const CommandSpec* find_command(std::string_view name)
{
    const auto found = std::ranges::find(command_specs, name, &CommandSpec::name);
    return found == command_specs.end() ? nullptr : &*found;
}

const CommandSpec& spec_of(Command command)
{
    return *std::ranges::find(command_specs, command, &CommandSpec::command);
}

Invocation bare(Command command)
{
    Invocation invocation;
    invocation.command = command;
    return invocation;
}

} // namespace

bool command_needs_key(Command command)
{
    return command != Command::help && command != Command::version && spec_of(command).needs_key;
}

std::variant<Invocation, UsageError> parse_command_line(const std::vector<std::string>& arguments)
{
    Invocation invocation;
    std::vector<std::string> words;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options_ended || argument == "-" || !argument.starts_with("-")) {
            words.push_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "--help" || argument == "-h") {
            return bare(Command::help);
        } else if (argument == "--version") {
            return bare(Command::version);
        } else if (argument == "--bytes") {
            invocation.bytes = true;
        } else if (argument == "--key-env" || argument == "--key-file") {
            if (i + 1 == arguments.size())
                return UsageError{argument + " needs a value"};
            auto& target = argument == "--key-env" ? invocation.key_env : invocation.key_file;
            target = arguments[++i];
        } else if (argument == "--key") {
            return UsageError{"keys are not taken from the command line, where other users can read them; "
                              "use --key-env, --key-file or standard input"};
        } else {
            return UsageError{"unknown option " + argument};
        }
    }
    if (words.empty())
        return UsageError{"no command given"};
    const CommandSpec* spec = find_command(words.front());
    if (spec == nullptr)
        return UsageError{"unknown command " + words.front()};
    words.erase(words.begin());
    if (words.size() != spec->operands)
        return UsageError{std::string(spec->name) + " takes " + std::to_string(spec->operands) +
                          (spec->operands == 1 ? " operand" : " operands")};
    if (!spec->needs_key && (invocation.key_env || invocation.key_file))
        return UsageError{std::string(spec->name) + " takes no key"};
    invocation.command = spec->command;
    invocation.operands = std::move(words);
    return invocation;
}

std::string_view usage_text()
{
    return "Usage: sorvane [options] COMMAND OPERANDS\n"
           "\n"
           "Commands:\n"
           "  encrypt-string TEXT     encrypt TEXT and print it\n"
           "  decrypt-string TEXT     decrypt TEXT (as encrypt-string printed it) and print it;\n"
           "                          with --bytes, TEXT - reads it raw from standard input\n"
           "  encrypt-file IN OUT     encrypt the file IN into OUT\n"
           "  decrypt-file IN OUT     decrypt the file IN into OUT\n"
           "  wipe-file FILE          overwrite FILE three times, then delete it\n"
           "  checksum-string TEXT    print the SHA-256 of TEXT\n"
           "  checksum-file FILE      print the SHA-256 of FILE\n"
           "\n"
           "Options:\n"
           "  --bytes                 results as raw bytes instead of hexadecimal text\n"
           "  --key-env NAME          the key is the value of environment variable NAME\n"
           "  --key-file FILE         the key is the text of FILE (one trailing newline dropped);\n"
           "                          a pipe such as /dev/stdin is read to its end, up to 1 MiB\n"
           "  --help, --version\n"
           "\n"
           "Without --key-env or --key-file the key is asked for on the terminal, without echo,\n"
           "or read as the first line of standard input. Keys are never taken from the command\n"
           "line, where other users can read them.\n"
           "\n"
           "Exit status: 0 success; 1 input file unusable; 2 output file unusable (wipe-file:\n"
           "file not wiped); 3 wrong key or file not encrypted; 4 empty key; 64 usage error;\n"
           "74 the result could not be written to standard output.\n";
}

} // namespace sorvane::cli
