#include "key_source.h"

#include "console.h"
#include "secret_bytes.h"

#include <cerrno>
#include <iostream>
#include <system_error>

namespace sorvane::cli {
namespace {

// A key file is read to its end, which this much keeps a disk image, /dev/zero and
// their like from reaching: no key is that long.
constexpr std::size_t largest_key_file = std::size_t{1} << 20;

void drop_one_newline(std::string& text)
{
    if (text.ends_with('\n'))
        text.pop_back();
    if (text.ends_with('\r'))
        text.pop_back();
}

// A typed key is offered this many times to be confirmed.
constexpr int key_typing_attempts = 3;

// A key typed when encrypting is typed twice: a typing error unseen without echo would
// otherwise lock the data away under a key nobody knows. A confirmation that differs
// is asked for again, both keys anew, a few times.
std::optional<KeyFailure> typed_key(bool encrypting, std::string& key)
{
    for (int attempt = 1;; ++attempt) {
        auto typed = read_line_without_echo("Key: ");
        if (!typed)
            return KeyFailure{"no key given"};
        key = std::move(*typed);
        if (!encrypting)
            return std::nullopt;
        auto repeated = read_line_without_echo("Repeat key: ");
        std::string again = repeated ? std::move(*repeated) : std::string();
        WipeOnExit wipe_again(again);
        if (!repeated)
            return KeyFailure{"no key given"};
        if (again == key)
            return std::nullopt;
        secure_zero(key.data(), key.size());
        key.clear();
        if (attempt == key_typing_attempts)
            return KeyFailure{"the two keys typed differ, " + std::to_string(key_typing_attempts) +
                              " times; nothing was encrypted"};
        std::cerr << "sorvane: the two keys typed differ; type them again\n";
    }
}

std::optional<KeyFailure> key_from_source(const Invocation& invocation, bool input_uses_standard_input,
                                          std::string& key)
{
    if (invocation.key_env) {
        auto value = environment_variable(*invocation.key_env);
        if (!value)
            return KeyFailure{"environment variable " + *invocation.key_env + " is not set"};
        key = std::move(*value);
        return std::nullopt;
    }
    if (invocation.key_file) {
        auto error = read_secret_file(*invocation.key_file, "key file", key);
        drop_one_newline(key);
        return error;
    }
    if (input_uses_standard_input)
        return KeyFailure{"standard input carries the input, so the key must come from --key-env or --key-file"};
    if (standard_input_is_terminal())
        return typed_key(spec_of(invocation.command).operation == FileOperation::encrypt, key);
    key.reserve(1024); // a key line fits without the copies that growing leaves behind
    if (!std::getline(std::cin, key))
        return KeyFailure{"no key given: standard input is empty"};
    if (key.ends_with('\r'))
        key.pop_back();
    return std::nullopt;
}

} // namespace

// Reads into one buffer sized up front, so that growing leaves no copies of the secret.
std::optional<KeyFailure> read_secret_file(const std::string& name, std::string_view what, std::string& text,
                                           SharedReading shared)
{
    const std::string named = std::string(what) + " " + name;
    errno = 0;
    const InputFile file = open_unlocked_for_reading(name);
    if (!file)
        return KeyFailure{"cannot open " + named + ": " + std::generic_category().message(errno), exit_no_input};
    if (shared == SharedReading::warn && readable_by_others(file.get()))
        std::cerr << "sorvane: WARNING: " << named
                  << " can be read by other users; make it its owner's alone (chmod 600)\n";
    constexpr std::size_t chunk = 4096;
    text.reserve(largest_key_file + chunk);
    for (;;) {
        const std::size_t held = text.size();
        text.resize(held + chunk);
        const std::size_t got = std::fread(text.data() + held, 1, chunk, file.get());
        text.resize(held + got);
        if (std::ferror(file.get()))
            return KeyFailure{"cannot read " + named + ": " + std::generic_category().message(errno), exit_no_input};
        if (text.size() > largest_key_file)
            return KeyFailure{named + " holds more than 1 MiB, which is no key"};
        if (got < chunk)
            return std::nullopt;
    }
}

std::optional<KeyFailure> obtain_key(const Invocation& invocation, bool input_uses_standard_input, std::string& key)
{
    try {
        return key_from_source(invocation, input_uses_standard_input, key);
    } catch (const KeyNotUnicode& error) {
        return KeyFailure{error.what()};
    }
}

} // namespace sorvane::cli
