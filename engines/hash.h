#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The interface and lifecycle of every message digest: Init, feed, Final.
class TCE_hash {
public:
    TCE_hash() = default;
    TCE_hash(const TCE_hash&) = delete;
    TCE_hash& operator=(const TCE_hash&) = delete;
    virtual ~TCE_hash() = default;

    virtual std::int32_t Id() const { return -1; }
    virtual std::string Algorithm() const { return {}; }
    virtual std::int32_t HashSize() const { return -1; }
    // Identification is fixed per class; writes are accepted and ignored.
    void SetId(std::int32_t) {}
    void SetAlgorithm(std::string_view) {}
    void SetHashSize(std::int32_t) {}

    virtual void Init() {}
    virtual void Final(std::uint8_t* /*digest*/) {}
    virtual void Scrub() {}
    virtual void Update(const void* /*buffer*/, std::uint32_t /*size*/) {}

    // The text's bytes exactly as stored: no terminator, no conversion.
    void UpdateText(std::string_view text);

    bool Initialised() const { return initialised_; }

protected:
    bool initialised_ = false;
};
