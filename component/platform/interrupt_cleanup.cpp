/*
 * Keeps the names an interruption removes in lock-free atomics: a fixed array of slots, each
 * holding one file name, and a list of folder records pushed at its head and never freed. Slots
 * are claimed and freed by compare-and-swap. A sweep leaves its marker in every slot, so no slot
 * it has passed can be freed or claimed again.
 */
#include "interrupt_cleanup.h"

#include <thread>

namespace sorvane::platform {
namespace {

// What a slot holds while a sweep removes its file.
constexpr NativeChar sweeping_mark{};
// Only its address matters: it can equal no armed name, so a slot holding it is told apart from
// any file.
constexpr const NativeChar* sweeping = &sweeping_mark;

// constinit gives it its initial values before any dynamic initialisation, so a handler may use it
// at any time.
constinit InterruptCleanup process_cleanup;

} // namespace

int InterruptCleanup::arm(const NativeChar* temporary)
{
    if (!wanted_.load())
        return -1;
    for (std::size_t i = 0; i < slot_count; ++i) {
        const NativeChar* free_slot = nullptr;
        if (slots_[i].compare_exchange_strong(free_slot, temporary))
            return static_cast<int>(i);
    }
    return -1;
}

void InterruptCleanup::disarm(int slot)
{
    if (slot < 0)
        return;
    const NativeChar* armed = slots_[slot].load();
    // Frees the slot unless a sweep marked it first; a failed exchange reloads armed, so the loop
    // sees that mark.
    while (armed != sweeping && !slots_[slot].compare_exchange_weak(armed, nullptr)) {
    }
    // The sweep ends the process, so this waits until then, with the name still in use.
    while (slots_[slot].load() == sweeping)
        std::this_thread::yield();
}

struct InterruptCleanup::Folder {
    explicit Folder(const NativeString& folder) : text(folder), name(text.c_str()) {}
    const NativeString text;
    std::atomic<const NativeChar*> name; // null once disarmed
    Folder* next = nullptr;
};

InterruptCleanup::Folder* InterruptCleanup::arm_folder(const NativeString& folder)
{
    if (!wanted_.load())
        return nullptr;
    auto* record = new Folder(folder); // never freed: see the header
    record->next = folders_.load();
    while (!folders_.compare_exchange_weak(record->next, record)) {
    }
    return record;
}

void InterruptCleanup::disarm_folder(Folder* folder)
{
    if (folder)
        folder->name.store(nullptr);
}

void InterruptCleanup::sweep(void (*remove_file)(const NativeChar* name), void (*remove_folder)(const NativeChar* name))
{
    for (auto& slot : slots_) {
        const NativeChar* name = slot.exchange(sweeping);
        if (name != nullptr && name != sweeping)
            remove_file(name);
    }
    for (const Folder* folder = folders_.load(); folder; folder = folder->next)
        if (const NativeChar* name = folder->name.load())
            remove_folder(name);
}

InterruptCleanup& interrupt_cleanup() { return process_cleanup; }

} // namespace sorvane::platform
