/*
 * Checks HKDF-SHA256 against the RFC 5869 and Wycheproof vector files, and checks the bounds on
 * one call's output. The output length is the size of the span passed in; a request over
 * hkdf_sha256_max_bytes throws ECE_hash.
 */
#include "engine_errors.h"
#include "hkdf.h"
#include "vector_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sorvane::test::read_vector_file;
using sorvane::test::to_hex;
using Bytes = std::vector<std::uint8_t>;

// Wycheproof's invalid cases ask for more than 255 blocks of output.
TEST(HkdfSha256, Rfc5869AndWycheproof)
{
    // The two files name the length field differently and hold known numbers of records.
    struct Source {
        const char* file;
        const char* length;
        std::size_t count;
    };
    for (const Source& source :
         {Source{"rfc5869_hkdf_sha256.txt", "L", 3}, Source{"wycheproof_hkdf_sha256.txt", "SIZE", 86}}) {
        const auto records = read_vector_file(sorvane::test::project_vector_path(source.file));
        EXPECT_EQ(records.size(), source.count) << source.file;
        for (const auto& record : records) {
            Bytes derived(std::stoul(record.at(source.length)));
            const auto derive = [&] {
                sorvane::hkdf_sha256(record.bytes("IKM"), record.bytes("SALT"), record.bytes("INFO"), derived);
            };
            // Only records with a RESULT field can be invalid; records without one must derive the
            // OKM.
            if (record.fields.contains("RESULT") && record.at("RESULT") == "invalid") {
                EXPECT_THROW(derive(), ECE_hash) << source.file << " tcId " << record.at("TCID");
                continue;
            }
            derive();
            EXPECT_EQ(to_hex(derived), record.at("OKM")) << source.file << " " << record.at("IKM").substr(0, 8);
        }
    }
}

TEST(HkdfSha256, LengthBounds)
{
    // One byte past the maximum throws; the maximum itself and zero bytes are accepted.
    Bytes derived(sorvane::hkdf_sha256_max_bytes + 1);
    EXPECT_THROW(sorvane::hkdf_sha256({}, {}, {}, derived), ECE_hash);
    EXPECT_NO_THROW(sorvane::hkdf_sha256({}, {}, {}, std::span(derived).first(sorvane::hkdf_sha256_max_bytes)));
    EXPECT_NO_THROW(sorvane::hkdf_sha256({}, {}, {}, std::span(derived).first(0)));
}

} // namespace
