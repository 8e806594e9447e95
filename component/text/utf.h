#pragma once
#include <string>
#include <string_view>

namespace sorvane {

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD rather than failing: these feed
// paths and texts from the command line, where a clear result beats an abort.
std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

} // namespace sorvane
