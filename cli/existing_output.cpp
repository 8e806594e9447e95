/*
 * Decides whether a command must refuse to write over an output that already exists.
 */
#include "existing_output.h"

#include "console.h"
#include "crypt_one_file.h"

namespace sorvane::cli {

// No refusal with force, standard output, an output equal to the input, or an output that is
// missing. Otherwise the message tells the user about -f.
std::optional<std::string> existing_output_refusal(std::string_view command, const std::string& input,
                                                   const std::string& output, bool force)
{
    if (force || output == standard_stream_name || output == input || entry_at(output).kind == EntryKind::missing)
        return std::nullopt;
    return "sorvane: " + std::string(command) + ": " + output +
           ": Exists already; -f (--force) replaces it. Nothing was written\n";
}

} // namespace sorvane::cli
