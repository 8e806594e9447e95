/*
 * Inflates a zlib stream one bit at a time. zlib_inflate checks the two-byte header, then reads
 * DEFLATE blocks (stored, fixed-Huffman or dynamic-Huffman) until the one marked final, all
 * appending to one output vector that back-references copy from. BitReader yields bits least
 * significant first, and whole bytes once aligned. Huffman turns code lengths into per-length
 * counts and a symbol table that decode walks bit by bit. Any malformed or truncated input ends in
 * malformed, which throws, and the trailing Adler-32 is compared with the decoded bytes.
 */
#include "zlib_inflate.h"

#include <array>
#include <stdexcept>

namespace sorvane::test {
namespace {

constexpr int max_bits = 15;

[[noreturn]] void malformed(const char* what) { throw std::runtime_error(std::string("zlib: ") + what); }

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The first bit read lands at bit 0 of the result: for count 3 and bits 1, 0, 1 the value is
    // 5. It throws when the span runs out mid-read, and bits(0) returns 0 without reading.
    unsigned bits(int count)
    {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            if (at_ >= bytes_.size())
                malformed("truncated");
            value |= static_cast<unsigned>((bytes_[at_] >> bit_) & 1) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++at_;
            }
        }
        return value;
    }

    // Drops the rest of a partly read byte, since stored data and the trailer start on byte
    // boundaries; an aligned reader stays put.
    void align()
    {
        if (bit_ != 0) {
            bit_ = 0;
            ++at_;
        }
    }

    std::uint8_t byte()
    {
        if (at_ >= bytes_.size())
            malformed("truncated");
        return bytes_[at_++];
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    int bit_ = 0;
};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
    std::array<int, max_bits + 1> count{};
    std::vector<int> symbols;

    explicit Huffman(std::span<const int> lengths)
    {
        for (const int length : lengths)
            ++count[static_cast<std::size_t>(length)];
        count[0] = 0;
        std::array<int, max_bits + 2> offset{};
        // offset[len] becomes the index in symbols of the first symbol of length len. For lengths
        // {2,1,2} the counts are 1 and 2, so offset[1] is 0 and offset[2] is 1, and symbols
        // becomes {1,0,2}.
        for (int length = 1; length <= max_bits; ++length)
            offset[length + 1] = offset[length] + count[length];
        symbols.resize(lengths.size());
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] != 0)
                symbols[static_cast<std::size_t>(offset[lengths[symbol]]++)] = static_cast<int>(symbol);
        }
    }

    // Huffman codes are read most significant bit first, unlike bits(). After each bit, code holds
    // the bits so far, first is the first code of this length, and index counts the symbols with
    // shorter codes. A code below first plus count maps to symbols[index + code - first]. With the
    // {1,0,2} table, bit 0 decodes to symbol 1; bits 1, 0 give code 2 against first 2, symbol 0.
    int decode(BitReader& in) const
    {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= max_bits; ++length) {
            code |= static_cast<int>(in.bits(1));
            if (code - count[length] < first)
                return symbols[static_cast<std::size_t>(index + code - first)];
            index += count[length];
            first = (first + count[length]) << 1;
            code <<= 1;
        }
        malformed("bad code");
    }
};

constexpr std::array<int, 29> length_base{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> length_extra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> distance_base{1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                            33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> distance_extra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void inflate_codes(BitReader& in, const Huffman& literals, const Huffman& distances, std::vector<std::uint8_t>& out)
{
    for (;;) {
        const int symbol = literals.decode(in);
        if (symbol < 256) {
            out.push_back(static_cast<std::uint8_t>(symbol));
            continue;
        }
        if (symbol == 256)
            return;
        const std::size_t l = static_cast<std::size_t>(symbol - 257);
        if (l >= length_base.size())
            malformed("bad length");
        // Symbol 266 gives l 9, base 13 and one extra bit, so a length of 13 or 14.
        const int length = length_base[l] + static_cast<int>(in.bits(length_extra[l]));
        const std::size_t d = static_cast<std::size_t>(distances.decode(in));
        if (d >= distance_base.size())
            malformed("bad distance");
        const std::size_t distance = static_cast<std::size_t>(distance_base[d]) + in.bits(distance_extra[d]);
        // A distance reaching before the first output byte is rejected. The copy goes byte by
        // byte, so a length longer than the distance repeats bytes just written: distance 1 and
        // length 4 repeat the last byte four times.
        if (distance > out.size())
            malformed("distance too far");
        for (int i = 0; i < length; ++i)
            out.push_back(out[out.size() - distance]);
    }
}

void inflate_fixed(BitReader& in, std::vector<std::uint8_t>& out)
{
    std::array<int, 288> literal_lengths{};
    for (std::size_t i = 0; i < literal_lengths.size(); ++i)
        literal_lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    std::array<int, 30> distance_lengths{};
    distance_lengths.fill(5);
    inflate_codes(in, Huffman(literal_lengths), Huffman(distance_lengths), out);
}

void inflate_dynamic(BitReader& in, std::vector<std::uint8_t>& out)
{
    static constexpr std::array<std::size_t, 19> order{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
    // The counts of literal/length codes, distance codes and code-length codes, each read with its
    // offset; code-length lengths that are not sent stay 0.
    const std::size_t literal_count = in.bits(5) + 257;
    const std::size_t distance_count = in.bits(5) + 1;
    const std::size_t code_count = in.bits(4) + 4;
    std::array<int, 19> code_lengths{};
    for (std::size_t i = 0; i < code_count; ++i)
        code_lengths[order[i]] = static_cast<int>(in.bits(3));
    const Huffman length_code(code_lengths);
    std::vector<int> lengths;
    while (lengths.size() < literal_count + distance_count) {
        const int symbol = length_code.decode(in);
        if (symbol < 16) {
            lengths.push_back(symbol);
            continue;
        }
        int repeated = 0;
        std::size_t times = 0;
        // Symbol 16 repeats the previous length 3 to 6 times; 17 and 18 repeat zero 3 to 10 and 11
        // to 138 times.
        if (symbol == 16) {
            if (lengths.empty())
                malformed("repeat with nothing before");
            repeated = lengths.back();
            times = 3 + in.bits(2);
        } else {
            times = symbol == 17 ? 3 + in.bits(3) : 11 + in.bits(7);
        }
        lengths.insert(lengths.end(), times, repeated);
    }
    // A repeat that overshoots the combined count is rejected, not cut. Literal and distance
    // lengths share one sequence and are split at literal_count.
    if (lengths.size() != literal_count + distance_count)
        malformed("too many lengths");
    const std::span<const int> all(lengths);
    inflate_codes(in, Huffman(all.first(literal_count)), Huffman(all.subspan(literal_count)), out);
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

} // namespace

std::vector<std::uint8_t> zlib_inflate(std::span<const std::uint8_t> compressed)
{
    BitReader in(compressed);
    const unsigned method = in.byte();
    const unsigned flags = in.byte();
    // The low nibble must be 8, the two bytes read as a big-endian number must divide by 31, and a
    // preset dictionary (flag 0x20) is refused. For example, 0x78 0x9C gives 30876, which is 31 ×
    // 996.
    if ((method & 0x0F) != 8 || (method << 8 | flags) % 31 != 0 || (flags & 0x20) != 0)
        malformed("bad header");
    std::vector<std::uint8_t> out;
    for (bool final = false; !final;) {
        final = in.bits(1) != 0;
        switch (in.bits(2)) {
        case 0: {
            in.align();
            const unsigned length = in.byte() | static_cast<unsigned>(in.byte()) << 8;
            const unsigned complement = in.byte() | static_cast<unsigned>(in.byte()) << 8;
            if ((length ^ 0xFFFF) != complement)
                malformed("bad stored length");
            for (unsigned i = 0; i < length; ++i)
                out.push_back(in.byte());
            break;
        }
        case 1: inflate_fixed(in, out); break;
        case 2: inflate_dynamic(in, out); break;
        default: malformed("bad block type");
        }
    }
    // The Adler-32 trailer is big-endian and starts at the byte boundary after the last block.
    in.align();
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored = stored << 8 | in.byte();
    if (stored != adler32(out))
        malformed("bad checksum");
    return out;
}

} // namespace sorvane::test
