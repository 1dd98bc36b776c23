#pragma once

// Vector paths of the byte scanners: SSE2 is part of every x86-64 processor; AVX2 is chosen at
// run time where the compiler can build it beside the baseline code.
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define BLANQO_SSE2 1
#endif
#if BLANQO_SSE2 && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BLANQO_AVX2 1
#define BLANQO_TARGET_AVX2 __attribute__((target("avx2")))
#endif

namespace blanqo {

inline bool cpuHasAvx2()
{
#if BLANQO_AVX2
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace blanqo
