#include "sorvane.h"

#include "platform/platform.h"
#include "secret_bytes.h"
#include "sha256.h"
#include "text/hex_text.h"

namespace sorvane {

void TSorvane::DigestOf8bitForm(std::u16string_view text)
{
    std::string bytes = platform::to_8bit(text);
    WipeOnExit wipe_bytes(bytes);
    TCE_sha256 hash;
    hash.Init();
    hash.UpdateText(bytes);
    hash.Final(digest_.data());
}

std::u16string TSorvane::DigestText() const
{
    if (HexChecksum())
        return hex_text(digest_.data(), digest_.size());
    return platform::byte_text(std::string_view(reinterpret_cast<const char*>(digest_.data()), digest_.size()));
}

} // namespace sorvane
