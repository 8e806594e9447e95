/*
 * Assembles the help texts from the command and option tables. usage_text lists every command with
 * its operands and summary, then every option, then the key note and the exit-status table.
 * command_help_text gives one command's usage line, its summary capitalized, and its details. It
 * adds the several-files note when the command's traits carry it, the options whose mask includes
 * the command, and the key note when the command needs a key. option_lines is shared by both and
 * formats each option as a padded label followed by its help.
 */
#include "help_text.h"

#include "command_line.h"
#include "exit_status.h"
#include "option_table.h"

#include <algorithm>

namespace sorvane::cli {
namespace {

// Lists only options whose commands mask shares a bit with command_bit; usage_text passes ~0u, so
// every option with any command bit appears there.
std::string option_lines(unsigned command_bit)
{
    std::string lines;
    for (const auto& option : options()) {
        if ((option.commands & command_bit) == 0)
            continue;
        std::string label;
        if (!option.short_name.empty())
            label.append(option.short_name).append(", ");
        label.append(option.name);
        // An option with a default value shows its value as optional, as "--suffix[=SUFFIX]"; one
        // with only a value name shows "=NAME", and one with neither shows the bare name.
        if (!option.default_value.empty())
            label.append("[=").append(option.value_name).append("]");
        else if (!option.value_name.empty())
            label.append("=").append(option.value_name);
        // The label column is at least 24 wide and always keeps two spaces after the label.
        // "--key-env=NAME" (14 characters) is padded to 24, while a 30-character label grows to 32
        // and pushes its help to the right.
        label.resize(std::max<std::size_t>(label.size() + 2, 24), ' ');
        // Continuation lines of the help are indented by the padded label plus the two leading
        // spaces, so they line up under the first line's help.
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

constexpr std::string_view key_text =
    "Without --key-env or --key-file the key is asked for on the terminal, without echo\n"
    "(twice when encrypting), or read as the first line of standard input. Keys are never\n"
    "taken from the command line, where other users can read them. Options take the form\n"
    "--option=VALUE too; short ones bundle (-rq) and take their value attached (-j2).\n";

} // namespace

std::string usage_text()
{
    std::string text = "Usage: sorvane [options] COMMAND OPERANDS\n"
                       "       sorvane help COMMAND   (or sorvane COMMAND --help)\n\nCommands:\n";
    for (const auto& spec : commands()) {
        std::string label = std::string(spec.name) + " " + std::string(spec.operands_synopsis);
        label.resize(std::max<std::size_t>(label.size() + 2, 24), ' ');
        text += "  " + label + std::string(spec.summary) + "\n";
    }
    text += "\nOptions (each applies to some commands only; see sorvane help COMMAND):\n";
    text += option_lines(~0u);
    text += "  -h, --help              this help, or a command's\n  --version               the version\n\n";
    text.append(key_text).append("\n").append(exit_status_text());
    return text;
}

std::string command_help_text(Command command)
{
    const CommandSpec& spec = spec_of(command);
    std::string text = "Usage: sorvane ";
    text.append(spec.name).append(" [options] ").append(spec.operands_synopsis).append("\n\n");
    // Capitalizes the summary by ASCII arithmetic, so each summary must be non-empty and begin
    // with a lowercase ASCII letter; only those letters map to capitals this way.
    text.append(1, static_cast<char>(spec.summary[0] - 'a' + 'A')).append(spec.summary.substr(1));
    text.append(".\n").append(spec.details);
    if ((spec.traits & several_files) != 0)
        text.append(several_files_text);
    const std::string options = option_lines(bit(command));
    // A command that no option applies to gets no Options heading at all.
    if (!options.empty())
        text += "\nOptions:\n" + options;
    if (command_needs_key(command))
        text.append("\n").append(key_text);
    return text;
}

} // namespace sorvane::cli
