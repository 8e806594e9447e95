/*
 * Maps each age status to the message shown for it. There is one text per enumerator, so a new
 * status needs a case here.
 */
#include "age.h"

namespace sorvane::age {

std::string_view status_text(Status status)
{
    switch (status) {
    case Status::ok: return "Success";
    case Status::not_age: return "Not an age encrypted file";
    case Status::no_match: return "Invalid key";
    case Status::damaged: return "File is damaged or has been changed";
    case Status::out_of_memory: return "Not enough memory for the key derivation";
    case Status::random_failed: return "The system random generator failed";
    case Status::read_failed: return "The input could not be read";
    case Status::write_failed: return "The output could not be written";
    case Status::parameters_refused: return "No recipient, or a work factor outside the accepted bounds";
    }
    // Only a value outside the enumerators, such as one cast from an integer, reaches this line.
    return "Unknown error";
}

} // namespace sorvane::age
