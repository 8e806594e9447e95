/*
 * Tests key derivation on the crypto path under test: HMAC-SHA256 against RFC 4231,
 * PBKDF2-HMAC-SHA256 and scrypt against RFC 7914, and the checks scrypt applies to its parameters.
 * Vector records are read by field name, and records without the expected key field are skipped.
 * Passwords and salts are ASCII text turned into bytes.
 */
#include "crypto_path_fixture.h"
#include "engine_errors.h"
#include "hmac_sha256.h"
#include "kdf.h"
#include "vector_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sorvane::test::to_hex;
using Bytes = std::vector<std::uint8_t>;

// The characters of text as bytes, with no terminator.
Bytes ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

class Kdf : public sorvane::test::OnEachCryptoPath {};
SORVANE_ON_EACH_CRYPTO_PATH(Kdf);

// RFC 4231 test cases 1 to 4, 6 and 7 (keys longer than a block are hashed first).
TEST_P(Kdf, HmacSha256Rfc4231)
{
    int checked = 0;
    for (const auto& record :
         sorvane::test::read_vector_file(sorvane::test::cavp_vector_path("HMAC/rfc-4231-sha256.txt"))) {
        // Only records with a Key are test cases.
        if (!record.fields.contains("Key"))
            continue;
        TCE_hmac_sha256 mac;
        mac.Init(record.bytes("Key"));
        const Bytes message = record.bytes("Msg");
        // Fed in two pieces, then again whole under the same key.
        for (const std::size_t split : {message.size() / 3, std::size_t{0}}) {
            mac.Update(std::span(message).first(split));
            mac.Update(std::span(message).subspan(split));
            Bytes out(TCE_hmac_sha256::mac_size);
            mac.Final(out.data());
            EXPECT_EQ(to_hex(out), record.at("MD")) << "key " << record.at("Key").substr(0, 16) << ", split " << split;
        }
        ++checked;
    }
    // Six RFC 4231 cases are expected in the file.
    EXPECT_EQ(checked, 6);
}

TEST_P(Kdf, Pbkdf2HmacSha256Rfc7914)
{
    for (const auto& record :
         sorvane::test::read_vector_file(sorvane::test::project_vector_path("rfc7914_pbkdf2_sha256.txt"))) {
        Bytes derived(record.bytes("DERIVED_KEY").size());
        sorvane::pbkdf2_hmac_sha256(ascii(record.at("PASSWORD")), ascii(record.at("SALT")),
                                    static_cast<std::uint32_t>(std::stoul(record.at("C"))), derived);
        EXPECT_EQ(to_hex(derived), record.at("DERIVED_KEY")) << record.at("PASSWORD");
    }
    Bytes derived(32);
    // Zero iterations are refused.
    EXPECT_THROW(sorvane::pbkdf2_hmac_sha256(ascii("p"), ascii("s"), 0, derived), ECE_hash);
}

// RFC 7914 section 12, as shipped by python3-cryptography-vectors. The last vector
// (N = 2^20, 1 GiB) is left out: the test suites stay within the format's defaults.
TEST_P(Kdf, ScryptRfc7914)
{
    int checked = 0;
    for (const auto& record : sorvane::test::read_vector_file(sorvane::test::cavp_vector_path("KDF/scrypt.txt"))) {
        const sorvane::ScryptCost cost{std::stoull(record.at("N")),
                                       static_cast<std::uint32_t>(std::stoul(record.at("r"))),
                                       static_cast<std::uint32_t>(std::stoul(record.at("p")))};
        // Vectors needing more than 64 MiB of scrypt memory are skipped; three are expected to
        // remain.
        if (sorvane::scrypt_memory_bytes(cost) > (std::uint64_t{64} << 20))
            continue;
        Bytes derived(std::stoul(record.at("LENGTH")));
        sorvane::scrypt(ascii(record.at("PASSWORD")), ascii(record.at("SALT")), cost, derived);
        EXPECT_EQ(to_hex(derived), record.at("DERIVED_KEY")) << "COUNT " << record.at("COUNT");
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST(ScryptCost, ParametersOutsideRfc7914AreRefused)
{
    struct Case {
        const char* what;
        sorvane::ScryptCost cost;
        std::size_t length;
    };
    // Each case breaks a single parameter or asks for no output; all must throw ECE_hash.
    const Case cases[] = {
        {"N = 0", {0, 1, 1}, 32},
        {"N = 1", {1, 1, 1}, 32},
        {"N not a power of two", {24, 1, 1}, 32},
        {"N = 2^16 with r = 1", {1u << 16, 1, 1}, 32},
        {"r = 0", {16, 0, 1}, 32},
        {"p = 0", {16, 1, 0}, 32},
        {"r p = 2^30", {16, 1u << 15, 1u << 15}, 32},
        {"no output", {16, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        Bytes derived(c.length);
        EXPECT_THROW(sorvane::scrypt(ascii("p"), ascii("s"), c.cost, derived), ECE_hash) << c.what;
    }
    // The memory is 128 r (N + 1) bytes; for N = 2^16 and r = 8 that is 1024 × 65537 = 67,109,888
    // bytes.
    EXPECT_EQ(sorvane::scrypt_memory_bytes({1u << 16, 8, 1}), 128u * 8 * ((1u << 16) + 1));
}

} // namespace
