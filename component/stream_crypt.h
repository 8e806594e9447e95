#pragma once
// Encryption and decryption between any reader and writer (files, pipes, memory), in
// both formats, with the result codes of the file operations. The command-line tool
// uses them for standard input and output; the Vault's file members are built on them.
#include "format2/header.h"
#include "format2/stream.h"
#include "io/file_streams.h"
#include "cipher_key.h"
#include "platform/platform.h"
#include "sorvane.h"

#include <cstdint>
#include <string_view>

namespace sorvane {

using io::Reader;
using io::Writer;

// A format-2 status as the result code a file operation returns.
std::int32_t result_of(format2::Status status);

// Each returns -4 for a key that is not usable (see CipherKey).
// The legacy format, byte for byte as TSorvane::EncryptFile writes it.
std::int32_t encrypt_legacy(const CipherKey& key, const Reader& reader, const Writer& writer);
// Format 2, from the key's bytes.
std::int32_t encrypt_format2(const CipherKey& key, const format2::KdfParams& kdf, const Reader& reader,
                             const Writer& writer);
// Either format, told by the format-2 magic. The key is checked before anything is
// written (-3); format-2 data reaches the writer only after its tag verified, and a
// failed tag ends it with -5.
std::int32_t decrypt_any(const CipherKey& key, const Reader& reader, const Writer& writer);
// A legacy stream sealed again in format 2: -3 when its key check does not match.
std::int32_t reseal_legacy(const CipherKey& key, const format2::KdfParams& kdf, const Reader& reader,
                           const Writer& writer);

} // namespace sorvane
