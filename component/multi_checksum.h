#pragma once
// The SHA-256 of many files at once, for a caller that owns its process (the
// command-line tool): the control itself starts no threads.
#include "platform/native_path.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace sorvane {

struct FileDigest {
    // The digest of the file's contents; nothing when it could not be opened or read,
    // for a checksum of part of a file would be a wrong answer.
    std::optional<std::array<std::uint8_t, 32>> digest;
    std::string failure_cause; // then why, in the system's words
};

using DeliverDigest = std::function<void(std::size_t index, const FileDigest& result)>;

// Hashes every file on up to `workers` threads, the calling one among them (no more
// than one per file); when the files outnumber the workers, each takes two at a time
// through the two-stream engine.
// `deliver` gets each result on the calling thread, in the order of `paths`, once it
// and all before it are known. A file that fails while the workers run is tried again
// once they have ended, on the calling thread alone: its cause is then its own, and a
// file named twice, which the first open holds without sharing, then opens.
void checksum_files(std::span<const platform::NativePath> paths, unsigned workers, const DeliverDigest& deliver);

// Workers that suit `files` files here: one per file, at most one per usable processor.
// Two files on two processors take about half the time of one; on one processor,
// through two streams, about three quarters.
unsigned checksum_workers(std::size_t files);

} // namespace sorvane
