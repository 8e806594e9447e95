/*
 * Loads and saves the thirteen input fields in an INI file, with the four key fields passed
 * through protect_for_user and unprotect_for_user. read_fields reads every key, and write_fields
 * writes every key and reports a refusal only once, at the end.
 */
#include "ini_fields.h"

#include <windows.h>

#include <string_view>

#include "app_error.h"
#include "protected_text.h"

namespace testsorvane {

namespace {

// The path is relative, so the file used is the one in the current folder.
constexpr const char* ini_path = ".\\TestSorvane.ini";
constexpr const char* section = "TestSorvane";
// Values are read through a buffer of this size: at most 2047 characters come back.
constexpr DWORD read_buffer_size = 2048;

std::string key_name(int number) { return "Edit" + std::to_string(number); }

std::string read_value(const std::string& key, DWORD buffer_size)
{
    std::string buffer(buffer_size, '\0');
    // The result counts the characters copied, without the terminator; a value that is cut returns
    // buffer_size - 1.
    DWORD length = GetPrivateProfileStringA(section, key.c_str(), "", buffer.data(), buffer_size, ini_path);
    buffer.resize(length);
    return buffer;
}

// A protected value is longer than the key it holds, so it is read whole; the key then
// keeps the same 2047-character limit as every other field.
std::string read_protected_value(const std::string& key)
{
    DWORD size = read_buffer_size;
    std::string stored = read_value(key, size);
    // A full buffer may mean a cut value, so the read repeats at twice the size: a 3000-character
    // value fills 2048 (2047 back), then fits in 4096.
    while (stored.size() + 1 >= size) {
        size *= 2;
        stored = read_value(key, size);
    }
    if (stored.empty())
        return {};
    // A value that cannot be unprotected reads as empty.
    std::string secret = unprotect_for_user(stored).value_or(std::string());
    if (secret.size() > read_buffer_size - 1)
        secret.resize(read_buffer_size - 1);
    return secret;
}

std::wstring full_ini_path()
{
    wchar_t full[MAX_PATH];
    DWORD length = GetFullPathNameW(L".\\TestSorvane.ini", MAX_PATH, full, nullptr);
    return length && length < MAX_PATH ? std::wstring(full, length) : std::wstring(L".\\TestSorvane.ini");
}

} // namespace

bool is_key_field(int number) { return number == 1 || number == 3 || number == 5 || number == 8; }

FieldTexts read_fields()
{
    FieldTexts texts;
    for (int number = 1; number <= field_count; ++number) {
        std::string key = key_name(number);
        texts[number - 1] = is_key_field(number) ? read_protected_value(key) : read_value(key, read_buffer_size);
    }
    return texts;
}

void write_fields(const FieldTexts& texts)
{
    bool refused = false;
    for (int number = 1; number <= field_count; ++number) {
        const std::string& text = texts[number - 1];
        // An empty key field is written empty, not protected, so it reads back as empty.
        std::string value = is_key_field(number) && !text.empty() ? protect_for_user(text) : text;
        if (!WritePrivateProfileStringA(section, key_name(number).c_str(), value.c_str(), ini_path))
            refused = true;
    }
    if (refused)
        throw AppError(L"Unable to write to " + full_ini_path());
}

} // namespace testsorvane
