// Known answers written by format2_model.py, an independent model of the format.
#include "crypto_path_fixture.h"
#include "format2_fixture.h"
#include "sha256.h"
#include "vector_file.h"

#include <gtest/gtest.h>

namespace sorvane::test {
namespace {

using format2::Status;

// Copies a decoded vector field into a fixed-size array. A length mismatch is reported as a test
// failure, but the copy still goes on: at most N bytes are copied, and any remainder stays zero,
// so a short field never reads past its end.
template<std::size_t N>
std::array<std::uint8_t, N> fixed(const Bytes& bytes)
{
    std::array<std::uint8_t, N> out{};
    EXPECT_EQ(bytes.size(), N);
    std::copy_n(bytes.begin(), std::min(N, bytes.size()), out.begin());
    return out;
}

// Hashes the whole buffer in one Update call. This serves records that give only the sealed length
// and digest instead of the full sealed hex.
std::string sha256_hex(const Bytes& data)
{
    TCE_sha256 hash;
    std::uint8_t digest[TCE_sha256::digest_size];
    hash.Init();
    hash.Update(data.data(), static_cast<std::uint32_t>(data.size()));
    hash.Final(digest);
    return to_hex(digest, sizeof digest);
}

class Format2KnownAnswers : public OnEachCryptoPath {};
SORVANE_ON_EACH_CRYPTO_PATH(Format2KnownAnswers);

TEST_P(Format2KnownAnswers, EncryptAndDecryptAsTheModelDoes)
{
    int checked = 0;
    for (const auto& record : read_vector_file(project_vector_path("format2_vectors.txt"))) {
        const Bytes key = record.bytes("KEY");
        const std::size_t length = std::stoul(record.at("PLAINTEXT_LENGTH"));
        // Records without PLAINTEXT give only a length. The bytes are then generated as i % 251:
        // byte 250 is 250, byte 251 is 0 and byte 252 is 1. This keeps long inputs out of the
        // vector file.
        Bytes plain = record.fields.contains("PLAINTEXT") ? record.bytes("PLAINTEXT") : Bytes(length);
        if (!record.fields.contains("PLAINTEXT"))
            for (std::size_t i = 0; i < length; ++i)
                plain[i] = static_cast<std::uint8_t>(i % 251);
        // The KdfParams fields are taken from LOG2_N, R and P in that order. Each is parsed as
        // unsigned long and narrowed to a byte.
        const format2::KdfParams kdf{static_cast<std::uint8_t>(std::stoul(record.at("LOG2_N"))),
                                     static_cast<std::uint8_t>(std::stoul(record.at("R"))),
                                     static_cast<std::uint8_t>(std::stoul(record.at("P")))};
        const std::string where = "key " + record.at("KEY") + ", " + std::to_string(length) + " bytes";

        Bytes sealed;
        // The salt and nonce prefix come from the record rather than being drawn fresh. This makes
        // the sealed output fixed, so it can be compared with the model's answer.
        ASSERT_EQ(format2::encrypt_with(key, kdf, fixed<format2::salt_size>(record.bytes("SALT")),
                                        fixed<format2::nonce_prefix_size>(record.bytes("NONCE_PREFIX")),
                                        io::memory_reader(plain),
                                        [&](std::span<const std::uint8_t> data) {
                                            sealed.insert(sealed.end(), data.begin(), data.end());
                                            return true;
                                        }),
                  Status::ok)
            << where;
        // A record carries either the full sealed hex or its length plus SHA-256 digest.
        if (record.fields.contains("SEALED")) {
            EXPECT_EQ(to_hex(sealed), record.at("SEALED")) << where;
        } else {
            EXPECT_EQ(sealed.size(), std::stoul(record.at("SEALED_LENGTH"))) << where;
            EXPECT_EQ(sha256_hex(sealed), record.at("SEALED_SHA256")) << where;
        }
        Bytes opened;
        ASSERT_EQ(format2::decrypt_buffer(key, sealed, opened), Status::ok) << where;
        EXPECT_EQ(opened, plain) << where;
        ++checked;
    }
    // Exactly five records are expected. An empty or shortened vector file would otherwise pass
    // with fewer checks.
    EXPECT_EQ(checked, 5);
}

} // namespace
} // namespace sorvane::test
