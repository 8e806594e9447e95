// Portable AES for any CPU: bitsliced, in 64-bit planes on 64-bit processors and in
// 32-bit planes on the others. Both forms are built everywhere so that both are tested.
#include "aes_bitsliced.h"
#include "aes_bitsliced_forms.h"

namespace sorvane::aes {

using bitsliced::Form32;
using bitsliced::Form64;
using bitsliced::kernels;

namespace {

// Work on one block at a time fills a single lane, so it runs in the narrower planes,
// which carry fewer empty lanes; work on many blocks fills the four lanes of 64 bits.
constexpr Kernels wide_kernels{kernels<Form32>.encrypt_block, kernels<Form32>.decrypt_block,
                               kernels<Form32>.cbc_encrypt, kernels<Form64>.cbc_decrypt,
                               kernels<Form64>.encrypt_blocks};

} // namespace

const Kernels bitsliced64_kernels = wide_kernels;
const Kernels bitsliced32_kernels = kernels<Form32>;
const Kernels portable_kernels = sizeof(void*) >= 8 ? wide_kernels : kernels<Form32>;

} // namespace sorvane::aes
