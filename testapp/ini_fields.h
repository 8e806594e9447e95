#pragma once
// The thirteen input fields between runs: section "TestSorvane" of .\TestSorvane.ini,
// keys "Edit1" to "Edit13". The four key fields are stored protected, never in clear.
#include <array>
#include <string>

namespace testsorvane {

constexpr int field_count = 13;
using FieldTexts = std::array<std::string, field_count>; // index 0 holds Edit1

// Edit1, Edit3, Edit5 and Edit8 hold keys.
bool is_key_field(int number);

// A missing file, section or key reads as empty; so does a key field that cannot be unprotected.
FieldTexts read_fields();
// Writes all thirteen keys, empty ones included; raises "Unable to write to <file>" after
// trying them all when the system refuses any.
void write_fields(const FieldTexts& texts);

} // namespace testsorvane
