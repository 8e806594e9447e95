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
// A multi-byte code page gives more bytes than code units.
std::string to_8bit(std::u16string_view text);
// The text whose 8-bit form is `bytes`, read through the same code page.
std::u16string from_8bit(std::string_view bytes);

// Byte text: one character per byte, and back. Under a single-byte code page a byte is
// the character the code page gives it, as stored strings expect. A multi-byte code page
// would join or drop bytes, so there byte b is the character U+00bb.
std::u16string byte_text(std::string_view bytes);
std::string bytes_of_byte_text(std::u16string_view text);

} // namespace sorvane::platform
