#pragma once
// The temporary files an interruption removes, and the folders made for outputs, which
// it removes too when they are then empty. Each pending output arms a slot of its own,
// so that outputs written in parallel are all removed. Lock-free throughout, so that a
// signal handler (or Windows' console-break thread) may sweep them.
#include "native_path.h"

#include <atomic>
#include <cstddef>

namespace sorvane::platform {

class InterruptCleanup {
public:
    // Whether interruptions remove temporary files at all: only a program that owns its
    // process asks for it.
    void want() { wanted_.store(true); }

    // The slot now holding `temporary`, which must stay unchanged until disarmed; -1
    // when cleanup is not wanted or every slot is taken.
    int arm(const NativeChar* temporary);
    // Frees the slot. Should a sweep be removing its file at this moment, it waits: the
    // sweep ends the process.
    void disarm(int slot);

    // Records a folder this process has just made, for an interruption to remove. Nothing
    // when cleanup is not wanted. Records are kept for the life of the process (a
    // handler may be reading one), so folders are few: those made for outputs.
    struct Folder;
    Folder* arm_folder(const NativeString& folder);
    // The folder is no longer this process's to remove (it was removed, or holds a result).
    static void disarm_folder(Folder* folder);

    // Removes every armed file with `remove_file(name)`, then every armed folder with
    // `remove_folder(name)`, the most recently made first, so a folder's subfolders go
    // before it (removing a folder that is not empty fails, as it should). Called once,
    // just before the process ends; the slots stay taken, so no owner frees a name
    // still in use.
    void sweep(void (*remove_file)(const NativeChar* name), void (*remove_folder)(const NativeChar* name));

private:
    static constexpr std::size_t slot_count = 32; // more than the tool's workers
    std::atomic<const NativeChar*> slots_[slot_count] = {};
    std::atomic<bool> wanted_{false};
    std::atomic<Folder*> folders_{nullptr}; // the most recently made first
    static_assert(std::atomic<const NativeChar*>::is_always_lock_free);
};

// The process's one set of slots, ready before any code runs (a signal handler may be
// the first to use it).
InterruptCleanup& interrupt_cleanup();

} // namespace sorvane::platform
