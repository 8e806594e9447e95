// Temporary outputs carry their writer's process id, and the first output into a folder
// removes those whose writer is gone: a killed run must not leave its (possibly plain)
// text there for ever. Only names of exactly that form go, and never a file still held.
#include "held_open.h"
#include "platform/temporary_names.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#undef EncryptFile // a macro of windows.h, not the component's member
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace sorvane::test {
namespace {

std::uint32_t own_process_id()
{
#ifdef _WIN32
    return ::GetCurrentProcessId();
#else
    return static_cast<std::uint32_t>(::getpid());
#endif
}

// The id of a process that has just ended.
std::uint32_t ended_process_id()
{
#ifdef _WIN32
    wchar_t command[] = L"cmd.exe /c exit";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process))
        throw std::runtime_error("cannot start cmd.exe");
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return process.dwProcessId;
#else
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<std::uint32_t>(child);
#endif
}

std::u16string name_of(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

using AbandonedTemporary = ScratchFolder;

TEST_F(AbandonedTemporary, IsRemovedByTheNextOutputThereWhenItsWriterIsGone)
{
    const std::string ended = std::to_string(ended_process_id());
    const std::string alive = std::to_string(own_process_id());
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {".sorvane-" + ended + "-a1B2c3.tmp", true},
        {".sorvane-" + ended + "-zzzzzz.tmp", true},
        {".sorvane-" + alive + "-a1B2c3.tmp", false}, // its writer runs
        {".sorvane-a1B2c3.tmp", false}, // the earlier form: no writer to ask
        {".sorvane-0" + ended + "-a1B2c3.tmp", false}, // not our form from here on
        {".sorvane-" + ended + "-a1B2c.tmp", false},
        {".sorvane-" + ended + "-a1B2c34.tmp", false},
        {".sorvane-" + ended + "-a1_2c3.tmp", false},
        {".sorvane-" + ended + "-a1B2c3.tmp.bak", false},
        {"x.sorvane-" + ended + "-a1B2c3.tmp", false},
        {".sorvane--a1B2c3.tmp", false},
        {".sorvane-99999999999-a1B2c3.tmp", false},
    };
    for (const auto& c : cases)
        write(name_of(c.name), "left behind");
    const std::u16string held = name_of(".sorvane-" + ended + "-held00.tmp");
    write(held, "still open somewhere");
    write(u"plain", pattern_bytes(1000));

    bool own_name_seen = false;
    {
        HeldOpenElsewhere holder(at(held));
        ASSERT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"out"),
                                      [&](std::uint64_t, std::uint64_t) {
                                          for (const auto& name : listing())
                                              own_name_seen |= platform::writer_of_temporary(
                                                                   std::u16string_view(name)) == own_process_id();
                                      }),
                  0);
    }
    EXPECT_TRUE(own_name_seen) << "the output's temporary file names this process";
    for (const auto& c : cases)
        EXPECT_EQ(exists(name_of(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(exists(held));
}

} // namespace
} // namespace sorvane::test
