#pragma once
// The parts of a pending output (see PendingOutput in platform.h) that every platform
// builds alike: the folders made for it and its temporary file's name. Each platform
// file adds only its system calls.
#include "interrupt_cleanup.h"
#include "native_path.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sorvane::platform {

// Removes the folder at `path` when it is empty; each platform's own call.
void remove_empty_folder(const NativeString& path);

// The folders made for an output, outermost first. Each is armed for an interruption to
// remove as soon as it is made; unless kept, they are removed, innermost first, when
// the output is abandoned.
class MadeFolders {
public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    ~MadeFolders();

    void add(const NativeString& folder);
    // The output took its place: its folders stay.
    void keep() { kept_ = true; }

private:
    std::vector<std::pair<NativeString, InterruptCleanup::Folder*>> folders_;
    bool kept_ = false;
};

// What one attempt at making a temporary file of a given name came to.
enum class Creation { made, name_taken, failed };

// Makes an output's temporary file in `folder` (its path up to and with the last
// separator; empty for the current folder) under a fresh name of process `pid`, once
// the temporary files that killed processes left there are gone. `create(name)` tries
// one name (without folder) whose path is then in `temporary`. Each path is armed for
// an interruption to remove before it is tried, so that none can leave the file
// behind: the slot that holds it back, and `temporary` must stay unchanged until the
// slot is disarmed. Nothing, and `temporary` empty, when every name was taken or an
// attempt failed: the system's last error then tells why.
std::optional<int> create_temporary(const NativeString& folder, std::uint32_t pid, NativeString& temporary,
                                    const std::function<Creation(const NativeString& name)>& create);

} // namespace sorvane::platform
