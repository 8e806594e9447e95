#pragma once
#include "secure_zero.h"
#include "text/utf.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sorvane {

// The UTF-8 bytes of a key or text, wiped when they go.
class Utf8Secret {
public:
    explicit Utf8Secret(std::u16string_view text) : bytes_(utf16_to_utf8(text)) {}
    Utf8Secret(const Utf8Secret&) = delete;
    Utf8Secret& operator=(const Utf8Secret&) = delete;
    ~Utf8Secret() { secure_zero(bytes_.data(), bytes_.size()); }

    std::span<const std::uint8_t> bytes() const
    {
        return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
    }

private:
    std::string bytes_;
};

} // namespace sorvane
