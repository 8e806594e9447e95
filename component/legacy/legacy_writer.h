#pragma once
// The legacy format, written: the 32-byte key check (the key's digest, CBC-encrypted
// from the initial vector), then the body, CBC-encrypted as one chain that starts again
// at the initial vector, nothing padded: exactly 32 + L bytes. LegacyReader reads it.
#include "io/stream.h"

#include <cstdint>
#include <string_view>

namespace sorvane::legacy {

// From `reader` to `writer`, with the key's 8-bit form (which must not be empty): 0,
// -1 when reading failed, -2 when writing failed.
std::int32_t encrypt(std::u16string_view key, const io::Reader& reader, const io::Writer& writer);

} // namespace sorvane::legacy
