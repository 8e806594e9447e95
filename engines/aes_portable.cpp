// Portable AES for any CPU: bitsliced, in 64-bit planes on 64-bit processors and in
// 32-bit planes on the others. Both forms are built everywhere so that both are tested.
#include "aes_bitsliced.h"
#include "aes_bitsliced_forms.h"

namespace sorvane::aes {

const Kernels bitsliced64_kernels = bitsliced::kernels<bitsliced::Form64>;
const Kernels bitsliced32_kernels = bitsliced::kernels<bitsliced::Form32>;
const Kernels portable_kernels =
    sizeof(void*) >= 8 ? bitsliced::kernels<bitsliced::Form64> : bitsliced::kernels<bitsliced::Form32>;

} // namespace sorvane::aes
