#pragma once
// The loaded library: its handle and what keeps it loaded.
#include <windows.h>

#include <string>

namespace sorvanex::module {

void set_handle(HMODULE handle);
HMODULE handle();
// The full path of SorvaneX.ocx as loaded.
std::wstring path();

// Live objects, server locks and client references to the factory each hold the library
// loaded; DllCanUnloadNow agrees once nothing holds it.
void hold();
void release();
bool can_unload();

// Holds the library for as long as the object that owns it lives.
class Hold {
public:
    Hold() { hold(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { release(); }
};

} // namespace sorvanex::module
