#include "field25519_25.h"
#include "field25519_51.h"
#include "vector_file.h"
#include "x25519.h"
#include "x25519_ladder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using sorvane::test::from_hex;
using sorvane::test::read_vector_file;
using sorvane::test::to_hex;
using Key = std::array<std::uint8_t, 32>;

Key key_of(const std::string& hex)
{
    const auto bytes = from_hex(hex);
    Key key{};
    EXPECT_EQ(bytes.size(), key.size()) << hex;
    std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
    return key;
}

// Both field forms run every vector on every machine: the 64-bit one serves x86-64
// builds, the other 32-bit ones, whose tests run only in the Win32 test machine.
template<class Field>
class X25519Field : public testing::Test {
protected:
    static std::string mult(const Key& scalar, const Key& point)
    {
        Key out{};
        sorvane::x25519::scalar_mult<Field>(out.data(), scalar.data(), point.data());
        return to_hex(out.data(), out.size());
    }
};

#if defined(__SIZEOF_INT128__)
using FieldForms = testing::Types<sorvane::x25519::Field51, sorvane::x25519::Field25>;
#else
using FieldForms = testing::Types<sorvane::x25519::Field25>;
#endif
TYPED_TEST_SUITE(X25519Field, FieldForms);

TYPED_TEST(X25519Field, Rfc7748)
{
    const Key nine{9};
    int checked = 0;
    for (const auto& record : read_vector_file(sorvane::test::project_vector_path("rfc7748_x25519.txt"))) {
        if (record.section == "SCALAR_MULT") {
            EXPECT_EQ(this->mult(key_of(record.at("SCALAR")), key_of(record.at("U"))), record.at("OUTPUT"));
        } else if (record.section == "ITERATED") {
            Key k = nine, u = nine;
            for (int i = std::stoi(record.at("ITERATIONS")); i > 0; --i) {
                const Key next = key_of(this->mult(k, u));
                u = k;
                k = next;
            }
            EXPECT_EQ(to_hex(k.data(), k.size()), record.at("RESULT")) << record.at("ITERATIONS") << " iterations";
        } else {
            const Key alice = key_of(record.at("ALICE_PRIVATE")), bob = key_of(record.at("BOB_PRIVATE"));
            EXPECT_EQ(this->mult(alice, nine), record.at("ALICE_PUBLIC"));
            EXPECT_EQ(this->mult(bob, nine), record.at("BOB_PUBLIC"));
            EXPECT_EQ(this->mult(alice, key_of(record.at("BOB_PUBLIC"))), record.at("SHARED"));
            EXPECT_EQ(this->mult(bob, key_of(record.at("ALICE_PUBLIC"))), record.at("SHARED"));
        }
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}

// Wycheproof's cases include points of small order (an all-zero result), points not
// on the curve, u-coordinates at or above p and with the top bit set: X25519 accepts
// every 32-byte string and each has one right answer.
TYPED_TEST(X25519Field, Wycheproof)
{
    const auto records = read_vector_file(sorvane::test::project_vector_path("wycheproof_x25519.txt"));
    for (const auto& record : records)
        EXPECT_EQ(this->mult(key_of(record.at("PRIVATE")), key_of(record.at("PUBLIC"))), record.at("SHARED"))
            << "tcId " << record.at("TCID");
    EXPECT_EQ(records.size(), 518u);
}

TEST(X25519, PublicKeyAndAllZeroSecret)
{
    for (const auto& record : read_vector_file(sorvane::test::project_vector_path("rfc7748_x25519.txt"))) {
        if (record.section != "DIFFIE_HELLMAN")
            continue;
        const Key alice = key_of(record.at("ALICE_PRIVATE"));
        Key public_key{}, shared{};
        sorvane::x25519::public_key(public_key.data(), alice.data());
        EXPECT_EQ(to_hex(public_key.data(), public_key.size()), record.at("ALICE_PUBLIC"));
        sorvane::x25519::scalar_mult(shared.data(), alice.data(), key_of(record.at("BOB_PUBLIC")).data());
        EXPECT_EQ(to_hex(shared.data(), shared.size()), record.at("SHARED"));
        EXPECT_FALSE(sorvane::x25519::is_all_zero(shared.data()));
    }
    // A point of order 8 (from Wycheproof) gives the all-zero secret age refuses,
    // and so does the identity point, u = 0.
    const Key low_order = key_of("e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800");
    for (const Key& point : {low_order, Key{}}) {
        Key shared{};
        sorvane::x25519::scalar_mult(shared.data(), key_of(std::string(64, '7')).data(), point.data());
        EXPECT_TRUE(sorvane::x25519::is_all_zero(shared.data()));
    }
    Key last_byte_set{};
    last_byte_set[31] = 1;
    EXPECT_FALSE(sorvane::x25519::is_all_zero(last_byte_set.data()));
}

} // namespace
