#pragma once
// Kernels built for instruction-set extensions that the rest of the program does not
// assume. Only functions marked with these run the extension's instructions, and they
// are reached only after cpu_features.h found the extension, so the program as a whole
// still runs on any x86 processor.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define SORVANE_TARGET_AESNI __attribute__((target("aes,sse4.1")))
#define SORVANE_TARGET_SHANI __attribute__((target("sha,sse4.1,ssse3")))
#define SORVANE_TARGET_CLMUL __attribute__((target("aes,pclmul,sse4.1,ssse3")))
#define SORVANE_TARGET_SSSE3 __attribute__((target("ssse3")))
#define SORVANE_TARGET_SSE2 __attribute__((target("sse2")))
#define SORVANE_TARGET_AVX __attribute__((target("avx")))
#define SORVANE_TARGET_AVX2 __attribute__((target("avx2")))
#endif
