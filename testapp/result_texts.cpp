/*
 * Formats results for display: a result code as the control's text or as its number, and a
 * checksum as two space-separated groups.
 */
#include "result_texts.h"

namespace testsorvane {

std::string result_code_text(FileOperation operation, long code)
{
    const std::string_view text = sorvane::result_text(operation, static_cast<std::int32_t>(code));
    return text.empty() ? std::to_string(code) : std::string(text);
}

std::string checksum_text(const std::string& checksum, const std::string& empty_text)
{
    if (checksum.empty())
        return empty_text;
    std::string head = checksum.substr(0, 32);
    // A 32-byte binary checksum leaves the tail empty, giving the head followed by a trailing
    // space.
    std::string tail = checksum.size() > 32 ? checksum.substr(32, 99) : std::string();
    return head + " " + tail;
}

} // namespace testsorvane
