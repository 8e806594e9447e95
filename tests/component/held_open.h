#pragma once
// Holds a file open the way another program using the component would: as a writer
// (on Windows an open with share mode 0, on POSIX a child process holding an exclusive
// flock) or as a reader (FILE_SHARE_READ; a shared flock).
#include <filesystem>

namespace sorvane::test {

class HeldOpenElsewhere {
public:
    enum class As { writer, reader };
    explicit HeldOpenElsewhere(const std::filesystem::path& file, As as = As::writer);
    ~HeldOpenElsewhere();
    HeldOpenElsewhere(const HeldOpenElsewhere&) = delete;
    HeldOpenElsewhere& operator=(const HeldOpenElsewhere&) = delete;

private:
#ifdef _WIN32
    void* handle_;
#else
    int child_ = -1;
    int release_ = -1; // closing it lets the child go
#endif
};

} // namespace sorvane::test
