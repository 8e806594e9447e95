/*
 * Builds the line shown for a file result. The file name is left out for result_empty_key and for
 * a lone success, and a non-empty cause is added only for failures other than
 * result_key_check_mismatch.
 */
#include "result_line.h"

namespace sorvane::cli {

std::string result_line(FileOperation operation, std::int32_t code, const std::string& name, const std::string& cause,
                        bool several)
{
    std::string line(result_text(operation, code));
    if (code != result_empty_key && (code != result_success || several))
        line.append(": ").append(name);
    if (code != result_success && code != result_key_check_mismatch && !cause.empty())
        line.append(": ").append(cause);
    return line + '\n';
}

} // namespace sorvane::cli
