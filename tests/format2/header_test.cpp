#include "format2_fixture.h"
#include "header.h"
#include "sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sorvane::test {
namespace {

using format2::Status;

format2::Header sample_header()
{
    format2::Header header;
    header.kdf = format2::default_kdf;
    for (std::size_t i = 0; i < header.salt.size(); ++i)
        header.salt[i] = static_cast<std::uint8_t>(0xA0 + i);
    header.nonce_prefix = {1, 2, 3, 4, 5, 6, 7};
    header.key_check.fill(0x5C);
    return header;
}

// Sets a header byte and makes the checksum fit again, as another writer would.
void set_with_checksum(format2::HeaderBytes& bytes, std::size_t at, std::uint8_t value)
{
    bytes[at] = value;
    TCE_sha256 hash;
    std::uint8_t digest[TCE_sha256::digest_size];
    hash.Init();
    hash.Update(bytes.data(), static_cast<std::uint32_t>(format2::offset::checksum));
    hash.Final(digest);
    std::copy_n(digest, format2::header_checksum_size, bytes.begin() + format2::offset::checksum);
}

TEST(Format2Header, RoundTripsThroughItsBytes)
{
    const auto header = sample_header();
    const auto bytes = format2::serialise(header);
    EXPECT_TRUE(format2::starts_with_magic(bytes));
    EXPECT_EQ(bytes[format2::offset::version], 2);
    format2::Header parsed;
    ASSERT_EQ(format2::parse(bytes, parsed), Status::ok);
    EXPECT_EQ(parsed.kdf, header.kdf);
    EXPECT_EQ(parsed.salt, header.salt);
    EXPECT_EQ(parsed.nonce_prefix, header.nonce_prefix);
    EXPECT_EQ(parsed.key_check, header.key_check);
}

// A header that is not ours is left to the legacy format; one from a newer version
// says so; a short or changed one is damaged; a valid one whose cost lies outside the
// bounds is refused before any memory is taken.
TEST(Format2Header, ParseTellsWhatIsWrong)
{
    const auto good = format2::serialise(sample_header());
    struct Case {
        const char* what;
        Bytes bytes;
        Status expected;
    };
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes bytes(good.begin(), good.end());
        bytes[at] = value;
        return bytes;
    };
    const Case cases[] = {
        {"empty", {}, Status::not_format2},
        {"seven magic bytes", Bytes(good.begin(), good.begin() + 7), Status::not_format2},
        {"other magic", changed(0, 's'), Status::not_format2},
        {"version 3", changed(format2::offset::version, 3), Status::unsupported_version},
        {"version 1", changed(format2::offset::version, 1), Status::unsupported_version},
        {"magic and version only", Bytes(good.begin(), good.begin() + 9), Status::damaged},
        {"one byte short", Bytes(good.begin(), good.end() - 1), Status::damaged},
        {"salt changed", changed(format2::offset::salt + 3, 0), Status::damaged},
        {"checksum changed", changed(format2::offset::checksum, good[format2::offset::checksum] ^ 1), Status::damaged},
    };
    for (const Case& c : cases) {
        format2::Header parsed;
        EXPECT_EQ(format2::parse(c.bytes, parsed), c.expected) << c.what;
    }
}

TEST(Format2Header, CostsOutsideTheBoundsAreRefused)
{
    struct Case {
        format2::KdfParams kdf;
        std::uint8_t kdf_id;
        bool accepted;
    };
    const Case cases[] = {
        {format2::default_kdf, format2::kdf_scrypt, true},
        {{10, 1, 1}, format2::kdf_scrypt, true}, // the floor
        {{15, 1, 1}, format2::kdf_scrypt, true}, // N < 2^(16 r), as RFC 7914 asks
        {{16, 1, 1}, format2::kdf_scrypt, false}, // N = 2^(16 r): RFC 7914 forbids it
        {{17, 1, 64}, format2::kdf_scrypt, false}, // within both ceilings, not RFC 7914
        {{18, 8, 1}, format2::kdf_scrypt, true}, // 256 MiB, the memory ceiling
        {{16, 8, 16}, format2::kdf_scrypt, true}, // 2^23, the work ceiling
        {{9, 8, 1}, format2::kdf_scrypt, false}, // N below the floor
        {{16, 0, 1}, format2::kdf_scrypt, false}, // r = 0
        {{16, 8, 0}, format2::kdf_scrypt, false}, // p = 0
        {{19, 8, 1}, format2::kdf_scrypt, false}, // 512 MiB
        {{17, 32, 1}, format2::kdf_scrypt, false}, // 512 MiB through r
        {{16, 8, 17}, format2::kdf_scrypt, false}, // work above the ceiling through p
        {{40, 1, 1}, format2::kdf_scrypt, false}, // N beyond any memory
        {format2::default_kdf, 2, false}, // an unknown key derivation
    };
    for (const Case& c : cases) {
        auto header = sample_header();
        header.kdf = c.kdf;
        auto bytes = format2::serialise(header);
        set_with_checksum(bytes, format2::offset::kdf, c.kdf_id);
        const std::string what = "log2 N " + std::to_string(c.kdf.log2_n) + ", r " + std::to_string(c.kdf.r) + ", p " +
                                 std::to_string(c.kdf.p) + ", id " + std::to_string(c.kdf_id);
        EXPECT_EQ(format2::within_bounds(c.kdf), c.accepted || c.kdf_id != format2::kdf_scrypt) << what;
        format2::Header parsed;
        EXPECT_EQ(format2::parse(bytes, parsed), c.accepted ? Status::ok : Status::parameters_refused) << what;
    }
}

} // namespace
} // namespace sorvane::test
