// Windows rendering of the component's file access. Paths go to the wide-character
// functions with their full text: an 8-bit path could name a different file. Only
// regular disk files are used: a device name is refused before the open, and what was
// opened must be a disk file (not a console, a pipe or a character device).
#include "platform.h"

#include "abandoned_temporaries.h"
#include "device_names.h"
#include "folder_prefixes.h"
#include "interrupt_cleanup.h"
#include "pending_output_parts.h"
#include "text/utf.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>
#include <vector>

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

// Records the system's text for the error as the cause of a failure; false, for the
// caller to return.
bool system_failure(DWORD error = ::GetLastError())
{
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message(reinterpret_cast<const char16_t*>(text), length);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' || message.back() == u'.'))
        message.pop_back();
    record_failure_cause(message.empty() ? "Error " + std::to_string(error) : utf16_to_utf8(message));
    return false;
}

bool refusal(const char* cause)
{
    record_failure_cause(cause);
    return false;
}

const wchar_t* wide(const NativePath& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }
const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Windows itself refuses to write a read-only file, but not every host enforces the
// attribute (wine running as root does not), and a wiped or replaced read-only file
// cannot be brought back. Checked before the open.
bool marked_read_only(const NativePath& path)
{
    const DWORD attributes = ::GetFileAttributesW(wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool is_disk_file(HANDLE handle) { return ::GetFileType(handle) == FILE_TYPE_DISK; }

// Opens a disk file, shared as `share` allows. `flags` may ask not to follow a reparse
// point; one that is opened anyway is then refused.
std::optional<File> open_disk_file(const NativePath& path, DWORD access, DWORD share, DWORD flags = 0)
{
    if (path.empty() || names_windows_device(path.text())) {
        refusal(path.empty() ? "No file name" : "Not a disk file");
        return std::nullopt;
    }
    auto handle = std::make_unique<File::Handle>();
    handle->handle =
        ::CreateFileW(wide(path), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (handle->handle == INVALID_HANDLE_VALUE) {
        system_failure();
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!is_disk_file(handle->handle) || !::GetFileInformationByHandle(handle->handle, &info)) {
        refusal("Not a disk file");
        return std::nullopt;
    }
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        refusal((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "Is a directory" : "Is a link");
        return std::nullopt;
    }
    return File(std::move(handle));
}

constexpr DWORD largest_transfer = 1u << 30;

std::u16string last_component(std::u16string path)
{
    const auto separator = path.find_last_of(u"\\/");
    return separator == path.npos ? path : path.substr(separator + 1);
}

bool same_text_ignoring_case(std::u16string_view a, std::u16string_view b)
{
    return ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()), static_cast<int>(a.size()),
                                  reinterpret_cast<const wchar_t*>(b.data()), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// The name the system has for an open file or folder, links resolved; empty on failure.
std::u16string final_name(HANDLE handle)
{
    constexpr DWORD longest = 32768;
    std::u16string name(longest, u'\0');
    const DWORD size =
        ::GetFinalPathNameByHandleW(handle, reinterpret_cast<wchar_t*>(name.data()), longest, FILE_NAME_NORMALIZED);
    name.resize(size < longest ? size : 0);
    return name;
}

// Wine shows a POSIX symbolic link as the file it points to rather than as a reparse
// point; the name the opened file really has then differs from the name asked for, in
// the file's own name or, when a folder was a link, in a folder's.
bool opened_under_its_own_name(HANDLE handle, const NativePath& path)
{
    constexpr DWORD longest = 32768;
    std::u16string asked(longest, u'\0');
    const std::u16string opened = final_name(handle);
    const DWORD asked_size = ::GetLongPathNameW(wide(path), reinterpret_cast<wchar_t*>(asked.data()), longest);
    if (opened.empty() || asked_size == 0 || asked_size >= longest)
        return false;
    asked.resize(asked_size);
    return same_text_ignoring_case(last_component(opened), last_component(asked));
}

// For a walked tree's entry: the file opened is the one below the tree's own folder
// (reached as the system resolves it), by the names listed, with no link between.
bool opened_inside_its_tree(HANDLE handle, const NativePath& path)
{
    const std::u16string top = path.text().substr(0, path.links_end());
    const HANDLE folder =
        ::CreateFileW(wide(top), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return false;
    std::u16string expected = final_name(folder);
    ::CloseHandle(folder);
    // The tree's folder may have been named with a separator at its end ("tree/").
    if (!expected.empty() && expected.back() != u'\\')
        expected += u'\\';
    for (const char16_t c : std::u16string_view(path.text()).substr(path.links_end())) {
        const bool separator = c == u'\\' || c == u'/';
        if (!separator)
            expected += c;
        else if (!expected.empty() && expected.back() != u'\\')
            expected += u'\\';
    }
    const std::u16string opened = final_name(handle);
    return !opened.empty() && same_text_ignoring_case(opened, expected);
}

// Whether what was opened is what the path names, reached through no link: below the
// tree for a walked tree's entry, else by its own last name.
bool opened_as_named(HANDLE handle, const NativePath& path)
{
    const bool in_tree = path.links_end() < path.text().size();
    return in_tree ? opened_inside_its_tree(handle, path) : opened_under_its_own_name(handle, path);
}

// Opens a disk file that is no link: not followed when it is a reparse point, and
// refused when Wine shows a POSIX link as its target.
std::optional<File> open_no_link(const NativePath& path, DWORD access, DWORD share)
{
    auto file = open_disk_file(path, access, share, FILE_FLAG_OPEN_REPARSE_POINT);
    if (file && !opened_as_named(file->handle().handle, path)) {
        refusal("Is a link");
        return std::nullopt;
    }
    return file;
}

// A folder below a tree (past links_end) that is no reparse point and lies where its
// names say, through no link.
bool folder_inside_tree(const std::u16string& folder, std::size_t links_end)
{
    const HANDLE handle =
        ::CreateFileW(wide(folder), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool inside = ::GetFileInformationByHandle(handle, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
                        opened_inside_its_tree(handle, NativePath(folder).with_no_links_after(links_end));
    ::CloseHandle(handle);
    return inside;
}

// Makes the missing folders of the path's folder part, telling `made` of each. Past
// path.links_end() each folder is checked to lie inside the tree before anything is
// made in it: false, with nothing more made, at the first that does not.
template<class Made>
bool make_folders_inside(const NativePath& path, const Made& made)
{
    for (const auto& folder : folder_prefixes(path.text())) {
        if (::CreateDirectoryW(wide(folder), nullptr))
            made(folder);
        if (folder.size() > path.links_end() && !folder_inside_tree(folder, path.links_end()))
            return refusal("Is a link");
    }
    return true;
}

bool write_all(HANDLE handle, const void* buffer, std::size_t size)
{
    auto source = static_cast<const char*>(buffer);
    while (size > 0) {
        DWORD put = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, largest_transfer));
        if (!::WriteFile(handle, source, wanted, &put, nullptr) || put == 0)
            return system_failure();
        source += put;
        size -= put;
    }
    return true;
}

bool close_checked(HANDLE& handle)
{
    const bool closed = ::CloseHandle(handle) != 0 || system_failure();
    handle = INVALID_HANDLE_VALUE;
    return closed;
}

bool same_file(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return ::GetFileInformationByHandle(a, &first) && ::GetFileInformationByHandle(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// Runs on a thread of its own. The temporary files are created with FILE_SHARE_DELETE,
// so that they can be deleted while still open.
BOOL WINAPI on_console_break(DWORD event)
{
    interrupt_cleanup().sweep(
        [](const char16_t* temporary) { ::DeleteFileW(reinterpret_cast<const wchar_t*>(temporary)); },
        [](const char16_t* folder) { ::RemoveDirectoryW(reinterpret_cast<const wchar_t*>(folder)); });
    ::ExitProcess(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 130 : 129);
}

} // namespace

NativePath NativePath::from_utf16(std::u16string_view path) { return NativePath(std::u16string(path)); }

NativePath NativePath::from_argument(std::string_view argument) { return NativePath(utf8_to_utf16(argument)); }

File::File(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

// Readers share with readers only: a writer's open, or a reader's while one writes, fails.
// A walked tree's entry must be no link, whatever shows it as one.
std::optional<File> File::open_for_reading(const NativePath& path)
{
    if (path.links_end() >= path.text().size())
        return open_disk_file(path, GENERIC_READ, FILE_SHARE_READ);
    return open_no_link(path, GENERIC_READ, FILE_SHARE_READ);
}

std::optional<File> File::open_for_overwrite(const NativePath& path)
{
    if (marked_read_only(path)) {
        refusal("Read-only file");
        return std::nullopt;
    }
    return open_no_link(path, GENERIC_READ | GENERIC_WRITE, 0);
}

std::optional<std::size_t> File::read(void* buffer, std::size_t size)
{
    auto target = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < size) {
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - total, largest_transfer));
        if (!::ReadFile(handle_->handle, target + total, wanted, &got, nullptr)) {
            system_failure();
            return std::nullopt;
        }
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

bool File::write(const void* buffer, std::size_t size) { return write_all(handle_->handle, buffer, size); }

bool File::flush_to_device() { return ::FlushFileBuffers(handle_->handle) != 0 || system_failure(); }

bool File::rewind()
{
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(handle_->handle, start, nullptr, FILE_BEGIN) != 0 || system_failure();
}

std::optional<std::uint64_t> File::size()
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_->handle, &size))
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<std::uint64_t> File::link_count()
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle_->handle, &info)) {
        system_failure();
        return std::nullopt;
    }
    return info.nNumberOfLinks;
}

bool File::close()
{
    const bool closed = !handle_ || handle_->handle == INVALID_HANDLE_VALUE || close_checked(handle_->handle);
    handle_.reset();
    return closed;
}

struct PendingOutput::State {
    std::u16string path;
    std::u16string temporary;
    HANDLE temporary_handle = INVALID_HANDLE_VALUE;
    HANDLE existing_handle = INVALID_HANDLE_VALUE; // the file being replaced, held until it is
    MadeFolders made_folders;
    int interrupt_slot = -1; // where a console break finds the temporary file
    bool replacing_input = false; // whose attributes and security the result keeps
    bool committed = false;
    std::size_t links_end = NativeString::npos; // past it no link may lead the output

    ~State()
    {
        if (temporary_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(temporary_handle);
        if (!committed && !temporary.empty()) {
            interrupt_cleanup().disarm(interrupt_slot);
            ::DeleteFileW(wide(temporary));
        }
        if (existing_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(existing_handle);
    }

    bool prepare(const NativePath& output_path, const File* input, InputAtPath input_at_path)
    {
        if (output_path.empty() || names_windows_device(output_path.text()))
            return refusal(output_path.empty() ? "No file name" : "Not a disk file");
        path = output_path.text();
        links_end = output_path.links_end();
        const bool inside =
            make_folders_inside(output_path, [this](const std::u16string& made) { made_folders.add(made); });
        return inside && may_replace_existing(input, input_at_path) && create_temporary() && temporary_inside_tree();
    }

    // A folder swapped for a link since it was checked would have led the temporary file
    // out of the tree; it is then removed from wherever it went.
    bool temporary_inside_tree() const
    {
        return links_end >= path.size() ||
               opened_inside_its_tree(temporary_handle, NativePath(temporary).with_no_links_after(links_end)) ||
               refusal("Is a link");
    }

    // The existing file at `path`, if any, must be a writable disk file that is not the
    // input and not open elsewhere. It is held with no sharing until it is replaced.
    bool may_replace_existing(const File* input, InputAtPath input_at_path)
    {
        const DWORD attributes = ::GetFileAttributesW(wide(path));
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return ::GetLastError() == ERROR_FILE_NOT_FOUND || system_failure();
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return refusal("Is a directory");
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return refusal("Is a link");
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return refusal("Read-only file");
        // An open for attributes alone is not stopped by share modes, so the input's
        // identity can be compared even while the input is open.
        HANDLE looked_at = ::CreateFileW(wide(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (looked_at == INVALID_HANDLE_VALUE)
            return system_failure();
        if (!opened_as_named(looked_at, NativePath(path).with_no_links_after(links_end))) {
            ::CloseHandle(looked_at);
            return refusal("Is a link");
        }
        const bool is_input = input && same_file(looked_at, input->handle().handle);
        BY_HANDLE_FILE_INFORMATION info{};
        const bool linked = ::GetFileInformationByHandle(looked_at, &info) && info.nNumberOfLinks > 1;
        ::CloseHandle(looked_at);
        // The input stays open, shared with readers only, until it is closed before commit().
        if (is_input) {
            if (input_at_path == InputAtPath::refuse)
                return refusal("Is the input file");
            if (linked && input_at_path != InputAtPath::replace_linked)
                return refusal("Has other hard links, which would keep the old file");
            replacing_input = true;
            return true;
        }
        existing_handle = ::CreateFileW(wide(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (existing_handle == INVALID_HANDLE_VALUE)
            return system_failure();
        return is_disk_file(existing_handle) || refusal("Not a disk file");
    }

    bool create_temporary()
    {
        const auto slot = platform::create_temporary(
            folder_part(path), ::GetCurrentProcessId(), temporary, [this](const std::u16string&) {
                temporary_handle = ::CreateFileW(wide(temporary), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
                if (temporary_handle != INVALID_HANDLE_VALUE)
                    return Creation::made;
                return ::GetLastError() == ERROR_FILE_EXISTS ? Creation::name_taken : Creation::failed;
            });
        if (!slot)
            return system_failure();
        interrupt_slot = *slot;
        return true;
    }
};

PendingOutput::PendingOutput(std::unique_ptr<State> state) : state_(std::move(state)) {}
PendingOutput::PendingOutput(PendingOutput&&) noexcept = default;
PendingOutput& PendingOutput::operator=(PendingOutput&&) noexcept = default;
PendingOutput::~PendingOutput() = default;

std::optional<PendingOutput> PendingOutput::begin_beside(const NativePath& path, const File* input,
                                                         InputAtPath input_at_path)
{
    auto state = std::make_unique<State>();
    if (!state->prepare(path, input, input_at_path))
        return std::nullopt;
    return PendingOutput(std::move(state));
}

bool PendingOutput::write(const void* buffer, std::size_t size)
{
    return write_all(state_->temporary_handle, buffer, size);
}

bool PendingOutput::commit()
{
    State& s = *state_;
    if ((!::FlushFileBuffers(s.temporary_handle) && !system_failure()) || !close_checked(s.temporary_handle))
        return false;
    // The hidden attribute marked the file as ours while it was incomplete; the result
    // is an ordinary file.
    ::SetFileAttributesW(wide(s.temporary), FILE_ATTRIBUTE_NORMAL);
    if (s.existing_handle != INVALID_HANDLE_VALUE)
        close_checked(s.existing_handle);
    // ReplaceFile gives the new file the replaced one's attributes, security descriptor
    // and creation time. Where it fails, the temporary file is still there (possibly with
    // the replaced file already gone), and the plain rename puts it in place.
    const bool kept = s.replacing_input && ::ReplaceFileW(wide(s.path), wide(s.temporary), nullptr,
                                                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    if (!kept && !::MoveFileExW(wide(s.temporary), wide(s.path), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return system_failure();
    s.committed = true;
    s.made_folders.keep();
    interrupt_cleanup().disarm(s.interrupt_slot);
    return true;
}

bool delete_file(const NativePath& path) { return ::DeleteFileW(wide(path)) != 0 || system_failure(); }

void make_folders_for(const NativePath& path)
{
    make_folders_inside(path, [](const std::u16string& made) { interrupt_cleanup().arm_folder(made); });
}

void remove_empty_folder(const NativeString& path) { ::RemoveDirectoryW(wide(path)); }

void record_system_failure_cause() { system_failure(); }

void sleep_milliseconds(unsigned milliseconds) { ::Sleep(milliseconds); }

unsigned usable_processors()
{
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask) && process_mask != 0)
        return static_cast<unsigned>(std::popcount(process_mask));
    return std::max(1u, std::thread::hardware_concurrency());
}

void remove_pending_output_on_interrupt()
{
    interrupt_cleanup().want();
    ::SetConsoleCtrlHandler(on_console_break, TRUE);
}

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
