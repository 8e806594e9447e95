#pragma once
// The ASCII armor: strict PEM (RFC 7468, section 3) with the label "AGE ENCRYPTED
// FILE", padded base64 in lines of 64 columns. Reading accepts white space before and
// after the block and LF or CRLF line ends, and refuses anything else that is not the
// one canonical text of the bytes.
#include "buffered_input.h"
#include "io/stream.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::age {

inline constexpr std::string_view armor_begin = "-----BEGIN AGE ENCRYPTED FILE-----";
inline constexpr std::string_view armor_end = "-----END AGE ENCRYPTED FILE-----";

// A writer that armors what it is given into another; finish() writes the last line
// and the end line.
class ArmorWriter {
public:
    explicit ArmorWriter(const io::Writer& out) : out_(out) {}
    bool write(std::span<const std::uint8_t> data);
    bool finish();

private:
    bool flush_text();

    const io::Writer& out_;
    std::array<std::uint8_t, 48> pending_{}; // a line's worth of bytes
    std::size_t pending_size_ = 0;
    std::string text_;
    bool began_ = false;
};

// A reader of the bytes an armored input carries. When it reports a failed read,
// malformed() tells a malformed armor from a failed input.
class ArmorReader {
public:
    explicit ArmorReader(const io::Reader& in) : input_(in) {}
    std::optional<std::size_t> read(std::span<std::uint8_t> buffer);
    bool malformed() const { return malformed_; }

private:
    enum class Stage { begin, body, closed, trailer, done };
    // Takes one line of the armor and moves the stage on; false when the input failed
    // or the line broke a rule (then malformed_ is set).
    bool take_line();
    bool fail();

    BufferedInput input_;
    Stage stage_ = Stage::begin;
    bool malformed_ = false;
    std::vector<std::uint8_t> decoded_;
    std::size_t decoded_at_ = 0;
};

} // namespace sorvane::age
