#include "key_source.h"

#include "console.h"
#include "platform/platform.h"
#include "secret_bytes.h"
#include "text/utf.h"

#include <iostream>

namespace sorvane::cli {
namespace {

void drop_one_newline(std::string& text)
{
    if (text.ends_with('\n'))
        text.pop_back();
    if (text.ends_with('\r'))
        text.pop_back();
}

std::variant<std::string, UsageError> key_from_file(const std::string& path)
{
    auto file = platform::File::open_for_reading(utf8_to_utf16(path));
    if (!file)
        return UsageError{"cannot open key file " + path};
    std::string key;
    SecretBytes block(4096);
    for (;;) {
        const auto got = file->read(block.data(), block.size());
        if (!got) {
            WipeOnExit wipe_partial(key);
            return UsageError{"cannot read key file " + path};
        }
        key.append(reinterpret_cast<const char*>(block.data()), *got);
        if (*got < block.size())
            break;
    }
    drop_one_newline(key);
    return key;
}

} // namespace

std::variant<std::string, UsageError> obtain_key(const Invocation& invocation, bool text_uses_standard_input)
{
    if (invocation.key_env) {
        auto value = environment_variable(*invocation.key_env);
        if (!value)
            return UsageError{"environment variable " + *invocation.key_env + " is not set"};
        return std::move(*value);
    }
    if (invocation.key_file)
        return key_from_file(*invocation.key_file);
    if (text_uses_standard_input)
        return UsageError{"the text comes from standard input, so the key must come from --key-env or --key-file"};
    if (standard_input_is_terminal()) {
        auto typed = read_line_without_echo("Key: ");
        if (!typed)
            return UsageError{"no key given"};
        return std::move(*typed);
    }
    std::string line;
    if (!std::getline(std::cin, line))
        return UsageError{"no key given: standard input is empty"};
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

} // namespace sorvane::cli
