#include "sorvane.h"

#include "platform/platform.h"
#include "secret_bytes.h"
#include "sha256.h"
#include "text/hex_text.h"

namespace sorvane {

void TSorvane::DeriveKeyDigest(std::u16string_view key)
{
    std::string key_bytes = platform::to_8bit(key);
    WipeOnExit wipe_key(key_bytes);
    TCE_sha256 hash;
    hash.Init();
    hash.UpdateText(key_bytes);
    hash.Final(digest_.data());
}

std::u16string TSorvane::DigestText() const
{
    if (HexChecksum())
        return hex_text(digest_.data(), digest_.size());
    return platform::from_8bit(std::string_view(reinterpret_cast<const char*>(digest_.data()), digest_.size()));
}

} // namespace sorvane
