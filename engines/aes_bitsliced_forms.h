#pragma once
// The two bitsliced kernel sets, for tests; portable_kernels is the one that fits the
// processor's word size. The 64-bit set runs its one-block work in 32-bit planes.
#include "aes_kernels.h"

namespace sorvane::aes {

extern const Kernels bitsliced64_kernels;
extern const Kernels bitsliced32_kernels;

} // namespace sorvane::aes
