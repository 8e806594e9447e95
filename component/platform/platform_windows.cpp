// Windows rendering of the component's file access. Paths go to the wide-character
// functions with their full text: an 8-bit path could name a different file.
#include "platform.h"

#include "folder_prefixes.h"

#include <windows.h>

#include <algorithm>

namespace sorvane::platform {

struct File::Handle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Handle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};

namespace {

std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::optional<File> open_unshared(std::u16string_view path, DWORD access, DWORD disposition)
{
    auto handle = std::make_unique<File::Handle>();
    handle->handle = ::CreateFileW(wide(path).c_str(), access, 0 /* no sharing */, nullptr, disposition,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle->handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return File(std::move(handle));
}

// Windows itself refuses to write a read-only file, but not every host enforces the
// attribute (wine running as root does not), and a wiped or replaced read-only file
// cannot be brought back. Checked before the open, which may already empty the file.
bool marked_read_only(std::u16string_view path)
{
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

constexpr DWORD largest_transfer = 1u << 30;

} // namespace

File::File(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

std::optional<File> File::open_for_reading(std::u16string_view path)
{
    return open_unshared(path, GENERIC_READ, OPEN_EXISTING);
}

std::optional<File> File::open_for_overwrite(std::u16string_view path)
{
    if (marked_read_only(path))
        return std::nullopt;
    return open_unshared(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
}

std::optional<File> File::create(std::u16string_view path)
{
    if (marked_read_only(path))
        return std::nullopt;
    return open_unshared(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
}

std::optional<std::size_t> File::read(void* buffer, std::size_t size)
{
    auto target = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < size) {
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - total, largest_transfer));
        if (!::ReadFile(handle_->handle, target + total, wanted, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

bool File::write(const void* buffer, std::size_t size)
{
    auto source = static_cast<const char*>(buffer);
    while (size > 0) {
        DWORD put = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, largest_transfer));
        if (!::WriteFile(handle_->handle, source, wanted, &put, nullptr) || put == 0)
            return false;
        source += put;
        size -= put;
    }
    return true;
}

bool File::flush_to_device() { return ::FlushFileBuffers(handle_->handle) != 0; }

bool File::rewind()
{
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(handle_->handle, start, nullptr, FILE_BEGIN) != 0;
}

std::optional<std::uint64_t> File::size()
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_->handle, &size))
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

void File::close() { handle_.reset(); }

bool delete_file(std::u16string_view path) { return ::DeleteFileW(wide(path).c_str()) != 0; }

void create_parent_folders(std::u16string_view path)
{
    for (const auto& folder : folder_prefixes(path))
        ::CreateDirectoryW(wide(folder).c_str(), nullptr);
}

void sleep_milliseconds(unsigned milliseconds) { ::Sleep(milliseconds); }

std::string to_8bit(std::u16string_view text)
{
    if (text.empty())
        return {};
    const auto source = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(CP_THREAD_ACP, 0, source, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, source, length, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::u16string from_8bit(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int length = static_cast<int>(bytes.size());
    const int chars = ::MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), length, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(std::max(chars, 0)), u'\0');
    if (chars > 0)
        ::MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(out.data()), chars);
    return out;
}

namespace {

bool code_page_is_single_byte()
{
    CPINFO info{};
    return ::GetCPInfo(CP_THREAD_ACP, &info) && info.MaxCharSize == 1;
}

} // namespace

std::u16string byte_text(std::string_view bytes)
{
    if (code_page_is_single_byte())
        return from_8bit(bytes);
    std::u16string text(bytes.size(), u'\0');
    std::ranges::transform(bytes, text.begin(),
                           [](char b) { return static_cast<char16_t>(static_cast<unsigned char>(b)); });
    return text;
}

std::string bytes_of_byte_text(std::u16string_view text)
{
    if (code_page_is_single_byte())
        return to_8bit(text);
    std::string bytes(text.size(), '\0');
    std::ranges::transform(text, bytes.begin(), [](char16_t c) { return c <= 0xFF ? static_cast<char>(c) : '?'; });
    return bytes;
}

} // namespace sorvane::platform
