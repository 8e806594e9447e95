/*
 * Gathers a run's age keys from the command line and appends them to the AgeKeys passed in. Each
 * --to text is parsed as one recipient. Each recipient file and each identity file is read whole
 * and parsed as a list, one key a line. The first failure stops loading and comes back as a
 * KeyFailure, and keys added before it stay in the vectors.
 */
#include "age_keys.h"

#include "key_source.h"
#include "secret_bytes.h"

#include <iterator>
#include <string>

namespace sorvane::cli {
namespace {

std::optional<KeyFailure> add_recipients_of_file(const std::string& name, std::vector<age::Recipient>& recipients)
{
    // Recipients are public, but the file is read as a key file is: whole, with a bound.
    std::string text;
    if (auto error = read_secret_file(name, "recipient file", text, SharedReading::fine))
        return error;
    // A file that does not parse as a whole list adds none of its entries.
    auto listed = age::parse_recipients(text);
    if (!listed)
        return KeyFailure{"recipient file " + name + " is not a list of age recipients (age1...), one a line"};
    std::ranges::move(*listed, std::back_inserter(recipients));
    return std::nullopt;
}

std::optional<KeyFailure> add_identities_of_file(const std::string& name, std::vector<age::Identity>& identities)
{
    std::string text;
    // The text holds secret keys, so it is guarded for wiping on every return, failing ones
    // included.
    WipeOnExit wipe_text(text);
    if (auto error = read_secret_file(name, "identity file", text))
        return error;
    auto listed = age::parse_identities(text);
    if (!listed)
        return KeyFailure{"identity file " + name +
                          " is not a list of age identities (AGE-SECRET-KEY-1...), one a line"};
    std::ranges::move(*listed, std::back_inserter(identities));
    return std::nullopt;
}

} // namespace

std::optional<KeyFailure> load_age_keys(const Invocation& invocation, AgeKeys& keys)
{
    for (const std::string& text : invocation.to) {
        auto recipient = age::Recipient::parse(text);
        // A bad --to text ends loading as a usage error that carries the command. A file's error
        // comes back just as read_secret_file or the parse message gives it.
        if (!recipient)
            return KeyFailure{"--to takes an age recipient (age1...), not " + text, exit_usage, invocation.command};
        keys.recipients.push_back(*recipient);
    }
    for (const std::string& name : invocation.to_files)
        if (auto error = add_recipients_of_file(name, keys.recipients))
            return error;
    for (const std::string& name : invocation.identity_files)
        if (auto error = add_identities_of_file(name, keys.identities))
            return error;
    return std::nullopt;
}

} // namespace sorvane::cli
