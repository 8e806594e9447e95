#pragma once
// The AES S-box as a Boolean circuit over bit planes: plane i holds bit i of as many
// bytes as a Word has bits, and every byte goes through the same gates, so neither
// the time nor the memory touched depends on the bytes. The circuit is Boyar and
// Peralta's ("A depth-16 circuit for the AES S-box", SEC 2012; 128 gates, 32 of them
// AND): a linear top layer, the inversion in GF(2^8) through GF(2^4), and a linear
// bottom layer that folds in the affine map of FIPS-197 section 5.1.1. Its inputs
// U0..U7 and outputs S0..S7 run from the most significant bit down.
#include <cstdint>

namespace sorvane::aes {

template<typename Word>
using BitPlanes = Word[8];

template<typename Word>
void sub_bytes_circuit(BitPlanes<Word>& q)
{
    const Word U0 = q[7], U1 = q[6], U2 = q[5], U3 = q[4], U4 = q[3], U5 = q[2], U6 = q[1], U7 = q[0];

    // Top linear layer.
    const Word T1 = U0 ^ U3, T2 = U0 ^ U5, T3 = U0 ^ U6, T4 = U3 ^ U5, T5 = U4 ^ U6;
    const Word T6 = T1 ^ T5, T7 = U1 ^ U2, T8 = U7 ^ T6, T9 = U7 ^ T7, T10 = T6 ^ T7;
    const Word T11 = U1 ^ U5, T12 = U2 ^ U5, T13 = T3 ^ T4, T14 = T6 ^ T11, T15 = T5 ^ T11;
    const Word T16 = T5 ^ T12, T17 = T9 ^ T16, T18 = U3 ^ U7, T19 = T7 ^ T18, T20 = T1 ^ T19;
    const Word T21 = U6 ^ U7, T22 = T7 ^ T21, T23 = T2 ^ T22, T24 = T2 ^ T10, T25 = T20 ^ T17;
    const Word T26 = T3 ^ T16, T27 = T1 ^ T12;
    const Word D = U7;

    // Non-linear middle: the inversion.
    const Word M1 = T13 & T6, M2 = T23 & T8, M3 = T14 ^ M1, M4 = T19 & D, M5 = M4 ^ M1;
    const Word M6 = T3 & T16, M7 = T22 & T9, M8 = T26 ^ M6, M9 = T20 & T17, M10 = M9 ^ M6;
    const Word M11 = T1 & T15, M12 = T4 & T27, M13 = M12 ^ M11, M14 = T2 & T10, M15 = M14 ^ M11;
    const Word M16 = M3 ^ M2, M17 = M5 ^ T24, M18 = M8 ^ M7, M19 = M10 ^ M15, M20 = M16 ^ M13;
    const Word M21 = M17 ^ M15, M22 = M18 ^ M13, M23 = M19 ^ T25, M24 = M22 ^ M23, M25 = M22 & M20;
    const Word M26 = M21 ^ M25, M27 = M20 ^ M21, M28 = M23 ^ M25, M29 = M28 & M27, M30 = M26 & M24;
    const Word M31 = M20 & M23, M32 = M27 & M31, M33 = M27 ^ M25, M34 = M21 & M22, M35 = M24 & M34;
    const Word M36 = M24 ^ M25, M37 = M21 ^ M29, M38 = M32 ^ M33, M39 = M23 ^ M30, M40 = M35 ^ M36;
    const Word M41 = M38 ^ M40, M42 = M37 ^ M39, M43 = M37 ^ M38, M44 = M39 ^ M40, M45 = M42 ^ M41;
    const Word M46 = M44 & T6, M47 = M40 & T8, M48 = M39 & D, M49 = M43 & T16, M50 = M38 & T9;
    const Word M51 = M37 & T17, M52 = M42 & T15, M53 = M45 & T27, M54 = M41 & T10, M55 = M44 & T13;
    const Word M56 = M40 & T23, M57 = M39 & T19, M58 = M43 & T3, M59 = M38 & T22, M60 = M37 & T20;
    const Word M61 = M42 & T1, M62 = M45 & T4, M63 = M41 & T2;

    // Bottom linear layer, with the affine constant 0x63 as the complemented outputs.
    const Word L0 = M61 ^ M62, L1 = M50 ^ M56, L2 = M46 ^ M48, L3 = M47 ^ M55, L4 = M54 ^ M58;
    const Word L5 = M49 ^ M61, L6 = M62 ^ L5, L7 = M46 ^ L3, L8 = M51 ^ M59, L9 = M52 ^ M53;
    const Word L10 = M53 ^ L4, L11 = M60 ^ L2, L12 = M48 ^ M51, L13 = M50 ^ L0, L14 = M52 ^ M61;
    const Word L15 = M55 ^ L1, L16 = M56 ^ L0, L17 = M57 ^ L1, L18 = M58 ^ L8, L19 = M63 ^ L4;
    const Word L20 = L0 ^ L1, L21 = L1 ^ L7, L22 = L3 ^ L12, L23 = L18 ^ L2, L24 = L15 ^ L9;
    const Word L25 = L6 ^ L10, L26 = L7 ^ L9, L27 = L8 ^ L10, L28 = L11 ^ L14, L29 = L11 ^ L17;

    q[7] = L6 ^ L24;
    q[6] = ~(L16 ^ L26);
    q[5] = ~(L19 ^ L28);
    q[4] = L6 ^ L21;
    q[3] = L20 ^ L22;
    q[2] = L25 ^ L29;
    q[1] = ~(L13 ^ L27);
    q[0] = ~(L6 ^ L23);
}

// The inverse of the affine map (FIPS-197 section 5.3.2): bit i becomes
// b[i+2] ^ b[i+5] ^ b[i+7] ^ (bit i of 0x05).
template<typename Word>
void inverse_affine(BitPlanes<Word>& q)
{
    Word b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = q[(i + 2) % 8] ^ q[(i + 5) % 8] ^ q[(i + 7) % 8];
    for (int i = 0; i < 8; ++i)
        q[i] = b[i];
    q[0] = ~q[0];
    q[2] = ~q[2];
}

// InvSubBytes: with S = affine(inverse(x)), inverse(y) = inverse_affine(S(y)), so
// S^-1(x) = inverse(inverse_affine(x)) = inverse_affine(S(inverse_affine(x))).
template<typename Word>
void inverse_sub_bytes_circuit(BitPlanes<Word>& q)
{
    inverse_affine(q);
    sub_bytes_circuit(q);
    inverse_affine(q);
}

} // namespace sorvane::aes
