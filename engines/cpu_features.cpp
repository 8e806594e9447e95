/*
 * Probes the x86 processor once with CPUID leaves 1 and 7 and XGETBV, and caches the answer in a
 * static that every caller of cpu_features shares. Off x86, or when leaf 1 is unavailable, every
 * flag stays false. Each feature flag is set only together with the SSE levels its kernels also
 * need.
 */
#include "cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace sorvane {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// The register state the operating system saves on a context switch (XGETBV 0).
unsigned xcr0() noexcept
{
    unsigned eax = 0, edx = 0;
    asm volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    return eax;
}
#endif

CpuFeatures detect() noexcept
{
    CpuFeatures features;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return features;
    const bool ssse3 = ecx & (1u << 9);
    const bool sse41 = ecx & (1u << 19);
    features.ssse3 = ssse3;
    features.aesni = (ecx & (1u << 25)) && sse41;
    features.pclmul = (ecx & (1u << 1)) && ssse3 && sse41;
    features.sse2 = edx & (1u << 26);
    const bool ymm_saved = (ecx & (1u << 27)) && (xcr0() & 6) == 6; // OSXSAVE, then XMM and YMM state
    // Leaf 7 overwrites the same four registers, so every leaf-1 bit must be read before this
    // call.
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) {
        features.shani = (ebx & (1u << 29)) && ssse3 && sse41;
        features.avx2 = (ebx & (1u << 5)) && ymm_saved;
    }
#endif
    return features;
}

} // namespace

const CpuFeatures& cpu_features() noexcept
{
    static const CpuFeatures features = detect();
    return features;
}

} // namespace sorvane
