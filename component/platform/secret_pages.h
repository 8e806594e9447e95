#pragma once
// Memory for the pipeline's rings, taken from the system in whole pages rather than the
// heap: it comes zeroed, so nothing clears it first, and where the system offers large
// pages it asks for them. On a virtual machine, where every fault is a trap, faulting
// in the rings a small page at a time took a third of a 64 MiB legacy encryption.
// The pages may hold plaintext: they are wiped before they go, and kept out of core
// dumps where the system allows.
#include <cstddef>
#include <cstdint>
#include <span>

namespace sorvane::platform {

class SecretPages {
public:
    // Throws std::bad_alloc when the system has no memory to give.
    explicit SecretPages(std::size_t size);
    SecretPages(const SecretPages&) = delete;
    SecretPages& operator=(const SecretPages&) = delete;
    ~SecretPages();

    std::span<std::uint8_t> bytes() const { return {start_, size_}; }

private:
    void* mapping_ = nullptr; // what the system gave, which `start_` lies within
    std::size_t mapped_size_ = 0;
    std::uint8_t* start_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace sorvane::platform
