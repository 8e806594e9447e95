// Windows console: the wide command line, environment and console input are turned
// into UTF-8, so that the rest of the tool sees the same text as on POSIX.
#include "console.h"

#include "platform/platform.h"
#include "secret_bytes.h"
#include "text/utf.h"

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <iostream>
#include <memory>
#include <windows.h>
#include <shellapi.h>

namespace sorvane::cli {
namespace {

// Converts `length` UTF-16 units to UTF-8; wchar_t is 16 bits on Windows, so the buffer can be
// viewed as char16_t without copying.
std::string utf8(const wchar_t* text, std::size_t length)
{
    return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

// A key's UTF-8: its text must have one.
std::string key_utf8(const wchar_t* text, std::size_t length)
{
    // A lone surrogate has no exact UTF-8 form, so a key holding one is refused with KeyNotUnicode
    // rather than passed on as different bytes; environment values and prompted lines both go
    // through here.
    if (has_lone_surrogate(std::u16string_view(reinterpret_cast<const char16_t*>(text), length)))
        throw KeyNotUnicode();
    return utf8(text, length);
}

// Each char16_t unit is copied as one wchar_t, the same width on Windows.
std::wstring wide(const std::string& text)
{
    const std::u16string converted = utf8_to_utf16(text);
    return std::wstring(converted.begin(), converted.end());
}

struct LocalFreer {
    void operator()(wchar_t** block) const { ::LocalFree(block); }
};

// GetConsoleMode fails for anything but a console handle, so a redirected file or pipe counts as
// no terminal.
bool is_console(DWORD which)
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

// A Ctrl-C or a closing console ends the tool from another thread; the console gets its
// mode back first.
HANDLE prompt_input = INVALID_HANDLE_VALUE;
// Shared by EchoOff and the control handler, which runs on another thread; both are set before the
// handler is registered.
DWORD mode_before_prompt = 0;

// Whatever the event, puts the saved mode back on the prompt's handle; returning FALSE passes the
// event on.
BOOL WINAPI restore_console_and_end(DWORD)
{
    ::SetConsoleMode(prompt_input, mode_before_prompt);
    return FALSE; // the default handler then ends the process
}

// Turns echo off for its lifetime and restores the console however the read ends.
class EchoOff {
public:
    // If GetConsoleMode fails, as for piped input, nothing is changed and both flags stay false,
    // so the destructor does nothing. Only ENABLE_ECHO_INPUT is cleared; every other mode bit
    // stays as it was.
    explicit EchoOff(HANDLE input)
    {
        if (!::GetConsoleMode(input, &mode_before_prompt))
            return;
        prompt_input = input;
        catching_ = ::SetConsoleCtrlHandler(restore_console_and_end, TRUE) != 0;
        active_ = ::SetConsoleMode(input, mode_before_prompt & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
    }
    // The mode goes back before the handler is removed, so a Ctrl-C arriving in between still
    // finds the console restored.
    ~EchoOff()
    {
        if (active_)
            ::SetConsoleMode(prompt_input, mode_before_prompt);
        if (catching_)
            ::SetConsoleCtrlHandler(restore_console_and_end, FALSE);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    bool catching_ = false;
    bool active_ = false;
};

} // namespace

// argc and argv are ignored; the wide command line is split again instead. Index 0, the program,
// is skipped. If CommandLineToArgvW fails, the null block stops the loop and the list is empty.
std::vector<std::string> utf8_arguments(int, char**)
{
    int count = 0;
    std::unique_ptr<wchar_t*, LocalFreer> wide_arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    for (int i = 1; wide_arguments && i < count; ++i)
        arguments.push_back(utf8(wide_arguments.get()[i], std::wcslen(wide_arguments.get()[i])));
    return arguments;
}

// The first call asks only for the size, terminator included; 0 means either no such variable or
// an empty one, which GetLastError tells apart. For "abc", needed is 4 and the second call returns
// 3, the length passed to key_utf8.
std::optional<std::string> environment_variable(const std::string& name)
{
    const std::wstring wide_name = wide(name);
    const DWORD needed = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (needed == 0)
        return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>("");
    std::wstring value(needed, L'\0');
    WipeOnExit wipe_value(value); // it may hold a key
    const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
    return key_utf8(value.data(), length);
}

bool standard_input_is_terminal() { return is_console(STD_INPUT_HANDLE); }
bool standard_error_is_terminal() { return is_console(STD_ERROR_HANDLE); }
bool standard_output_is_terminal() { return is_console(STD_OUTPUT_HANDLE); }

sorvane::io::Reader standard_input_reader()
{
    return [](std::span<std::uint8_t> buffer) -> std::optional<std::size_t> {
        // A DWORD count is capped at 1u << 30 bytes, so a larger buffer is only partly filled and
        // the smaller count is returned. Success with 0 bytes is the end of a file.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
        DWORD got = 0;
        if (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer.data(), wanted, &got, nullptr))
            return got;
        // The writing end of a pipe closed: that is the end of the input.
        return ::GetLastError() == ERROR_BROKEN_PIPE ? std::optional<std::size_t>(0) : std::nullopt;
    };
}

sorvane::io::Writer standard_output_writer()
{
    return [](std::span<const std::uint8_t> data) {
        while (!data.empty()) {
            // Same cap as reading; the loop writes the rest. A write of 0 bytes counts as failure,
            // so the loop cannot spin without progress.
            const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
            DWORD put = 0;
            if (!::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), data.data(), wanted, &put, nullptr) || put == 0) {
                platform::record_system_failure_cause();
                return false;
            }
            data = data.subspan(put);
        }
        return true;
    };
}

// A closed standard handle stays invalid here, so output to it fails and is reported.
void prepare_standard_streams()
{
    ::_setmode(_fileno(stdin), _O_BINARY);
    ::_setmode(_fileno(stdout), _O_BINARY);
}

// Reads one UTF-16 unit at a time, so nothing past Enter is taken from the console. '\r' is
// dropped and '\n' ends the line. Enter alone gives ""; input that ends after "ab" with no newline
// gives "ab"; input that ends with nothing typed gives nullopt. The line buffer is wiped on every
// exit.
std::optional<std::string> read_line_without_echo(const std::string& prompt)
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    std::wstring line;
    WipeOnExit wipe_line(line);
    line.reserve(1024); // a typed key fits without the copies that growing leaves behind
    bool ended = false;
    {
        EchoOff echo_off(input);
        std::cerr << prompt << std::flush;
        wchar_t character = 0;
        DWORD got = 0;
        while (::ReadConsoleW(input, &character, 1, &got, nullptr) && got == 1) {
            if (character == L'\n') {
                ended = true;
                break;
            }
            if (character != L'\r')
                line.push_back(character);
        }
    }
    std::cerr << '\n';
    // Converted after echo is back and the newline written, so a KeyNotUnicode thrown here leaves
    // the console restored.
    std::string result = key_utf8(line.data(), line.size());
    if (!ended && result.empty())
        return std::nullopt;
    return result;
}

// Setting no stdio buffer means each read goes straight to the system, with no buffered copy of
// the content.
InputFile open_unlocked_for_reading(const std::string& name)
{
    InputFile file(::_wfopen(wide(name).c_str(), L"rb")); // shares reading and writing
    if (file)
        std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

// _O_EXCL makes the open fail when the name exists, so an existing file is never written through
// this. _O_BINARY stops newline translation. If _fdopen fails, the descriptor is closed here.
OutputFile create_private_file(const std::string& name)
{
    const int descriptor =
        ::_wopen(wide(name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0)
        return nullptr;
    OutputFile file(::_fdopen(descriptor, "wb"));
    if (!file)
        ::_close(descriptor);
    return file;
}

// A drive's ":" ends a folder part too: "C:name" names "name" on drive C.
bool readable_by_others(std::FILE*) { return false; }

// With no mode, crypt_one_file never calls give_mode on Windows.
std::optional<unsigned> plaintext_mode_for(const std::string&) { return std::nullopt; }

void give_mode(const std::string&, unsigned) {}

// Only the read-only attribute is cleared. The result is true if it was already clear or clearing
// succeeded, and false when the path's attributes cannot be read.
bool make_writable(const std::string& path)
{
    const std::wstring name = wide(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
           ::SetFileAttributesW(name.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
}

// With ':' a separator, a folder "C:" ends in one, so folder_entries searches "C:*" and not
// "C:\*".
bool is_folder_separator(char c) { return c == '/' || c == '\\' || c == ':'; }

namespace {

// For example, high 1 and low 5 give 4294967301.
std::uint64_t size_of(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

struct FindCloser {
    void operator()(HANDLE search) const { ::FindClose(search); }
};

} // namespace

// Anything that is not a folder, a device included, counts as a regular file with its reported
// size. Any failure to read the attributes counts as missing.
Entry entry_at(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data))
        return {path, EntryKind::missing, 0};
    // A named link is followed: a link to a folder is that folder.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {path, EntryKind::folder, 0};
    return {path, EntryKind::regular, size_of(data.nFileSizeHigh, data.nFileSizeLow)};
}

// The first entry comes from FindFirstFileExW, hence the do-while. A `continue` for "." or ".."
// still runs FindNextFileW in the condition. The loop may end only with ERROR_NO_MORE_FILES; any
// other last error fails the whole listing. Sorting by the UTF-8 name gives the same order as on
// POSIX.
std::optional<std::vector<Entry>> folder_entries(const std::string& folder)
{
    const bool ends_in_separator = !folder.empty() && is_folder_separator(folder.back());
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(wide(folder + (ends_in_separator ? "*" : "\\*")).c_str(), FindExInfoBasic,
                                             &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        platform::record_system_failure_cause();
        return std::nullopt;
    }
    const std::unique_ptr<void, FindCloser> searching(search);
    std::vector<Entry> entries;
    do {
        const std::string name = utf8(found.cFileName, std::wcslen(found.cFileName));
        if (name == "." || name == "..")
            continue;
        const DWORD attributes = found.dwFileAttributes;
        // Junctions and symbolic links are reparse points; they are not followed.
        const EntryKind kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryKind::link
                               : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? EntryKind::folder
                                                                                : EntryKind::regular;
        const std::uint64_t size = kind == EntryKind::regular ? size_of(found.nFileSizeHigh, found.nFileSizeLow) : 0;
        entries.push_back({name, kind, size});
    } while (::FindNextFileW(search, &found));
    if (::GetLastError() != ERROR_NO_MORE_FILES) {
        platform::record_system_failure_cause();
        return std::nullopt;
    }
    std::ranges::sort(entries, {}, &Entry::name);
    return entries;
}

} // namespace sorvane::cli
