/*
 * Turns an operation and its numeric result into the text a person sees. The text is empty for any
 * code that operation cannot produce.
 */
#include "result_codes.h"

namespace sorvane {

std::string_view result_text(FileOperation operation, std::int32_t code)
{
    // Wiping and checksumming open one file and derive no key: of the failures only
    // these can be theirs.
    const bool uses_key = operation != FileOperation::wipe && operation != FileOperation::checksum;
    // E.g. -3 for checksum gives empty text because uses_key is false; for decrypt it gives the
    // invalid-key text.
    switch (code) {
    case result_success:
        switch (operation) {
        case FileOperation::encrypt: return "0 = Successfully encrypted";
        case FileOperation::decrypt: return "0 = Successfully decrypted";
        case FileOperation::upgrade: return "0 = Successfully upgraded";
        case FileOperation::wipe: return "0 = Successfully wiped";
        case FileOperation::checksum: return "0 = Successfully checksummed";
        }
        // Reached only for a FileOperation value outside its five enumerators.
        return "";
    case result_input_unopenable: return "-1 = Unable to open input file";
    case result_output_failed:
        if (operation == FileOperation::wipe)
            return "-2 = Unable to delete file";
        // For wipe, -2 means the file could not be deleted; checksum has no case for -2 and gets
        // empty text.
        return operation == FileOperation::checksum ? "" : "-2 = Unable to open output file";
    case result_key_check_mismatch: return uses_key ? "-3 = Invalid key / File is not encrypted" : "";
    case result_empty_key: return uses_key ? "-4 = No Key" : "";
    case result_damaged: return uses_key ? "-5 = File is damaged or has been changed" : "";
    case result_out_of_memory: return uses_key ? "-6 = Not enough memory" : "";
    case result_cancelled: return uses_key ? "-7 = Cancelled by the caller" : "";
    // Any code outside 0 to -7 has empty text.
    default: return "";
    }
}

} // namespace sorvane
