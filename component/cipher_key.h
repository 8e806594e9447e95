#pragma once
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sorvane {

// A key in the forms the two formats take. The legacy format takes its text, in the
// text's 8-bit code-page form. Format 2 takes bytes: the UTF-8 of a key that came as
// text (COM, Windows), or exactly the bytes of one that came as bytes (a key file, a
// POSIX environment or terminal), so that distinct binary keys stay distinct. Every
// form is wiped when the key goes.
class CipherKey {
public:
    // From text. A lone surrogate has no UTF-8, so such a key is not usable.
    template<class Text>
    requires std::convertible_to<const Text&, std::u16string_view> CipherKey(const Text& text)
        : CipherKey(std::u16string_view(text), nullptr)
    {
    }
    // From bytes; its text, for the legacy format, is their UTF-8 reading, each
    // malformed byte as U+FFFD.
    static CipherKey from_bytes(std::string_view bytes) { return CipherKey(std::u16string_view(), &bytes); }

    CipherKey(const CipherKey&) = delete;
    CipherKey& operator=(const CipherKey&) = delete;
    ~CipherKey();

    // Empty, or text with a lone surrogate: either way no key (-4).
    bool usable() const { return !text_.empty() && usable_; }
    std::u16string_view text() const { return text_; }
    std::span<const std::uint8_t> bytes() const { return as_bytes(bytes_); }
    // Bytes that are not UTF-8 were once taken as their UTF-8 reading (each malformed
    // byte as U+FFFD): those bytes, tried when the exact ones fail a file's key check so
    // that such files still open; empty for a key that is UTF-8.
    std::span<const std::uint8_t> earlier_bytes() const { return as_bytes(earlier_bytes_); }

private:
    CipherKey(std::u16string_view text, const std::string_view* bytes);
    static std::span<const std::uint8_t> as_bytes(const std::string& bytes)
    {
        return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    }

    std::u16string text_;
    std::string bytes_;
    std::string earlier_bytes_;
    bool usable_ = true;
};

} // namespace sorvane
