/*
 * Runner carries one invocation's options and the ciphers they configure, and `run` looks the
 * command up in the command table and calls that command's member through a member pointer. The
 * constructor sets the legacy cipher's hex output and the vault's KDF cost once, before any
 * command runs. Commands end through `report`, which clears the progress bar first so the result
 * line stands alone on standard error. `progress` creates that bar only when standard error is a
 * terminal.
 */
#include "runner.h"

#include "command_table.h"
#include "console.h"
#include "keygen.h"
#include "protect_commands.h"
#include "result_line.h"
#include "platform/platform.h"
#include "text/utf.h"

#include <iostream>

namespace sorvane::cli {

Runner::Runner(const Invocation& invocation, const AgeKeys& age_keys)
    : invocation_(invocation), age_{.recipients = age_keys.recipients,
                                    .identities = age_keys.identities,
                                    .passphrase = invocation.age_passphrase,
                                    .armor = invocation.armor,
                                    .work_factor = age_work_factor(invocation)}
{
    // Hex output unless --bytes asked for raw bytes; encrypted strings and checksums follow the
    // same choice.
    sorvane_.SetHexEncryptStrings(!invocation.bytes);
    sorvane_.SetHexChecksum(!invocation.bytes);
    vault_.SetKdfCost(kdf_of(invocation).log2_n); // checked by the parser
}

// The command's table entry holds a pointer to one of this class's members, and calling it on
// `this` runs that command with the key.
int Runner::run(const CipherKey& key) { return (this->*spec_of(invocation_.command).run)(key); }

int Runner::keygen(const CipherKey&)
{
    const auto& operands = invocation_.operands;
    // With no operand the identity to list recipients of comes from the standard stream.
    if (invocation_.recipients_of)
        return print_recipients(operands.empty() ? std::string(standard_stream_name) : operands[0]);
    // An output equal to the standard stream's name is passed on as no path at all.
    return make_identity(invocation_.output == standard_stream_name ? std::nullopt : invocation_.output);
}

int Runner::protect(const CipherKey&) { return protect_command(source_operand(), invocation_.for_machine); }

int Runner::unprotect(const CipherKey&) { return unprotect_command(source_operand()); }

void Runner::print_result(std::u16string_view result, bool raw_bytes)
{
    if (raw_bytes)
        std::cout << platform::bytes_of_byte_text(result);
    else
        std::cout << utf16_to_utf8(result) << '\n';
}

FileOperation Runner::operation() const { return *spec_of(invocation_.command).operation; }

int Runner::report(std::int32_t code, const std::string& name, bool several,
                   const std::optional<std::string>& given_cause)
{
    // The bar is reset first so that the result line does not land in the middle of it.
    bar_.reset();
    if (code == result_success && !invocation_.verbose)
        return 0;
    std::cerr << result_line(operation(), code, name, given_cause.value_or(platform::last_failure_cause()), several);
    // The exit status is the negated result code.
    return -code;
}

Progress Runner::progress()
{
    // Without a terminal no bar exists and an empty Progress is returned.
    if (!standard_error_is_terminal())
        return {};
    bar_.emplace(std::cerr);
    // The callback captures `this` and updates `bar_`, so it must not outlive the Runner or be
    // called after `report` resets the bar.
    return [this](std::uint64_t done, std::uint64_t total) { bar_->update(done, total); };
}

} // namespace sorvane::cli
