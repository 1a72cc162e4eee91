#pragma once
// Full-width vectors for the engines' element-wise loops and SLEEF's vector cosine,
// sine-and-cosine and arc tangent: 256-bit in the AVX2 build, 128-bit in the SSE build and in the
// arm64 code. Simd<S> offers load/store (aligned and not), set1, zero, add, sub, mul, div, fmadd
// (a b + c), fnmadd (c - a b), sqrt, abs, max, roundNearest (ties to even), selectGe, finiteOrZero,
// sum, hmax, cos, sincos, atan2, gtMask/leMask (bit j for lane j) and (de)interleave of (re, im)
// pairs.

namespace Mirelo {

template <typename S>
struct Simd;

} // namespace Mirelo

#if defined(__AVX2__)
#include "dsp/engine/engine_simd_avx.h"
#elif defined(__SSE4_1__)
#include "dsp/engine/engine_simd_sse.h"
#elif defined(__aarch64__)
#include "dsp/engine/engine_simd_neon.h"
#else
#error "the engines need AVX2, SSE4.1 or NEON"
#endif
