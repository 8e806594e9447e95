/*
 * Maps each Status to a message for the user.
 */
#include "status.h"

namespace sorvane::format2 {

std::string_view status_text(Status status)
{
    switch (status) {
    case Status::ok: return "Success";
    case Status::not_format2: return "Not a format-2 encrypted file";
    case Status::unsupported_version: return "Encrypted with a newer format version than this version of Sorvane reads";
    case Status::parameters_refused: return "Key derivation settings outside the accepted bounds";
    case Status::wrong_key: return "Invalid key";
    case Status::damaged: return "File is damaged or has been changed";
    case Status::read_failed: return "The input could not be read";
    case Status::write_failed: return "The output could not be written";
    case Status::out_of_memory: return "Not enough memory for the key derivation";
    case Status::random_failed: return "The system random generator failed";
    case Status::too_long: return "Input too long for the format";
    }
    // Reached only for a value cast into Status that no case names, since every enumerator returns
    // above.
    return "Unknown error";
}

} // namespace sorvane::format2
