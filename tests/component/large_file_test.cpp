// Format 2 past the sizes where 32-bit arithmetic breaks: by default a file of 4 GiB plus
// a chunk and a byte, beyond 2^31 and 2^32 bytes and 2^16 chunks, round-trips through
// TSorvaneVault. SORVANE_LARGE_FILE_BYTES sets another size and SORVANE_LARGE_FILE_DIR a
// folder with room for the two outputs (the system's temporary folder otherwise).
//
// The input is sparse: each MiB starts with its own index and the rest reads as zeros,
// so it costs no disk, and a chunk put in the wrong place or sealed twice shows in the
// decrypted file.
#include "vault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace sorvane::test {
namespace {

constexpr std::uint64_t mib = 1 << 20;
constexpr std::uint64_t chunk = format2::written_version.chunk_size;
constexpr std::uint64_t sealed_overhead_per_chunk = format2::written_version.tag_size;
constexpr std::uint64_t header = format2::header_size;
constexpr char16_t key[] = u"large file key";

std::uint64_t file_size_wanted()
{
    if (const char* text = std::getenv("SORVANE_LARGE_FILE_BYTES"))
        return std::stoull(text);
    return (std::uint64_t{4} << 30) + chunk + 1;
}

std::filesystem::path scratch_folder()
{
    const char* chosen = std::getenv("SORVANE_LARGE_FILE_DIR");
    const std::filesystem::path base = chosen ? std::filesystem::path(chosen) : std::filesystem::temp_directory_path();
    return base / ("sorvane-large-" + std::to_string(std::random_device{}()));
}

// The index of each MiB as its first eight bytes, little-endian.
std::array<char, 8> stamp(std::uint64_t index)
{
    std::array<char, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(index >> (8 * i));
    return bytes;
}

void write_sparse_input(const std::filesystem::path& file, std::uint64_t size)
{
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (std::uint64_t at = 0; at < size; at += mib) {
            out.seekp(static_cast<std::streamoff>(at));
            const auto bytes = stamp(at / mib);
            out.write(bytes.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(bytes.size(), size - at)));
        }
        ASSERT_TRUE(out.flush()) << file;
    }
    std::filesystem::resize_file(file, size); // zeros after the last stamp
}

// The first MiB that differs from the input's pattern, or the size when none does.
std::uint64_t first_wrong_mib(const std::filesystem::path& file, std::uint64_t size)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> block(mib);
    for (std::uint64_t at = 0; at < size; at += mib) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(mib, size - at));
        if (!in.read(block.data(), static_cast<std::streamsize>(length)))
            return at / mib;
        std::vector<char> expected(length, '\0');
        const auto bytes = stamp(at / mib);
        std::memcpy(expected.data(), bytes.data(), std::min(length, bytes.size()));
        if (std::memcmp(block.data(), expected.data(), length) != 0)
            return at / mib;
    }
    char extra;
    return in.read(&extra, 1) ? size / mib + 1 : size;
}

TEST(LargeFile, Format2RoundTripsPastFourGibibytes)
{
    const std::uint64_t size = file_size_wanted();
    ASSERT_GT(size, 0u);
    const auto folder = scratch_folder();
    std::filesystem::create_directories(folder);
    struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{folder};

    const auto plain = folder / "plain";
    const auto sealed = folder / "sealed";
    const auto back = folder / "back";
    ASSERT_NO_FATAL_FAILURE(write_sparse_input(plain, size));

    TSorvaneVault vault;
    ASSERT_TRUE(vault.SetKdfCost(10)); // the format is the same at every cost
    ASSERT_EQ(vault.EncryptFile(key, plain.u16string(), sealed.u16string()), 0);
    const std::uint64_t chunks = (size + chunk - 1) / chunk;
    EXPECT_EQ(std::filesystem::file_size(sealed), header + size + chunks * sealed_overhead_per_chunk);
    std::filesystem::remove(plain); // room for the decrypted copy

    ASSERT_EQ(vault.DecryptFile(key, sealed.u16string(), back.u16string()), 0);
    std::filesystem::remove(sealed);
    EXPECT_EQ(std::filesystem::file_size(back), size);
    EXPECT_EQ(first_wrong_mib(back, size), size) << "the decrypted file differs from its input";
}

} // namespace
} // namespace sorvane::test
