#pragma once
// What the component needs from the operating system. One implementation per
// platform: platform_windows.cpp and platform_posix.cpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::platform {

// A file opened without sharing: while it is open no other open of it succeeds, in
// this process or another. Closed when destroyed.
class File {
public:
    File(File&&) noexcept;
    File& operator=(File&&) noexcept;
    ~File();

    // An existing file, for reading.
    static std::optional<File> open_for_reading(std::u16string_view path);
    // An existing, writable file, for reading and writing. A file marked read-only fails.
    static std::optional<File> open_for_overwrite(std::u16string_view path);
    // A new file, or an existing one emptied. An existing file that is held open
    // elsewhere is left exactly as it was.
    static std::optional<File> create(std::u16string_view path);

    // Fills the buffer unless the end comes first; the count read, or nothing on failure.
    std::optional<std::size_t> read(void* buffer, std::size_t size);
    // True when every byte was written.
    bool write(const void* buffer, std::size_t size);
    bool flush_to_device();
    bool rewind();
    std::optional<std::uint64_t> size();
    void close();

    struct Handle; // the platform's handle, opaque here
    explicit File(std::unique_ptr<Handle> handle);

private:
    std::unique_ptr<Handle> handle_;
};

bool delete_file(std::u16string_view path);
// Creates every missing folder of the path's folder part, outermost first. Failures are
// left for the following create to report.
void create_parent_folders(std::u16string_view path);
void sleep_milliseconds(unsigned milliseconds);

// The 8-bit form: one conversion per UTF-16 code unit through the ANSI code page
// (Windows-1252 off Windows); characters the code page lacks become its default "?".
std::string to_8bit(std::u16string_view text);
// Byte text: each byte becomes the character the same code page gives it.
std::u16string from_8bit(std::string_view bytes);

} // namespace sorvane::platform
