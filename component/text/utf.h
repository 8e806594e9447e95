#pragma once
#include <string>
#include <string_view>

namespace sorvane {

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD rather than failing: these feed
// paths and texts from the command line, where a clear result beats an abort.
std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

// Whether the bytes are well-formed UTF-8, and whether a UTF-16 text holds a surrogate
// without its pair (which has no UTF-8 form): a key or text that must keep every bit
// is refused rather than mapped.
bool is_utf8(std::string_view text);
bool has_lone_surrogate(std::u16string_view text);

} // namespace sorvane
