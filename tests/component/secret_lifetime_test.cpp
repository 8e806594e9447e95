// No secret stays in a component between operations: neither the key's digest (whose
// first 4 bytes are the whole AES key), nor the key check, nor a decrypted text.
#include "scratch_folder.h"
#include "sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace sorvane::test {
namespace {

const std::string key = "secret key";

Bytes digest_of(const std::string& text)
{
    std::uint8_t digest[32];
    TCE_sha256 hash;
    hash.Init();
    hash.UpdateText(text);
    hash.Final(digest);
    return Bytes(reinterpret_cast<const char*>(digest), sizeof digest);
}

class SecretLifetime : public ScratchFolder {
protected:
    // The component's own bytes, where its buffers and short strings live.
    bool object_holds(const Bytes& secret) const
    {
        const auto* begin = reinterpret_cast<const char*>(&sorvane);
        const auto* end = begin + sizeof sorvane;
        return std::search(begin, end, secret.begin(), secret.end()) != end;
    }
};

TEST_F(SecretLifetime, NothingSecretStaysAfterAnyOperation)
{
    const std::u16string wide_key(key.begin(), key.end());
    const std::u16string short_text = u"pin 4"; // short enough to live inside a string object
    write(u"plain", "file contents");
    ASSERT_EQ(sorvane.EncryptFile(wide_key, path(u"plain"), path(u"enc")), 0);
    const Bytes key_check = read(u"enc").substr(0, 32);
    const std::u16string encrypted_text = sorvane.EncryptString(wide_key, short_text);

    const std::pair<const char*, std::function<void()>> operations[] = {
        {"EncryptString", [&] { sorvane.EncryptString(wide_key, short_text); }},
        {"DecryptString", [&] { sorvane.DecryptString(wide_key, encrypted_text); }},
        {"EncryptFile", [&] { sorvane.EncryptFile(wide_key, path(u"plain"), path(u"enc")); }},
        {"DecryptFile", [&] { sorvane.DecryptFile(wide_key, path(u"enc"), path(u"back")); }},
        {"DecryptFile, wrong key", [&] { sorvane.DecryptFile(u"wrong", path(u"enc"), path(u"back")); }},
        {"StringChecksum of the key", [&] { sorvane.StringChecksum(wide_key); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        operation();
        EXPECT_FALSE(object_holds(digest_of(key)));
        EXPECT_FALSE(object_holds(key_check));
        EXPECT_FALSE(object_holds(Bytes(reinterpret_cast<const char*>(short_text.data()), short_text.size() * 2)));
    }
}

} // namespace
} // namespace sorvane::test
