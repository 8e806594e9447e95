/*
 * Holds the module handle that set_handle stores and a count of holds that can_unload checks for
 * zero; path() asks Windows for the file name of that handle.
 */
#include "module.h"

#include <atomic>
#include <vector>

namespace sorvanex::module {
namespace {
HMODULE module_handle = nullptr;
std::atomic<long> live_count{0}; // objects, locks and factory references alike
} // namespace

void set_handle(HMODULE handle) { module_handle = handle; }
HMODULE handle() { return module_handle; }

std::wstring path()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(module_handle, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A length equal to the buffer size means the name was cut short, so the buffer doubles
        // and the call repeats; a failure returns 0 and gives an empty string.
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

void hold() { ++live_count; }
void release() { --live_count; }
bool can_unload() { return live_count.load() == 0; }

} // namespace sorvanex::module
