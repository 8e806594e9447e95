// Every way a format-2 file can be changed, cut, extended or rearranged ends in a
// clean failure, and decryption releases nothing but whole chunks whose tags verified
// before the fault. For a file the component keeps none of it (atomic output).
#include "format2_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvane::test {
namespace {

using format2::Status;

constexpr std::size_t header = format2::header_size;
constexpr std::size_t sealed_chunk = format2::chunk_size + format2::tag_size;

// Three chunks: two full ones and a short last one.
const Bytes plain = pattern_data(2 * format2::chunk_size + 100);

std::size_t chunk_at(std::size_t index) { return header + index * sealed_chunk; }

struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    Status expected;
    std::size_t chunks_released; // whole chunks verified before the fault
};

Bytes without(const Bytes& file, std::size_t from, std::size_t size)
{
    Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(from));
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(from + size), file.end());
    return out;
}

void flip(Bytes& file, std::size_t at) { file[at] ^= 0x04; }

TEST(Format2Tamper, EveryChangeFailsCleanly)
{
    const Bytes original = sealed_with("key", plain);
    ASSERT_EQ(original.size(), chunk_at(2) + 100 + format2::tag_size);
    namespace at = format2::offset;
    const Case cases[] = {
        // The magic is what makes a file format 2: without it the file is left to the
        // legacy format, whose key check then fails.
        {"magic", [](Bytes& f) { flip(f, 3); }, Status::not_format2, 0},
        {"version", [](Bytes& f) { flip(f, at::version); }, Status::unsupported_version, 0},
        {"key derivation id", [](Bytes& f) { flip(f, at::kdf); }, Status::damaged, 0},
        {"log2 N", [](Bytes& f) { flip(f, at::log2_n); }, Status::damaged, 0},
        {"r", [](Bytes& f) { flip(f, at::r); }, Status::damaged, 0},
        {"p", [](Bytes& f) { flip(f, at::p); }, Status::damaged, 0},
        {"salt", [](Bytes& f) { flip(f, at::salt + 15); }, Status::damaged, 0},
        {"nonce prefix", [](Bytes& f) { flip(f, at::nonce_prefix); }, Status::damaged, 0},
        {"key check", [](Bytes& f) { flip(f, at::key_check + 31); }, Status::damaged, 0},
        {"header checksum", [](Bytes& f) { flip(f, at::checksum + 2); }, Status::damaged, 0},
        {"chunk 0 body", [](Bytes& f) { flip(f, chunk_at(0)); }, Status::damaged, 0},
        {"chunk 0 tag", [](Bytes& f) { flip(f, chunk_at(1) - 1); }, Status::damaged, 0},
        {"chunk 1 body", [](Bytes& f) { flip(f, chunk_at(1) + 40000); }, Status::damaged, 1},
        {"chunk 1 tag", [](Bytes& f) { flip(f, chunk_at(2) - 16); }, Status::damaged, 1},
        {"chunk 2 body", [](Bytes& f) { flip(f, chunk_at(2) + 99); }, Status::damaged, 2},
        {"chunk 2 tag", [](Bytes& f) { flip(f, f.size() - 1); }, Status::damaged, 2},
        {"cut inside the header", [](Bytes& f) { f.resize(40); }, Status::damaged, 0},
        {"cut after the header", [](Bytes& f) { f.resize(header); }, Status::damaged, 0},
        {"cut inside chunk 0", [](Bytes& f) { f.resize(chunk_at(0) + 10); }, Status::damaged, 0},
        {"cut after chunk 0", [](Bytes& f) { f.resize(chunk_at(1)); }, Status::damaged, 0},
        {"cut one byte into chunk 1", [](Bytes& f) { f.resize(chunk_at(1) + 1); }, Status::damaged, 1},
        {"cut after chunk 1 (last chunk dropped)", [](Bytes& f) { f.resize(chunk_at(2)); }, Status::damaged, 1},
        {"cut inside the last tag", [](Bytes& f) { f.resize(f.size() - 1); }, Status::damaged, 2},
        {"one byte appended", [](Bytes& f) { f.push_back(0); }, Status::damaged, 2},
        {"a whole chunk appended",
         [](Bytes& f) { f.insert(f.end(), f.begin() + chunk_at(0), f.begin() + chunk_at(1)); }, Status::damaged, 2},
        {"chunks 0 and 1 swapped",
         [](Bytes& f) { std::swap_ranges(f.begin() + chunk_at(0), f.begin() + chunk_at(1), f.begin() + chunk_at(1)); },
         Status::damaged, 0},
        {"chunk 1 dropped", [](Bytes& f) { f = without(f, chunk_at(1), sealed_chunk); }, Status::damaged, 1},
        {"chunk 0 duplicated",
         [](Bytes& f) { f.insert(f.begin() + chunk_at(1), f.begin() + chunk_at(0), f.begin() + chunk_at(1)); },
         Status::damaged, 1},
        {"empty file", [](Bytes& f) { f.clear(); }, Status::not_format2, 0},
    };
    for (const Case& c : cases) {
        Bytes file = original;
        c.change(file);
        const Opened opened = open_with("key", file);
        EXPECT_EQ(opened.status, c.expected) << c.what;
        const Bytes verified(plain.begin(),
                             plain.begin() + static_cast<std::ptrdiff_t>(c.chunks_released * format2::chunk_size));
        EXPECT_EQ(opened.released, verified) << c.what;
    }
}

TEST(Format2Tamper, WrongKeyAndForeignHeaderAreTold)
{
    const Bytes original = sealed_with("key", plain);
    const Opened wrong = open_with("kex", original);
    EXPECT_EQ(wrong.status, Status::wrong_key);
    EXPECT_TRUE(wrong.released.empty());

    // The header of another file under the same key: its key check passes, but the
    // chunks were sealed under another file key and header.
    Bytes spliced = sealed_with("key", plain);
    std::copy(original.begin() + header, original.end(), spliced.begin() + header);
    const Opened foreign = open_with("key", spliced);
    EXPECT_EQ(foreign.status, Status::damaged);
    EXPECT_TRUE(foreign.released.empty());

    const Opened intact = open_with("key", original);
    EXPECT_EQ(intact.status, Status::ok);
    EXPECT_EQ(intact.released, plain);
}

} // namespace
} // namespace sorvane::test
