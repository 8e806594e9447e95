#pragma once

namespace sorvane {

// What the processor offers, read once with CPUID. All false off x86.
struct CpuFeatures {
    bool ssse3 = false; // byte shuffles, for vector-permute AES
    bool aesni = false; // AES-NI with the SSE levels our kernels use
    bool shani = false; // SHA extensions with SSSE3 and SSE4.1
    bool pclmul = false; // carry-less multiplication with SSSE3 and SSE4.1
    bool sse2 = false; // 128-bit integer vectors, for ChaCha20
    bool avx2 = false; // 256-bit integer vectors, with the system saving their registers
};

const CpuFeatures& cpu_features() noexcept;

} // namespace sorvane
