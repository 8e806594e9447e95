#pragma once

namespace sorvane::format2 {

// How a format-2 operation ended.
enum class Status {
    ok,
    not_format2, // the input does not start with the format-2 magic: try the legacy format
    unsupported_version, // the magic is there, the version is not one this build reads
    parameters_refused, // key derivation unknown, or its cost outside the accepted bounds
    wrong_key, // the key check does not match: a wrong key
    damaged, // a checksum or tag failed, or data is missing or left over
    read_failed, // the input could not be read
    write_failed, // the output did not take the data
    out_of_memory, // the key derivation's memory could not be had
    random_failed, // the system random generator failed (encryption only)
    too_long, // more chunks than the 32-bit chunk counter can number
};

} // namespace sorvane::format2
