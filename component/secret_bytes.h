#pragma once
#include "secure_zero.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvane {

// A byte buffer that may hold keys or plaintext; zeroed before its memory is released.
class SecretBytes {
public:
    explicit SecretBytes(std::size_t size) : bytes_(size, 0) {}
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes() { secure_zero(bytes_.data(), bytes_.size()); }

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Zeroes a string's characters when the scope ends, however it ends.
template<class Char>
class WipeOnExit {
public:
    explicit WipeOnExit(std::basic_string<Char>& text) : text_(text) {}
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;
    ~WipeOnExit() { secure_zero(text_.data(), text_.size() * sizeof(Char)); }

private:
    std::basic_string<Char>& text_;
};

// Zeroes a fixed buffer (the digest buffer, say) when the scope ends.
class ZeroOnExit {
public:
    ZeroOnExit(void* data, std::size_t size) : data_(data), size_(size) {}
    ZeroOnExit(const ZeroOnExit&) = delete;
    ZeroOnExit& operator=(const ZeroOnExit&) = delete;
    ~ZeroOnExit() { secure_zero(data_, size_); }

private:
    void* data_;
    std::size_t size_;
};

} // namespace sorvane
