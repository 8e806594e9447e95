// Vector-permute AES: not built yet, so the vector path falls back to portable AES.
#include "aes_kernels.h"

namespace sorvane::aes {
const Kernels* const vperm_kernels = nullptr;
}
