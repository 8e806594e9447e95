// Our own files read back, the keys that open them and those that do not, and the
// bounds of the passphrase's work factor.
#include "age_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sorvane::test {
namespace {

// One payload chunk of 64 KiB; the sizes tested below sit around its boundaries.
constexpr std::size_t chunk = 64 * 1024;
// Low, so the round trips stay quick; the bounds have tests of their own.
constexpr int quick_work_factor = 10;

// Fresh identities with their recipients at the same indices, so recipients[i] is opened by
// identities[i].
struct Recipients {
    std::vector<age::Identity> identities;
    std::vector<age::Recipient> recipients;

    explicit Recipients(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            identities.push_back(*age::Identity::generate());
            recipients.push_back(identities.back().recipient());
        }
    }
};

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(AgeRoundTrip, EverySizeArmoredOrNotWithRecipientsAndPassphrase)
{
    const Recipients three(3);
    // Empty, one byte, one short of a chunk, exactly a chunk, one past a chunk, and a size that
    // ends part way into a third chunk.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, chunk - 1, chunk, chunk + 1, 3 * chunk - 100}) {
        for (const bool armor : {false, true}) {
            SCOPED_TRACE("size " + std::to_string(size) + (armor ? ", armored" : ", binary"));
            const auto plain = pattern(size);
            const auto to_recipients = encrypt_to_bytes(three.recipients, {armor}, plain);
            // Each recipient opens the file alone.
            for (std::size_t i = 0; i < three.identities.size(); ++i) {
                // Keys built from a one-element span over this identity alone, with no passphrase.
                const Released opened =
                    decrypt_bytes({std::span(&three.identities[i], 1), std::nullopt}, to_recipients);
                EXPECT_EQ(opened.status, age::Status::ok);
                EXPECT_EQ(opened.bytes, plain);
            }
            const auto with_passphrase =
                encrypt_with_passphrase_bytes("correct horse", {armor}, plain, quick_work_factor);
            // No identities, only the passphrase.
            const Released opened = decrypt_bytes({{}, bytes_of("correct horse")}, with_passphrase);
            EXPECT_EQ(opened.status, age::Status::ok);
            EXPECT_EQ(opened.bytes, plain);
            for (const auto* sealed : {&to_recipients, &with_passphrase})
                EXPECT_EQ(age::is_age_start(std::span(*sealed).first(std::min(sealed->size(), age::start_size))), true);
        }
    }
}

TEST(AgeRoundTrip, WritesTheFormsAgeWrites)
{
    const Recipients one(1);
    const std::string binary = text_of(encrypt_to_bytes(one.recipients, {false}, pattern(100)));
    // The version line and an X25519 stanza open a binary file; the armored form sits between the
    // BEGIN and END lines and ends with a line break.
    EXPECT_TRUE(binary.starts_with("age-encryption.org/v1\n-> X25519 "));
    const std::string armored = text_of(encrypt_to_bytes(one.recipients, {true}, pattern(1000)));
    EXPECT_TRUE(armored.starts_with("-----BEGIN AGE ENCRYPTED FILE-----\n"));
    EXPECT_TRUE(armored.ends_with("\n-----END AGE ENCRYPTED FILE-----\n"));
    const std::string scrypt = text_of(encrypt_with_passphrase_bytes("pass", {false}, pattern(1), quick_work_factor));
    EXPECT_NE(scrypt.find("\n-> scrypt "), std::string::npos);
    // The scrypt stanza ends with the work factor that was passed in, 10.
    EXPECT_NE(scrypt.find(" 10\n"), std::string::npos);
}

// What the command-line tool writes: age's default work factor, at the memory ceiling.
TEST(AgeRoundTrip, DefaultWorkFactorIsEighteenAndReadsBack)
{
    const auto plain = pattern(1000);
    std::vector<std::uint8_t> sealed;
    // No work factor argument is given, so the default is written, and the header must carry 18.
    ASSERT_EQ(age::encrypt_with_passphrase(bytes_of("pass"), {}, io::memory_reader(plain),
                                           [&](std::span<const std::uint8_t> data) {
                                               sealed.insert(sealed.end(), data.begin(), data.end());
                                               return true;
                                           }),
              age::Status::ok);
    EXPECT_NE(text_of(sealed).find(" 18\n"), std::string::npos);
    const Released opened = decrypt_bytes({{}, bytes_of("pass")}, sealed);
    EXPECT_EQ(opened.status, age::Status::ok);
    EXPECT_EQ(opened.bytes, plain);
}

TEST(AgeRoundTrip, WrongKeysFindNoMatch)
{
    const Recipients two(2);
    const Recipients stranger(1);
    const auto plain = pattern(5000);
    const auto to_recipients = encrypt_to_bytes(two.recipients, {false}, plain);
    const auto with_passphrase = encrypt_with_passphrase_bytes("right", {true}, plain, quick_work_factor);
    struct Case {
        const char* what;
        const std::vector<std::uint8_t>* sealed;
        age::Keys keys;
    };
    // Each case pairs a file with keys that cannot open it; every one must give no_match and
    // release nothing.
    const Case cases[] = {
        {"a stranger's identity", &to_recipients, {stranger.identities, std::nullopt}},
        {"a passphrase for recipients", &to_recipients, {{}, bytes_of("right")}},
        {"no key at all", &to_recipients, {{}, std::nullopt}},
        {"a wrong passphrase", &with_passphrase, {{}, bytes_of("wrong")}},
        {"an identity for a passphrase", &with_passphrase, {two.identities, std::nullopt}},
    };
    for (const Case& c : cases) {
        const Released opened = decrypt_bytes(c.keys, *c.sealed);
        EXPECT_EQ(opened.status, age::Status::no_match) << c.what;
        EXPECT_TRUE(opened.bytes.empty()) << c.what;
    }
    // Among several identities, the one that matches is found.
    std::vector<age::Identity> mixed;
    mixed.push_back(*age::Identity::generate());
    // A non-matching identity comes first, and the matching one is rebuilt from its text, so
    // decryption must try past the first and accept a parsed identity.
    mixed.push_back(*age::Identity::parse(two.identities[1].text()));
    EXPECT_EQ(decrypt_bytes({mixed, std::nullopt}, to_recipients).bytes, plain);
}

// The header of a passphrase file with another work factor: unwrapping stops at it,
// before the MAC could tell.
std::vector<std::uint8_t> with_work_factor(std::vector<std::uint8_t> sealed, const std::string& work_factor)
{
    std::string text = text_of(sealed);
    // The first " 10\n" is the work factor that closes the scrypt stanza. The two digits after the
    // space are replaced, so "010" makes the header one character longer and "0" makes it one
    // shorter.
    const std::size_t at = text.find(" 10\n");
    text.replace(at + 1, 2, work_factor);
    return {text.begin(), text.end()};
}

TEST(AgeRoundTrip, WorkFactorBounds)
{
    const auto sealed = encrypt_with_passphrase_bytes("pass", {false}, pattern(10), quick_work_factor);
    struct Case {
        std::string work_factor;
        age::Status status;
    };
    // Factors 19 to 22 are read as sound but too costly. Factors of 23 and above, zero, and a
    // leading zero are damaged, even when the leading-zero form spells 10.
    const Case cases[] = {
        {"19", age::Status::out_of_memory}, // above the 256 MiB ceiling
        {"22", age::Status::out_of_memory}, {"23", age::Status::damaged}, // beyond any sound file
        {"99", age::Status::damaged},       {"0", age::Status::damaged},  {"010", age::Status::damaged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decrypt_bytes({{}, bytes_of("pass")}, with_work_factor(sealed, c.work_factor)).status, c.status)
            << c.work_factor;
}

TEST(AgeRoundTrip, EncryptionRefusesWhatNoOneCouldOpen)
{
    std::vector<std::uint8_t> out;
    const io::Writer keep = [&](std::span<const std::uint8_t> data) {
        out.insert(out.end(), data.begin(), data.end());
        return true;
    };
    const auto plain = pattern(10);
    // Work factors 0 and 19 are both refused before any output.
    for (const int refused : {0, 19})
        EXPECT_EQ(age::encrypt_with_passphrase(bytes_of("pass"), {}, io::memory_reader(plain), keep, refused),
                  age::Status::parameters_refused)
            << refused;
    // An empty recipient list is refused.
    EXPECT_EQ(age::encrypt_to({}, {}, io::memory_reader(plain), keep), age::Status::parameters_refused);
    // A point of small order (here zero) shares an all-zero secret with anyone.
    const std::vector<age::Recipient> small_order{(*age::Identity::generate()).recipient(),
                                                  age::Recipient(std::array<std::uint8_t, age::key_size>{})};
    // A valid recipient listed first does not save a list that also holds the small-order point.
    EXPECT_EQ(age::encrypt_to(small_order, {}, io::memory_reader(plain), keep), age::Status::parameters_refused);
    // out is shared by every call above, so an empty out shows that none of them wrote a byte.
    EXPECT_TRUE(out.empty());
}

TEST(AgeRoundTrip, TruncatedOrExtendedFilesAreDamaged)
{
    const Recipients one(1);
    const auto plain = pattern(2 * chunk);
    const auto sealed = encrypt_to_bytes(one.recipients, {false}, plain);
    // The MAC line: "--- ", 43 characters and LF.
    const std::size_t header = text_of(sealed).find("\n---") + 1 + 48;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        std::size_t released; // verified chunks before the fault
    };
    std::vector<Case> cases;
    // With 2 * chunk of plain text the last chunk is full; dropping its final byte still lets the
    // first chunk verify and be released.
    cases.push_back({"cut in the last chunk", {sealed.begin(), sealed.end() - 1}, chunk});
    // Ends right after the first sealed chunk, which verifies, but the final chunk never comes.
    cases.push_back({"cut after the first chunk",
                     {sealed.begin(), sealed.begin() + static_cast<std::ptrdiff_t>(header + 16 + chunk + 16)},
                     chunk});
    // Half a nonce, so nothing can be released.
    cases.push_back(
        {"cut in the nonce", {sealed.begin(), sealed.begin() + static_cast<std::ptrdiff_t>(header + 8)}, 0});
    // Both chunks verify and are released; the trailing byte then makes the file damaged.
    cases.push_back({"a byte after the end", sealed, 2 * chunk});
    cases.back().file.push_back(0);
    for (const Case& c : cases) {
        const Released opened = decrypt_bytes({one.identities, std::nullopt}, c.file);
        EXPECT_EQ(opened.status, age::Status::damaged) << c.what;
        EXPECT_EQ(opened.bytes.size(), c.released) << c.what;
        // Whatever was released must be a prefix of the plain text.
        EXPECT_TRUE(std::equal(opened.bytes.begin(), opened.bytes.end(), plain.begin())) << c.what;
    }
}

TEST(AgeRoundTrip, FailedInputOrOutputIsReportedAsSuch)
{
    const Recipients one(1);
    const auto plain = pattern(3 * chunk);
    const auto sealed = encrypt_to_bytes(one.recipients, {true}, plain);
    const age::Keys keys{one.identities, std::nullopt};
    // Builds a reader that hands out at most limit bytes in all and then reports failure with
    // nullopt instead of an end of input.
    const auto failing_after = [](std::span<const std::uint8_t> bytes, std::size_t limit) {
        return [reader = io::memory_reader(bytes), given = std::size_t{0},
                limit](std::span<std::uint8_t> buffer) mutable -> std::optional<std::size_t> {
            if (given >= limit)
                return std::nullopt;
            const auto got = reader(buffer.first(std::min(buffer.size(), limit - given)));
            given += got.value_or(0);
            return got;
        };
    };
    const auto refusing = [](std::span<const std::uint8_t>) { return false; };
    // When the input fails at 10 bytes, at 300 bytes or half way through, decryption reports
    // read_failed, not damaged.
    for (const std::size_t limit : {std::size_t{10}, std::size_t{300}, sealed.size() / 2})
        EXPECT_EQ(age::decrypt(keys, failing_after(sealed, limit), [](auto) { return true; }), age::Status::read_failed)
            << limit;
    // A writer that refuses every write gives write_failed.
    EXPECT_EQ(age::decrypt(keys, io::memory_reader(sealed), refusing), age::Status::write_failed);
    // The input fails just past the first chunk of plain text.
    EXPECT_EQ(age::encrypt_to(one.recipients, {}, failing_after(plain, chunk + 5), [](auto) { return true; }),
              age::Status::read_failed);
    for (const bool armor : {false, true})
        EXPECT_EQ(age::encrypt_to(one.recipients, {armor}, io::memory_reader(plain), refusing),
                  age::Status::write_failed);
}

// Headers no writer makes, whose reading must stop before it takes the memory.
TEST(AgeRoundTrip, HeadersPastTheLimitsAreDamaged)
{
    const std::string body_line(64, 'A');
    // One stanza with 20000 body lines of 64 characters, about 1.3 MB.
    std::string endless_body = "age-encryption.org/v1\n-> grease\n";
    for (int i = 0; i < 20000; ++i)
        endless_body += body_line + "\n";
    endless_body += "\n";
    // 1100 empty stanzas.
    std::string many_stanzas = "age-encryption.org/v1\n";
    for (int i = 0; i < 1100; ++i)
        many_stanzas += "-> grease\n\n";
    // One stanza argument of 5000 characters.
    std::string long_argument = "age-encryption.org/v1\n-> " + std::string(5000, 'x') + "\n\n";
    const auto identity = age::Identity::generate();
    for (const std::string* header : {&endless_body, &many_stanzas, &long_argument}) {
        // Each header gets a MAC line of the right shape, so only the header itself can be at
        // fault.
        const std::string file = *header + "--- " + std::string(43, 'A') + "\n";
        EXPECT_EQ(decrypt_bytes({std::span(&*identity, 1), std::nullopt}, bytes_of(file)).status, age::Status::damaged)
            << header->size();
    }
}

TEST(AgeRoundTrip, OtherFormatsAreNotAgeAndLeaveTheRestUnread)
{
    std::vector<std::uint8_t> other(1000, 'x');
    std::size_t consumed = 0;
    // Counts every byte the reader hands out, to show that decryption reads no more than
    // start_size before it decides.
    const io::Reader counting = [&, reader = io::memory_reader(other)](std::span<std::uint8_t> buffer) {
        const auto got = reader(buffer);
        consumed += got.value_or(0);
        return got;
    };
    std::vector<std::uint8_t> out;
    EXPECT_EQ(age::decrypt({}, counting,
                           [&](std::span<const std::uint8_t> d) {
                               out.insert(out.end(), d.begin(), d.end());
                               return true;
                           }),
              age::Status::not_age);
    EXPECT_LE(consumed, age::start_size);
    EXPECT_TRUE(out.empty());

    struct Case {
        std::string_view start;
        bool age;
    };
    // Leading whitespace before the armor line is accepted. A cut-off armor line, another format's
    // header, a version line cut before /v1, and no bytes at all are not.
    const Case cases[] = {
        {"age-encryption.org/v1\n", true},
        {" \r\n\t-----BEGIN AGE ENCRYPTED FILE-----\n", true},
        {"-----BEGIN AGE ENCRYPTED FILE", false},
        {"-----BEGIN PGP MESSAGE-----\n", false},
        {"age-encryption.org", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(age::is_age_start(bytes_of(c.start)), c.age) << c.start;
}

} // namespace
} // namespace sorvane::test
