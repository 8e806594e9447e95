#include "abandoned_temporaries.h"

#include "temporary_names.h"

#include <windows.h>

#include <memory>

namespace sorvane::platform {
namespace {

// No such process, or one that has ended and is only kept while something holds it.
bool process_is_gone(std::uint32_t pid)
{
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// Deleted through an open that shares with nobody, so a file that someone still holds
// is left alone; a link or folder is not deleted.
void delete_if_unused(const std::u16string& path)
{
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), DELETE | FILE_READ_ATTRIBUTES, 0,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
        FILE_DISPOSITION_INFO disposition{TRUE};
        ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    }
    ::CloseHandle(file);
}

} // namespace

void remove_abandoned_temporaries(const NativeString& folder)
{
    if (!first_look_at(folder))
        return;
    WIN32_FIND_DATAW found{};
    const std::u16string pattern = folder + u".sorvane-*.tmp";
    const HANDLE search = ::FindFirstFileW(reinterpret_cast<const wchar_t*>(pattern.c_str()), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
        const auto writer = writer_of_temporary(std::u16string_view(name));
        if (writer && process_is_gone(*writer))
            delete_if_unused(folder + name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

} // namespace sorvane::platform
