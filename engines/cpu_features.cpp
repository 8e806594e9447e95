#include "cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace sorvane {
namespace {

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
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        features.shani = (ebx & (1u << 29)) && ssse3 && sse41;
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
