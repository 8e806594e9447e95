#pragma once
// Where the bytes of the state sit in the vector-permute kernels. ShiftRows is never
// carried out: each round leaves the bytes where they are and the next one reads them
// through a layout shifted once more. After m rounds a byte of row r and column c of
// the state is found at column c + m*r (encryption) or c - m*r (decryption), so four
// layouts repeat. The MixColumns rotations, the round keys and the final output are
// gathered through the layout of their round.
#include "aes_vperm_tables.h"

namespace sorvane::aes::vperm {

// Gathers, for each position (row, column) of the column-major state, the byte at
// (row + rows, column + columns + skew * row).
constexpr Table gather(int rows, int columns, int skew)
{
    Table t{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            t.bytes[4 * column + row] =
                static_cast<std::uint8_t>(4 * ((column + columns + skew * row) & 3) + ((row + rows) & 3));
    return t;
}

// The gathers of one layout: the row rotations of (Inv)MixColumns, a round key's
// placement and, at the end, the return to the FIPS-197 byte order.
struct Layout {
    Table next_row, second_row, third_row, key, output;
};

// `direction` is +1 for decryption's InvShiftRows and -1 for encryption's ShiftRows.
constexpr std::array<Layout, 4> layouts(int direction)
{
    std::array<Layout, 4> all{};
    for (int rounds = 0; rounds < 4; ++rounds) {
        const int skew = direction * rounds;
        all[rounds] = {gather(1, -skew, 0), gather(2, -2 * skew, 0), gather(3, -3 * skew, 0), gather(0, 0, skew),
                       gather(0, 0, -skew)};
    }
    return all;
}

inline constexpr std::array<Layout, 4> encryption_layouts = layouts(-1);
inline constexpr std::array<Layout, 4> decryption_layouts = layouts(+1);

} // namespace sorvane::aes::vperm
