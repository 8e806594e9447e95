#pragma once
// Ways to make file access fail part-way on POSIX, as root and without special mounts.
#include <cstdint>
#include <filesystem>
#include <functional>

namespace sorvane::test {

// Runs `body` in a child process whose files cannot grow past `limit` bytes (writes
// beyond it come back short, then fail with EFBIG) and returns what `body` returned.
int run_with_file_size_limit(std::uint64_t limit, const std::function<int()>& body);

// Makes every later read of `file`, open in this process, fail: the descriptor is
// pointed at a folder, so read() gives EISDIR. True when an open descriptor was found.
bool break_reads_of(const std::filesystem::path& file);

// A tmpfs of `size` bytes mounted over `folder` for its lifetime: a device that fills
// up. Mounting needs root (CAP_SYS_ADMIN); mounted() tells whether it worked.
class SmallFileSystem {
public:
    SmallFileSystem(const std::filesystem::path& folder, std::uint64_t size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

} // namespace sorvane::test
