#pragma once
// Where the bytes of several AES states sit in eight bit planes, and the fixed bit
// permutations (ShiftRows, and the row rotations MixColumns needs) in that layout.
// Plane i holds bit i of every state byte, one bit position per (block, row, column).
//
// Blocks enter as 32-bit column words. Eight words, each one or two columns, go
// through an 8x8 bit transposition per byte position, after which bit 8*b + j of
// plane i is bit i of byte b of word j. A form chooses which word (and which half of
// it) takes each column of each block; row r is byte r of its column, so rows step
// by 8 bits and a rotation of the rows is a rotation by 8 within 32-bit groups.
#include <array>
#include <cstdint>
#include <utility>

namespace sorvane::aes::bitsliced {

// Two blocks in 32-bit planes, for 32-bit processors: word j = block | column << 1.
struct Form32 {
    using Word = std::uint32_t;
    static constexpr unsigned blocks = 2;
    static constexpr unsigned word_of(unsigned block, unsigned column) { return block | column << 1; }
    static constexpr unsigned half_of(unsigned, unsigned) { return 0; }
};

// Four blocks in 64-bit planes: word j = block | (column & 1) << 2 carries columns
// 0 and 2 (or 1 and 3) of its block in its low and high halves.
struct Form64 {
    using Word = std::uint64_t;
    static constexpr unsigned blocks = 4;
    static constexpr unsigned word_of(unsigned block, unsigned column) { return block | (column & 1) << 2; }
    static constexpr unsigned half_of(unsigned, unsigned column) { return column >> 1; }
};

template<typename Form>
constexpr unsigned bit_position(unsigned block, unsigned row, unsigned column)
{
    return Form::word_of(block, column) + 8 * row + 32 * Form::half_of(block, column);
}

// A permutation of bit positions as a few masked shifts: one per distinct distance.
template<typename Word>
struct Permutation {
    struct Move {
        Word mask = 0;
        int shift = 0; // towards higher bits when positive
    };
    std::array<Move, 16> moves{};
    std::size_t count = 0;
};

struct Cell {
    unsigned row;
    unsigned column;
};

// The permutation that carries the byte in each cell to destination(cell), in every block.
template<typename Form, typename Destination>
constexpr Permutation<typename Form::Word> make_permutation(Destination destination)
{
    using Word = typename Form::Word;
    Permutation<Word> permutation;
    for (unsigned block = 0; block < Form::blocks; ++block)
        for (unsigned row = 0; row < 4; ++row)
            for (unsigned column = 0; column < 4; ++column) {
                const unsigned from = bit_position<Form>(block, row, column);
                const Cell to = destination(Cell{row, column});
                const int shift =
                    static_cast<int>(bit_position<Form>(block, to.row, to.column)) - static_cast<int>(from);
                std::size_t m = 0;
                while (m < permutation.count && permutation.moves[m].shift != shift)
                    ++m;
                if (m == permutation.count)
                    permutation.moves[permutation.count++].shift = shift;
                permutation.moves[m].mask |= Word{1} << from;
            }
    return permutation;
}

template<const auto& P, typename Word>
inline Word permute(Word x)
{
    const auto moved = [x](const auto& move) -> Word {
        return move.shift >= 0 ? (x & move.mask) << move.shift : (x & move.mask) >> -move.shift;
    };
    return [&]<std::size_t... M>(std::index_sequence<M...>) { return (Word{0} | ... | moved(P.moves[M])); }
    (std::make_index_sequence<P.count>{});
}

template<typename Form>
struct Layout {
    // ShiftRows moves row r left by r columns; the inverse moves it back.
    static constexpr auto shift_rows = make_permutation<Form>([](Cell c) {
        return Cell{c.row, (c.column + 4 - c.row) % 4};
    });
    static constexpr auto inverse_shift_rows = make_permutation<Form>([](Cell c) {
        return Cell{c.row, (c.column + c.row) % 4};
    });
    // Brings row r+1 (mod 4) of each column into row r, and row r+2 into row r.
    static constexpr auto next_row = make_permutation<Form>([](Cell c) { return Cell{(c.row + 3) % 4, c.column}; });
    static constexpr auto row_after_next = make_permutation<Form>([](Cell c) {
        return Cell{(c.row + 2) % 4, c.column};
    });
};

// Exchanges the bits of `high` under `mask` with the bits of `low` under mask << shift.
template<typename Word>
inline void swap_move(Word& low, Word& high, Word mask, int shift)
{
    const Word t = ((low >> shift) ^ high) & mask;
    high ^= t;
    low ^= t << shift;
}

// Transposes the 8x8 bit matrix at each byte position across the eight words: bit k
// of byte b of word j trades places with bit j of byte b of word k. Its own inverse.
template<typename Word>
inline void transpose(Word (&w)[8])
{
    constexpr Word odd_bits = ~Word{0} / 3, odd_pairs = ~Word{0} / 5, low_nibbles = ~Word{0} / 17;
    for (int j = 0; j < 8; j += 2)
        swap_move(w[j], w[j + 1], odd_bits, 1);
    for (int j : {0, 1, 4, 5})
        swap_move(w[j], w[j + 2], odd_pairs, 2);
    for (int j = 0; j < 4; ++j)
        swap_move(w[j], w[j + 4], low_nibbles, 4);
}

} // namespace sorvane::aes::bitsliced
