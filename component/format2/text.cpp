/*
 * Wraps the buffer forms of format 2 in base64. Encryption encodes the sealed bytes. Decryption
 * first checks that the first twelve characters decode to the magic, then decodes the whole text
 * and opens it.
 */
#include "text.h"

#include "base64.h"
#include "secure_zero.h"
#include "stream.h"

namespace sorvane::format2 {
namespace {

// Twelve characters decode to nine bytes, which hold the whole magic.
constexpr std::size_t recognised_prefix = 12;

} // namespace

Status encrypt_text(std::span<const std::uint8_t> key, const KdfParams& kdf, std::span<const std::uint8_t> plain,
                    std::string& text)
{
    text.clear();
    std::vector<std::uint8_t> sealed;
    const Status status = encrypt_buffer(key, kdf, plain, sealed);
    if (status == Status::ok)
        text = encode_base64(sealed);
    return status;
}

bool looks_like_format2_text(std::string_view text)
{
    std::vector<std::uint8_t> start;
    // Decoding only the prefix keeps a long legacy text from being decoded in full just to be
    // refused.
    return text.size() >= recognised_prefix && decode_base64(text.substr(0, recognised_prefix), start) &&
           starts_with_magic(start);
}

Status decrypt_text(std::span<const std::uint8_t> key, std::string_view text, std::vector<std::uint8_t>& plain,
                    std::span<const std::uint8_t> earlier_key)
{
    // Wiped and cleared before anything can fail, so every early return leaves plain empty.
    secure_zero(plain.data(), plain.size());
    plain.clear();
    if (!looks_like_format2_text(text))
        return Status::not_format2;
    std::vector<std::uint8_t> sealed;
    if (!decode_base64(text, sealed))
        return Status::damaged;
    return decrypt_buffer(key, sealed, plain, earlier_key);
}

} // namespace sorvane::format2
