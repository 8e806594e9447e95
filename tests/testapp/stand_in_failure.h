#pragma once
// What the stand-in control reports, shared with the test that expects it.
#include <windows.h>

#include <string>

constexpr HRESULT stand_in_failure_status = static_cast<HRESULT>(0x80040201);

inline std::wstring stand_in_failure_text(const std::wstring& member) { return L"Stand-in refuses " + member; }
