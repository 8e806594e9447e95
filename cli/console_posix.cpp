// POSIX console: arguments, environment and terminal I/O are already UTF-8.
#include "console.h"

#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sorvane::cli {

std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

std::optional<std::string> environment_variable(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

bool standard_input_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }
bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }
bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

sorvane::io::Reader standard_input_reader()
{
    return [](std::span<std::uint8_t> buffer) -> std::optional<std::size_t> {
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno != EINTR)
                return std::nullopt;
        }
    };
}

sorvane::io::Writer standard_output_writer()
{
    return [](std::span<const std::uint8_t> data) {
        while (!data.empty()) {
            const ssize_t put = ::write(STDOUT_FILENO, data.data(), data.size());
            if (put < 0 && errno != EINTR) {
                platform::record_system_failure_cause();
                return false;
            }
            data = data.subspan(put < 0 ? 0 : static_cast<std::size_t>(put));
        }
        return true;
    };
}

void prepare_standard_streams()
{
    // /dev/null holds each closed descriptor, opened the wrong way round so that using
    // it still fails: output to a closed stdout is reported, not lost in a file.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
}

namespace {

// The signals that end the tool while echo is off; each handler puts the terminal back
// first, then lets the signal do what it did before.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
termios terminal_before_prompt{};
struct sigaction actions_before_prompt[std::size(ending_signals)];

extern "C" void restore_terminal_and_end(int signal)
{
    ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_prompt);
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, "\n", 1);
    for (std::size_t i = 0; i < std::size(ending_signals); ++i)
        if (ending_signals[i] == signal)
            ::sigaction(signal, &actions_before_prompt[i], nullptr);
    ::raise(signal); // delivered once the handler returns
}

// Turns echo off for its lifetime and restores the terminal however the read ends.
class EchoOff {
public:
    EchoOff()
    {
        if (::tcgetattr(STDIN_FILENO, &terminal_before_prompt) != 0)
            return;
        catching_ = true;
        struct sigaction restore {};
        restore.sa_handler = restore_terminal_and_end;
        ::sigemptyset(&restore.sa_mask);
        for (const int signal : ending_signals)
            ::sigaddset(&restore.sa_mask, signal);
        for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
            ::sigaction(ending_signals[i], nullptr, &actions_before_prompt[i]);
            if (actions_before_prompt[i].sa_handler != SIG_IGN) // nohup and the like keep theirs
                ::sigaction(ending_signals[i], &restore, nullptr);
        }
        termios quiet = terminal_before_prompt;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
    }
    ~EchoOff()
    {
        // The terminal first: a signal arriving in between still finds it restored.
        if (active_)
            ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_prompt);
        for (std::size_t i = 0; catching_ && i < std::size(ending_signals); ++i)
            ::sigaction(ending_signals[i], &actions_before_prompt[i], nullptr);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    bool catching_ = false;
    bool active_ = false;
};

} // namespace

std::optional<std::string> read_line_without_echo(const std::string& prompt)
{
    std::string line;
    line.reserve(1024); // a typed key fits without the copies that growing leaves behind
    bool read = false;
    {
        // Echo goes off before the prompt shows, so that nothing typed at once is echoed.
        EchoOff echo_off;
        std::cerr << prompt << std::flush;
        read = static_cast<bool>(std::getline(std::cin, line));
    }
    std::cerr << '\n';
    if (!read)
        return std::nullopt;
    return line;
}

InputFile open_unlocked_for_reading(const std::string& name)
{
    InputFile file(std::fopen(name.c_str(), "rb"));
    if (file)
        std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

bool readable_by_others(std::FILE* file)
{
    struct stat info {};
    return ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

std::optional<unsigned> plaintext_mode_for(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return info.st_mode & 07777u;
    // The umask can only be read by setting it; it is put back at once, and the tool's own
    // files are made with explicit modes meanwhile.
    static const mode_t umask_bits = [] {
        const mode_t bits = ::umask(077);
        ::umask(bits);
        return bits;
    }();
    return 0666u & ~static_cast<unsigned>(umask_bits);
}

void give_mode(const std::string& path, unsigned mode) { ::chmod(path.c_str(), mode); }

bool make_writable(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ((info.st_mode & S_IWUSR) != 0 || ::chmod(path.c_str(), (info.st_mode & 07777u) | S_IWUSR) == 0);
}

OutputFile create_private_file(const std::string& name)
{
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return nullptr;
    OutputFile file(::fdopen(descriptor, "wb"));
    if (!file)
        ::close(descriptor);
    return file;
}

bool is_folder_separator(char c) { return c == '/'; }

namespace {

Entry entry_of(std::string name, const struct stat& info)
{
    const mode_t type = info.st_mode & S_IFMT;
    const EntryKind kind = type == S_IFREG   ? EntryKind::regular
                           : type == S_IFDIR ? EntryKind::folder
                           : type == S_IFLNK ? EntryKind::link
                                             : EntryKind::other;
    return {std::move(name), kind, kind == EntryKind::regular ? static_cast<std::uint64_t>(info.st_size) : 0};
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

} // namespace

Entry entry_at(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {path, EntryKind::missing, 0};
    return entry_of(path, info);
}

std::optional<std::vector<Entry>> folder_entries(const std::string& folder)
{
    const std::unique_ptr<DIR, FolderCloser> listing(::opendir(folder.c_str()));
    if (!listing) {
        platform::record_system_failure_cause();
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (;;) {
        errno = 0;
        const dirent* found = ::readdir(listing.get());
        if (found == nullptr)
            break;
        const std::string name = found->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // An entry gone since the listing is missing, and so reported when it is used.
        entries.push_back(::fstatat(::dirfd(listing.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
                              ? entry_of(name, info)
                              : Entry{name, EntryKind::missing, 0});
    }
    if (errno != 0) {
        platform::record_system_failure_cause();
        return std::nullopt;
    }
    std::ranges::sort(entries, {}, &Entry::name);
    return entries;
}

} // namespace sorvane::cli
