#pragma once
// Format-2 strings: the whole encrypted form of the text's bytes, written as
// base64 (printable ASCII, see base64.h). Such a text starts "U09SVkFORR".
#include "header.h"
#include "status.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::format2 {

// On any status but ok, `text` is left empty.
Status encrypt_text(std::span<const std::uint8_t> key, const KdfParams& kdf, std::span<const std::uint8_t> plain,
                    std::string& text);

// not_format2 for a text that does not start like a format-2 text (it may be a
// legacy one); damaged for one that does but is not valid base64. On any status but
// ok, `plain` is left empty.
// `earlier_key` as for decrypt.
Status decrypt_text(std::span<const std::uint8_t> key, std::string_view text, std::vector<std::uint8_t>& plain,
                    std::span<const std::uint8_t> earlier_key = {});

// True when the text starts with the base64 form of the format-2 magic.
bool looks_like_format2_text(std::string_view text);

} // namespace sorvane::format2
