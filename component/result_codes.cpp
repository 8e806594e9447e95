#include "result_codes.h"

namespace sorvane {

std::string_view result_text(FileOperation operation, std::int32_t code)
{
    switch (code) {
    case result_success:
        return operation == FileOperation::encrypt   ? "0 = Successfully encrypted"
               : operation == FileOperation::decrypt ? "0 = Successfully decrypted"
               : operation == FileOperation::upgrade ? "0 = Successfully upgraded"
                                                     : "0 = Successfully wiped";
    case result_input_unopenable: return "-1 = Unable to open input file";
    case result_output_failed:
        return operation == FileOperation::wipe ? "-2 = Unable to delete file" : "-2 = Unable to open output file";
    case result_key_check_mismatch:
        return operation == FileOperation::wipe ? "" : "-3 = Invalid key / File is not encrypted";
    case result_empty_key: return operation == FileOperation::wipe ? "" : "-4 = No Key";
    case result_damaged: return operation == FileOperation::wipe ? "" : "-5 = File is damaged or has been changed";
    case result_out_of_memory: return operation == FileOperation::wipe ? "" : "-6 = Not enough memory";
    case result_cancelled: return operation == FileOperation::wipe ? "" : "-7 = Cancelled by the caller";
    default: return "";
    }
}

} // namespace sorvane
