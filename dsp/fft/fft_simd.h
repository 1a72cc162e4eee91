#pragma once
// Complex arithmetic on interleaved (re, im) data for the FFT kernels, one struct per instruction
// set. kWidth complex values travel in one vector V; a twiddle Tw holds its real and imaginary
// parts each spread over the lanes of a vector.
//   broadcast(p): every lane gets the complex value p[0], p[1].
//   spread(p):    lane j gets the complex value p[2j], p[2j + 1].
#include <cstddef>

namespace Mirelo::detail {

template <typename T>
struct ScalarOps {
    using Sample = T;
    static constexpr int kWidth = 1;
    struct V {
        T re, im;
    };
    struct Tw {
        T re, im;
    };
    static V load(const T* p) { return {p[0], p[1]}; }
    static void store(T* p, V v) {
        p[0] = v.re;
        p[1] = v.im;
    }
    static V add(V a, V b) { return {a.re + b.re, a.im + b.im}; }
    static V sub(V a, V b) { return {a.re - b.re, a.im - b.im}; }
    static V scale(V a, T s) { return {a.re * s, a.im * s}; }
    static V pair(T re, T im) { return {re, im}; }
    static V mulv(V a, V b) { return {a.re * b.re, a.im * b.im}; }
    static V madd(V a, V b, V c) { return {a.re * b.re + c.re, a.im * b.im + c.im}; }
    static V conj(V a) { return {a.re, -a.im}; }
    static V reverse(V a) { return a; }
    // a - i b and a + i b.
    static void addSubNegI(V a, V b, V& minusI, V& plusI) {
        minusI = {a.re + b.im, a.im - b.re};
        plusI = {a.re - b.im, a.im + b.re};
    }
    static Tw broadcast(const T* p) { return {p[0], p[1]}; }
    static Tw spread(const T* p) { return {p[0], p[1]}; }
    static Tw scale(Tw w, T s) { return {w.re * s, w.im * s}; }
    static V mul(V a, Tw w) { return {a.re * w.re - a.im * w.im, a.re * w.im + a.im * w.re}; }
    static V mulConj(V a, Tw w) { return {a.re * w.re + a.im * w.im, a.im * w.re - a.re * w.im}; }
};

} // namespace Mirelo::detail

#if defined(__SSE4_1__) || defined(__AVX2__)
#include "dsp/fft/fft_simd_x86.h"
#elif defined(__aarch64__)
#include "dsp/fft/fft_simd_neon.h"
#endif

namespace Mirelo::detail {

// Whether the kernels O keep their work buffers in blocks apart from the caller's layout.
template <class O>
struct BlockLayout {
    static constexpr bool value = false;
};
// The largest radix of the plain passes: a radix 8 butterfly needs sixteen vectors for its values.
template <class O>
struct MaxRadix {
    static constexpr int value = 8;
};
#if defined(__SSE4_1__)
template <>
struct BlockLayout<SseDoubleBlockOps> {
    static constexpr bool value = true;
};
// Its values alone take all sixteen SSE registers in pairs.
template <>
struct MaxRadix<SseDoubleBlockOps> {
    static constexpr int value = 4;
};
#endif
#if defined(__aarch64__)
// NEON's 32 registers hold a radix 8 butterfly of blocks (16) with its twiddles (14).
template <>
struct BlockLayout<NeonDoubleBlockOps> {
    static constexpr bool value = true;
};
#endif

} // namespace Mirelo::detail
