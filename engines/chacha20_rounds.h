#pragma once
// The twenty rounds of RFC 8439 section 2.3 on any kind of word: a 32-bit integer for
// one block, or a vector holding the same state word of several blocks. Ops supplies
// add, xor and rotl<bits> for the word. The rounds are always inlined, so that in a
// kernel built for an extension they run that extension's instructions.
//
// `between(round)` runs between each double round's column and diagonal halves: the
// AEAD's vector kernels absorb MAC blocks there, so that the scalar multiplier works
// on Poly1305 while the vector units run ChaCha20.
namespace sorvane::chacha20 {

template<class Ops, class Word>
[[gnu::always_inline]] inline void quarter_round(Word& a, Word& b, Word& c, Word& d)
{
    a = Ops::add(a, b);
    d = Ops::template rotl<16>(Ops::xor_(d, a));
    c = Ops::add(c, d);
    b = Ops::template rotl<12>(Ops::xor_(b, c));
    a = Ops::add(a, b);
    d = Ops::template rotl<8>(Ops::xor_(d, a));
    c = Ops::add(c, d);
    b = Ops::template rotl<7>(Ops::xor_(b, c));
}

template<class Ops, class Word, class Between>
[[gnu::always_inline]] inline void twenty_rounds(Word x[16], Between between)
{
    for (int round = 0; round < 10; ++round) {
        quarter_round<Ops>(x[0], x[4], x[8], x[12]);
        quarter_round<Ops>(x[1], x[5], x[9], x[13]);
        quarter_round<Ops>(x[2], x[6], x[10], x[14]);
        quarter_round<Ops>(x[3], x[7], x[11], x[15]);
        between(round);
        quarter_round<Ops>(x[0], x[5], x[10], x[15]);
        quarter_round<Ops>(x[1], x[6], x[11], x[12]);
        quarter_round<Ops>(x[2], x[7], x[8], x[13]);
        quarter_round<Ops>(x[3], x[4], x[9], x[14]);
    }
}

template<class Ops, class Word>
[[gnu::always_inline]] inline void twenty_rounds(Word x[16])
{
    twenty_rounds<Ops>(x, [](int) {});
}

} // namespace sorvane::chacha20
