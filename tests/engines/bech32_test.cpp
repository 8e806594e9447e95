/*
 * Tests the Bech32 encoder and decoder. Known BIP 173 strings must either decode and re-encode to
 * their lower-case form, or be refused. A length limit applies by default and is lifted by passing
 * no_length_limit to both encode and decode. Conversion between bytes and 5-bit groups must reject
 * bad padding. encode throws invalid_argument for input that could not be decoded again.
 */
#include "bech32.h"
#include "vector_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace bech32 = sorvane::bech32;
using Bytes = std::vector<std::uint8_t>;

// The argument is taken as unsigned char because std::tolower on a negative char value is
// undefined.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(Bech32, Bip173Vectors)
{
    int valid = 0, invalid = 0;
    for (const auto& record :
         sorvane::test::read_vector_file(sorvane::test::project_vector_path("bip173_bech32.txt"))) {
        const auto hex = record.fields.find("TEXT_HEX");
        // A record gives its string either as TEXT or as hex bytes in TEXT_HEX; the hex form can
        // carry bytes that would be awkward as plain text.
        const Bytes raw = hex == record.fields.end() ? Bytes{} : record.bytes("TEXT_HEX");
        const std::string text = hex == record.fields.end() ? record.at("TEXT") : std::string(raw.begin(), raw.end());
        const auto decoded = bech32::decode(text);
        if (record.section == "VALID") {
            ASSERT_TRUE(decoded) << text;
            // Encoding gives the string back, in lower case.
            EXPECT_EQ(bech32::encode(decoded->hrp, decoded->groups), lower(text));
            ++valid;
        } else {
            EXPECT_FALSE(decoded) << text;
            ++invalid;
        }
    }
    // Both counts are fixed, so a record that vanishes from the file or lands in the wrong section
    // fails the test.
    EXPECT_EQ(valid, 7);
    EXPECT_EQ(invalid, 12);
}

// age's post-quantum recipients (1,216 bytes of key) run far past BIP 173's 90
// characters; the limit is the caller's to lift.
TEST(Bech32, LengthLimitCanBeLifted)
{
    Bytes key(1216);
    std::iota(key.begin(), key.end(), std::uint8_t{0});
    const std::string recipient = bech32::encode("age1pq", bech32::bytes_to_groups(key), bech32::no_length_limit);
    // 1216 bytes is 9728 bits, which needs 1946 groups; with the 6-character prefix, the separator
    // and a 6-character checksum the string has 1959 characters.
    ASSERT_GT(recipient.size(), 1900u);
    EXPECT_THROW((void)bech32::encode("age1pq", bech32::bytes_to_groups(key)), std::invalid_argument);
    // Decoding under the default limit refuses the string that encode produced with the limit
    // lifted.
    EXPECT_FALSE(bech32::decode(recipient));

    std::string upper = recipient;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const std::string& text : {recipient, upper}) {
        const auto decoded = bech32::decode(text, bech32::no_length_limit);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(decoded->hrp, "age1pq");
        EXPECT_EQ(bech32::groups_to_bytes(decoded->groups), key);
    }
    // Mixed case is refused, however long the limit.
    std::string mixed = recipient;
    // Upper-cases only the first prefix character, leaving the rest lower case.
    mixed[0] = 'A';
    EXPECT_FALSE(bech32::decode(mixed, bech32::no_length_limit));
}

TEST(Bech32, RegroupingBetweenBytesAndGroups)
{
    struct Case {
        Bytes groups;
        std::optional<Bytes> bytes;
    };
    const Case cases[] = {
        {{}, Bytes{}},
        {{0x1f, 0x1c}, Bytes{0xff}}, // 2 zero padding bits
        {{0x1f, 0x1d}, std::nullopt}, // padding not zero
        {{0x1f, 0x1c, 0x00}, std::nullopt}, // a whole group of padding
        {{0x1f}, std::nullopt}, // too few bits for a byte
        {{0x20, 0x00}, std::nullopt}, // not a 5-bit group
        {{0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f}, Bytes(5, 0xff)},
    };
    for (const Case& c : cases) {
        // The two optionals compare equal only when both are empty, or both hold the same bytes;
        // nullopt means the groups must be rejected.
        EXPECT_EQ(bech32::groups_to_bytes(c.groups), c.bytes) << ::testing::PrintToString(c.groups);
        if (c.bytes) {
            // The reverse conversion must give back exactly these groups. This fixes zero padding
            // and the minimal group count as the only encoding of a byte string.
            EXPECT_EQ(bech32::bytes_to_groups(*c.bytes), c.groups);
        }
    }
}

TEST(Bech32, EncodeRefusesWhatCannotBeDecoded)
{
    // An empty prefix is refused.
    EXPECT_THROW((void)bech32::encode("", Bytes{}), std::invalid_argument);
    // A prefix containing a space is refused.
    EXPECT_THROW((void)bech32::encode("a b", Bytes{}), std::invalid_argument);
    // Bytes{32} is a single group of value 32, outside the 5-bit range 0 to 31.
    EXPECT_THROW((void)bech32::encode("a", Bytes{32}), std::invalid_argument);
}

} // namespace
