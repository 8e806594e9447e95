#include "run.h"

#include "age_keys.h"
#include "command_line.h"
#include "console.h"
#include "crypto_path.h"
#include "help_text.h"
#include "key_source.h"
#include "lossy_key.h"
#include "runner.h"
#include "secret_bytes.h"
#include "sorvane_version.h"
#include "standard_output.h"
#include "platform/platform.h"

#include <iostream>

namespace sorvane::cli {
namespace {

// The text or file to work on comes from standard input, which then cannot carry the
// key. A keyed command's input is its first operand.
bool input_uses_standard_input(const Invocation& invocation)
{
    return (spec_of(invocation.command).traits & keyed) != 0 && invocation.operands[0] == standard_stream_name;
}

// Encrypted data is binary: on a terminal it would be garbage, and could hold control
// sequences. Armored age is text.
bool ciphertext_to_terminal(const Invocation& invocation)
{
    const unsigned traits = spec_of(invocation.command).traits;
    const bool sealing = (traits & file_crypt) != 0 && (traits & seals) != 0 && !invocation.armor;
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
