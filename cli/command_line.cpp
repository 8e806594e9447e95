#include "command_line.h"

#include "command_checks.h"
#include "option_table.h"
#include "age/age.h"
#include "format2/header.h"

namespace sorvane::cli {
namespace {

Invocation bare(Command command, std::optional<Command> help_about = std::nullopt)
{
    Invocation invocation;
    invocation.command = command;
    invocation.help_about = help_about;
    return invocation;
}

std::string operand_count_text(const CommandSpec& spec)
{
    const std::string count = std::to_string(spec.fewest_operands);
    if (spec.most_operands == 0)
        return spec.fewest_operands == 1 ? "at least 1 operand" : "at least " + count + " operands";
    if (spec.most_operands != spec.fewest_operands)
        return count + " or " + std::to_string(spec.most_operands) + " operands";
    return count + (spec.fewest_operands == 1 ? " operand" : " operands");
}

// Reads the command line's options as getopt_long does: "--name=VALUE" or "--name VALUE";
// short options bundled ("-rq") and with their value attached ("-j2", "-oFILE") or
// next; "--" ends the options.
class OptionReader {
public:
    OptionReader(const std::vector<std::string>& arguments, Invocation& invocation)
        : arguments_(arguments), invocation_(invocation)
    {
    }

    std::optional<UsageError> read()
    {
        bool options_ended = false;
        for (next_ = 0; next_ < arguments_.size();) {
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

    std::vector<std::string> words;
    std::vector<const OptionSpec*> given;
    bool help_wanted = false;
    bool version_wanted = false;

private:
    std::optional<UsageError> long_option(const std::string& argument)
    {
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const auto attached =
            equals == std::string::npos ? std::nullopt : std::optional<std::string>(argument.substr(equals + 1));
        if (name == "--key")
            return UsageError{"keys are not taken from the command line, where other users can read them; "
                              "use --key-env, --key-file or standard input"};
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
            const std::string name{'-', argument[at]};
            if (name == "-h") {
                help_wanted = true;
                continue;
            }
            const OptionSpec* option = find_option(name);
            if (option == nullptr)
                return UsageError{"unknown option " + name};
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
        if (option.value_name.empty()) {
            if (attached)
                return UsageError{name + " takes no value"};
            invocation_.*(option.flag) = true;
            given.push_back(&option);
            return std::nullopt;
        }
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
        given.push_back(&option);
        return std::nullopt;
    }

    const std::vector<std::string>& arguments_;
    Invocation& invocation_;
    std::size_t next_ = 0;
};

} // namespace

format2::KdfParams kdf_of(const Invocation& invocation)
{
    return invocation.kdf_cost ? parsed_kdf_cost(*invocation.kdf_cost).value_or(format2::default_kdf)
                               : format2::default_kdf;
}

bool command_needs_key(Command command)
{
    return command != Command::help && command != Command::version && (spec_of(command).traits & keyed) != 0;
}

std::string_view encrypted_suffix(const Invocation& invocation)
{
    return invocation.writes_age() ? age_suffix : default_suffix;
}

bool needs_key(const Invocation& invocation)
{
    return command_needs_key(invocation.command) && !invocation.uses_age_keys();
}

int age_work_factor(const Invocation& invocation)
{
    return invocation.kdf_cost ? kdf_of(invocation).log2_n : age::default_work_factor;
}

std::string_view command_name(Command command)
{
    if (command == Command::help || command == Command::version)
        return command == Command::help ? "help" : "--version";
    return spec_of(command).name;
}

std::variant<Invocation, UsageError> parse_command_line(const std::vector<std::string>& arguments)
{
    Invocation invocation;
    OptionReader reader(arguments, invocation);
    if (auto error = reader.read())
        return *error;
    auto& words = reader.words;
    bool help_wanted = reader.help_wanted;
    if (reader.version_wanted)
        return bare(Command::version);
    if (!words.empty() && words.front() == "help" && !help_wanted) {
        words.erase(words.begin());
        help_wanted = true;
        if (words.size() > 1)
            return UsageError{"help takes at most one command"};
    }
    if (words.empty())
        return help_wanted ? std::variant<Invocation, UsageError>(bare(Command::help)) : UsageError{"no command given"};
    const CommandSpec* spec = find_command(words.front());
    if (spec == nullptr)
        return UsageError{"unknown command " + words.front()};
    if (help_wanted)
        return bare(Command::help, spec->command);
    words.erase(words.begin());
    for (const OptionSpec* option : reader.given)
        if ((option->commands & bit(spec->command)) == 0)
            return UsageError{std::string(option->name) + " does not apply to " + std::string(spec->name),
                              spec->command};
    if (invocation.output && (spec->traits & file_crypt) != 0) {
        if (invocation.several_files())
            return UsageError{"--output names one OUT; several FILEs take --suffix or --output-dir", spec->command};
        // encrypt-file and decrypt-file take IN OUT when not given several FILEs.
        if (words.size() >= (spec->most_operands != 0 ? spec->most_operands : 2))
            return UsageError{"give OUT or --output, not both", spec->command};
        words.push_back(*invocation.output);
    }
    if (words.size() < spec->fewest_operands || (spec->most_operands != 0 && words.size() > spec->most_operands))
        return UsageError{std::string(spec->name) + " takes " + operand_count_text(*spec), spec->command};
    invocation.command = spec->command;
    invocation.operands = std::move(words);
    if (const auto conflict = conflict_in(invocation))
        return UsageError{*conflict, spec->command};
    return invocation;
}

} // namespace sorvane::cli
