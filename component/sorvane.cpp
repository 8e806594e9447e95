#include "sorvane.h"

#include "legacy/cipher_setup.h"
#include "platform/platform.h"
#include "text/hex_text.h"

namespace sorvane {

void TSorvane::DigestOf8bitForm(std::u16string_view text) { digest_of_8bit_form(text, digest_); }

std::u16string TSorvane::DigestText() const
{
    if (HexChecksum())
        return hex_text(digest_.data(), digest_.size());
    return platform::byte_text(std::string_view(reinterpret_cast<const char*>(digest_.data()), digest_.size()));
}

} // namespace sorvane
