// Every vector of age's testkit (tests/vectors/age-testkit/README.md) but those of the
// hybrid post-quantum recipient type: each must end as it expects, and what a
// successful or payload-failing file releases must hash to its "payload".
#include "age_fixture.h"
#include "sha256.h"
#include "vector_file.h"
#include "zlib_inflate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace sorvane::test {
namespace {

// The folder's vectors, minus the README; there are 124 of them.
constexpr std::size_t testkit_size = 124;

// Every vector is read from this folder, so it is the one place the testkit's location is decided.
std::string testkit_folder() { return project_vector_path("age-testkit"); }

// Collects the folder's file names except the README; each name becomes both a test parameter and
// that test's name.
std::vector<std::string> vector_names()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(testkit_folder())) {
        const std::string name = entry.path().filename().string();
        if (name != "README.md")
            names.push_back(name);
    }
    // Directory iteration has no set order, so sorting keeps the list of tests and their order the
    // same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// The header may repeat a field, as "identity" does, so fields is a multimap; file holds the age
// bytes that follow the header.
struct TestkitVector {
    std::multimap<std::string, std::string> fields;
    std::vector<std::uint8_t> file;

    // An absent field reads as an empty string, the same as a field given with an empty value.
    std::string field(const std::string& name) const
    {
        const auto found = fields.find(name);
        return found == fields.end() ? std::string() : found->second;
    }
};

// A textual header of "name: value" lines, an empty line, then the age file.
TestkitVector load(const std::string& name)
{
    std::ifstream in(testkit_folder() + "/" + name, std::ios::binary);
    const std::vector<std::uint8_t> all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string_view text(reinterpret_cast<const char*>(all.data()), all.size());
    // The first empty line ends the header, so "\n\n" inside the age file after it is never
    // mistaken for the end.
    const std::size_t blank = text.find("\n\n");
    if (blank == std::string_view::npos)
        throw std::runtime_error(name + ": no empty line after the header");
    TestkitVector vector;
    // The header keeps its last newline, so every line, the last one included, ends in '\n'; the
    // loop then removes each line plus that newline until nothing is left.
    std::string_view header = text.substr(0, blank + 1);
    while (!header.empty()) {
        const std::string_view line = header.substr(0, header.find('\n'));
        header.remove_prefix(line.size() + 1);
        // For "expect: success", colon is 6, giving the name "expect" and the value "success".
        const std::size_t colon = line.find(": ");
        vector.fields.emplace(std::string(line.substr(0, colon)), std::string(line.substr(colon + 2)));
    }
    // The file starts after both newlines of the empty line, hence blank + 2.
    vector.file.assign(all.begin() + static_cast<std::ptrdiff_t>(blank + 2), all.end());
    if (vector.field("compressed") == "zlib")
        vector.file = zlib_inflate(vector.file);
    return vector;
}

std::string sha256_hex(const std::vector<std::uint8_t>& bytes)
{
    TCE_sha256 hash;
    hash.Init();
    // Update takes a 32-bit length, so the bytes go in 1 MiB pieces: 2.5 MiB is hashed as 1 MiB, 1
    // MiB and 0.5 MiB, and an empty input is the hash of nothing.
    for (std::size_t at = 0; at < bytes.size(); at += 1u << 20) {
        const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1u << 20);
        hash.Update(bytes.data() + at, static_cast<std::uint32_t>(n));
    }
    std::uint8_t digest[TCE_sha256::digest_size];
    hash.Final(digest);
    return to_hex(digest, sizeof digest);
}

class Testkit : public ::testing::TestWithParam<std::string> {};

// ValuesIn runs only the vectors it finds, so this count is what catches a vector missing from the
// folder.
TEST(TestkitFolder, HoldsEveryVector) { EXPECT_EQ(vector_names().size(), testkit_size) << "in " << testkit_folder(); }

TEST_P(Testkit, EndsAsExpected)
{
    const TestkitVector vector = load(GetParam());
    std::vector<age::Identity> identities;
    for (auto [at, end] = vector.fields.equal_range("identity"); at != end; ++at) {
        auto identity = age::Identity::parse(at->second);
        // A vector whose identity does not parse fails here rather than being decrypted with fewer
        // keys.
        ASSERT_TRUE(identity) << at->second;
        identities.push_back(std::move(*identity));
    }
    const std::string passphrase = vector.field("passphrase");
    age::Keys keys{identities, std::nullopt};
    // The passphrase is set whenever the field exists, so an empty passphrase field gives an empty
    // passphrase, not none.
    if (vector.fields.count("passphrase"))
        keys.passphrase = bytes_of(passphrase);

    const Released released = decrypt_bytes(keys, vector.file);
    const std::string expect = vector.field("expect");
    // Both outcomes release bytes, so both are checked against the payload hash; only the expected
    // status differs.
    if (expect == "success" || expect == "payload failure") {
        EXPECT_EQ(released.status, expect == "success" ? age::Status::ok : age::Status::damaged)
            << age::status_text(released.status);
        EXPECT_EQ(sha256_hex(released.bytes), vector.field("payload"));
        return;
    }
    if (expect == "no match") {
        EXPECT_EQ(released.status, age::Status::no_match) << age::status_text(released.status);
    } else {
        // Any other expect value stops the test, so an unknown outcome is never counted as a
        // refusal.
        ASSERT_TRUE(expect == "HMAC failure" || expect == "header failure" || expect == "armor failure") << expect;
        // A start that is not age's is damaged to an age reader too: the caller may still
        // try its other formats, which refuse it in their turn.
        const bool refused = released.status == age::Status::damaged ||
                             (expect != "HMAC failure" && released.status == age::Status::not_age);
        EXPECT_TRUE(refused) << age::status_text(released.status);
    }
    // Reached only for the outcomes that must not release anything, because the success and
    // payload-failure branch has already returned.
    EXPECT_TRUE(released.bytes.empty()) << "released before the header was verified";
}

INSTANTIATE_TEST_SUITE_P(AgeTestkit, Testkit, ::testing::ValuesIn(vector_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace sorvane::test
