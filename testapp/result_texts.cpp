#include "result_texts.h"

namespace testsorvane {

std::string result_code_text(FileOperation operation, long code)
{
    switch (code) {
    case 0:
        switch (operation) {
        case FileOperation::encrypt: return "0 = Successfully encrypted";
        case FileOperation::decrypt: return "0 = Successfully decrypted";
        case FileOperation::wipe: return "0 = Successfully wiped";
        }
        break;
    case -1: return "-1 = Unable to open input file";
    case -2: return operation == FileOperation::wipe ? "-2 = Unable to delete file" : "-2 = Unable to open output file";
    case -3:
        if (operation != FileOperation::wipe) return "-3 = Invalid key / File is not encrypted";
        break;
    case -4:
        if (operation != FileOperation::wipe) return "-4 = No Key";
        break;
    }
    return std::to_string(code);
}

std::string checksum_text(const std::string& checksum, const std::string& empty_text)
{
    if (checksum.empty()) return empty_text;
    std::string head = checksum.substr(0, 32);
    std::string tail = checksum.size() > 32 ? checksum.substr(32, 99) : std::string();
    return head + " " + tail;
}

} // namespace testsorvane
