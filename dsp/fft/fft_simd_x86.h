/*
 * Provides, per x86 instruction set, one struct of static complex-arithmetic operations; each
 * struct is compiled only when its instruction-set macros are defined. The FFT kernels call
 * `load`, arithmetic and twiddle multiplies, then `store`. In AVX and the first two SSE structs,
 * each complex value sits interleaved as (re, im) in adjacent lanes. Their twiddle multiplies swap
 * the lanes of the operand and let one add-subtract instruction give the real part in even lanes
 * and the imaginary part in odd ones. `SseDoubleBlockOps` keeps real and imaginary parts in
 * separate registers instead, so it needs no lane swaps.
 */
#pragma once
// The x86 kernels' complex arithmetic (AVX2 + FMA, SSE4.1); see fft_simd.h. Included by
// fft_simd.h only.
#include <immintrin.h>

namespace Mirelo::detail {

#if defined(__AVX2__) && defined(__FMA__)
// Two interleaved complex doubles per 256-bit vector, with lanes (re0, im0, re1, im1).
struct AvxDoubleOps {
    using Sample = double;
    static constexpr int kWidth = 2;
    using V = __m256d;
    struct Tw {
        __m256d re, im;
    };
    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V scale(V a, double s) { return _mm256_mul_pd(a, _mm256_set1_pd(s)); }
    static V pair(double re, double im) { return _mm256_setr_pd(re, im, re, im); }
    static V mulv(V a, V b) { return _mm256_mul_pd(a, b); }
    static V madd(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
    // Immediate 0x5 makes each 128-bit half take its elements in swapped order, giving (im0, re0,
    // im1, re1).
    static V swap(V a) { return _mm256_permute_pd(a, 0x5); }
    // -0.0 has only the sign bit set, so the exclusive or negates the odd (imaginary) lanes and
    // leaves the others unchanged.
    static V conj(V a) { return _mm256_xor_pd(a, _mm256_setr_pd(0.0, -0.0, 0.0, -0.0)); }
    // Exchanges the two 128-bit halves, which reverses the order of the two complex values.
    static V reverse(V a) { return _mm256_permute2f128_pd(a, a, 0x01); }
    static void addSubNegI(V a, V b, V& minusI, V& plusI) {
        const V s = swap(b);
        // The fused subtract-add adds in even lanes and subtracts in odd ones, giving (a.re +
        // b.im, a.im - b.re). Multiplying by 1.0 is exact, so no rounding is added.
        minusI = _mm256_fmsubadd_pd(a, _mm256_set1_pd(1.0), s);
        plusI = _mm256_addsub_pd(a, s);
    }
    // (a0, b0) and (a1, b1) of the lanes of a and b.
    static V lowLanes(V a, V b) { return _mm256_permute2f128_pd(a, b, 0x20); }
    static V highLanes(V a, V b) { return _mm256_permute2f128_pd(a, b, 0x31); }
    static Tw broadcast(const double* p) {
        return {_mm256_broadcast_sd(p), _mm256_broadcast_sd(p + 1)};
    }
    // For v = (r0, i0, r1, i1), `movedup` gives (r0, r0, r1, r1) and permute 0xF gives (i0, i0,
    // i1, i1).
    static Tw spread(const double* p) {
        const __m256d v = _mm256_loadu_pd(p);
        return {_mm256_movedup_pd(v), _mm256_permute_pd(v, 0xF)};
    }
    static Tw scale(Tw w, double s) { return {scale(w.re, s), scale(w.im, s)}; }
    // With t = (a.im wi, a.re wi), even lanes get a.re wr - a.im wi and odd lanes a.im wr + a.re
    // wi. For example, (1+2i)(3+4i) gives t = (8, 4) and the result (-5, 10).
    static V mul(V a, Tw w) { return _mm256_fmaddsub_pd(a, w.re, _mm256_mul_pd(swap(a), w.im)); }
    // Subtract-add swaps the signs of the addsub in `mul`, giving a times conj(w) with no extra
    // negation.
    static V mulConj(V a, Tw w) {
        return _mm256_fmsubadd_pd(a, w.re, _mm256_mul_pd(swap(a), w.im));
    }
};
#endif

#if defined(__SSE4_1__)
struct SseFloatOps {
    using Sample = float;
    static constexpr int kWidth = 2;
    using V = __m128;
    struct Tw {
        __m128 re, im;
    };
    static V load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, V v) { _mm_storeu_ps(p, v); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V scale(V a, float s) { return _mm_mul_ps(a, _mm_set1_ps(s)); }
    static V pair(float re, float im) { return _mm_setr_ps(re, im, re, im); }
    static V mulv(V a, V b) { return _mm_mul_ps(a, b); }
    // SSE4.1 has no fused multiply-add, so the product is rounded before the addition.
    static V madd(V a, V b, V c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
    static V swap(V a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)); }
    static V conj(V a) { return _mm_xor_ps(a, _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f)); }
    // Exchanges the two 64-bit halves, which swaps the two complex values.
    static V reverse(V a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 3, 2)); }
    static void addSubNegI(V a, V b, V& minusI, V& plusI) {
        const V s = swap(b);
        // XOR with the sign mask turns s into (b.im, -b.re), so the sum is a - i b. `addsub`
        // subtracts in even lanes and adds in odd lanes, giving a + i b.
        minusI = _mm_add_ps(a, _mm_xor_ps(s, _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f)));
        plusI = _mm_addsub_ps(a, s);
    }
    static V lowLanes(V a, V b) { return _mm_movelh_ps(a, b); }
    // `_mm_movehl_ps(b, a)` puts a's upper pair low and b's upper pair high, giving (a1, b1).
    static V highLanes(V a, V b) { return _mm_movehl_ps(b, a); }
    static Tw broadcast(const float* p) { return {_mm_set1_ps(p[0]), _mm_set1_ps(p[1])}; }
    // `moveldup` repeats each real part and `movehdup` repeats each imaginary part across its own
    // complex value.
    static Tw spread(const float* p) {
        const __m128 v = _mm_loadu_ps(p);
        return {_mm_moveldup_ps(v), _mm_movehdup_ps(v)};
    }
    static Tw scale(Tw w, float s) { return {scale(w.re, s), scale(w.im, s)}; }
    static V mul(V a, Tw w) {
        return _mm_addsub_ps(_mm_mul_ps(a, w.re), _mm_mul_ps(swap(a), w.im));
    }
    static V mulConj(V a, Tw w) {
        // SSE has `addsub` but no subtract-add, so negating w.im turns the `mul` formula into a
        // times conj(w).
        const __m128 negIm = _mm_xor_ps(w.im, _mm_set1_ps(-0.0f));
        return _mm_addsub_ps(_mm_mul_ps(a, w.re), _mm_mul_ps(swap(a), negIm));
    }
};

struct SseDoubleOps {
    using Sample = double;
    static constexpr int kWidth = 1;
    using V = __m128d;
    struct Tw {
        __m128d re, im;
    };
    static V load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V scale(V a, double s) { return _mm_mul_pd(a, _mm_set1_pd(s)); }
    static V pair(double re, double im) { return _mm_setr_pd(re, im); }
    static V mulv(V a, V b) { return _mm_mul_pd(a, b); }
    static V madd(V a, V b, V c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
    // Selector 1 takes element 1 then element 0, giving (im, re).
    static V swap(V a) { return _mm_shuffle_pd(a, a, 1); }
    static V conj(V a) { return _mm_xor_pd(a, _mm_setr_pd(0.0, -0.0)); }
    static V reverse(V a) { return a; }
    static void addSubNegI(V a, V b, V& minusI, V& plusI) {
        const V s = swap(b);
        minusI = _mm_add_pd(a, _mm_xor_pd(s, _mm_setr_pd(0.0, -0.0)));
        plusI = _mm_addsub_pd(a, s);
    }
    static Tw broadcast(const double* p) { return {_mm_set1_pd(p[0]), _mm_set1_pd(p[1])}; }
    // For v = (re, im), `movedup` gives (re, re) and `unpackhi` gives (im, im).
    static Tw spread(const double* p) {
        const __m128d v = _mm_loadu_pd(p);
        return {_mm_movedup_pd(v), _mm_unpackhi_pd(v, v)};
    }
    static Tw scale(Tw w, double s) { return {scale(w.re, s), scale(w.im, s)}; }
    static V mul(V a, Tw w) {
        return _mm_addsub_pd(_mm_mul_pd(a, w.re), _mm_mul_pd(swap(a), w.im));
    }
    static V mulConj(V a, Tw w) {
        const __m128d negIm = _mm_xor_pd(w.im, _mm_set1_pd(-0.0));
        return _mm_addsub_pd(_mm_mul_pd(a, w.re), _mm_mul_pd(swap(a), negIm));
    }
};

// Two complex doubles per vector pair, real and imaginary parts apart: with only two lanes this
// takes the quarter turns for free and a twiddle multiply in six operations per two values, where
// one value per vector needs four. The work buffers of the complex passes hold blocks of two
// values as (re0, re1, im0, im1); the caller's interleaved arrays are the external layout
// (loadExt, storeExt). Spread twiddles are laid out as blocks too.
struct SseDoubleBlockOps {
    using Sample = double;
    static constexpr int kWidth = 2;
    struct V {
        __m128d re, im;
    };
    using Tw = V;
    // A work-buffer block is (re0, re1, im0, im1), so the real pair loads from p and the imaginary
    // pair from p + 2.
    static V load(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
    static void store(double* p, V v) {
        _mm_storeu_pd(p, v.re);
        _mm_storeu_pd(p + 2, v.im);
    }
    // From a = (r0, i0) and b = (r1, i1), unpacking the low halves gives (r0, r1) and the high
    // halves give (i0, i1). `storeExt` undoes this.
    static V loadExt(const double* p) {
        const __m128d a = _mm_loadu_pd(p), b = _mm_loadu_pd(p + 2);
        return {_mm_unpacklo_pd(a, b), _mm_unpackhi_pd(a, b)};
    }
    static void storeExt(double* p, V v) {
        _mm_storeu_pd(p, _mm_unpacklo_pd(v.re, v.im));
        _mm_storeu_pd(p + 2, _mm_unpackhi_pd(v.re, v.im));
    }
    static V add(V a, V b) { return {_mm_add_pd(a.re, b.re), _mm_add_pd(a.im, b.im)}; }
    static V sub(V a, V b) { return {_mm_sub_pd(a.re, b.re), _mm_sub_pd(a.im, b.im)}; }
    static V scale(V a, double s) {
        const __m128d f = _mm_set1_pd(s);
        return {_mm_mul_pd(a.re, f), _mm_mul_pd(a.im, f)};
    }
    static void addSubNegI(V a, V b, V& minusI, V& plusI) {
        minusI = {_mm_add_pd(a.re, b.im), _mm_sub_pd(a.im, b.re)};
        plusI = {_mm_sub_pd(a.re, b.im), _mm_add_pd(a.im, b.re)};
    }
    static V lowLanes(V a, V b) {
        return {_mm_unpacklo_pd(a.re, b.re), _mm_unpacklo_pd(a.im, b.im)};
    }
    static V highLanes(V a, V b) {
        return {_mm_unpackhi_pd(a.re, b.re), _mm_unpackhi_pd(a.im, b.im)};
    }
    static Tw broadcast(const double* p) { return {_mm_set1_pd(p[0]), _mm_set1_pd(p[1])}; }
    // Spread twiddles are already stored as blocks, so a plain block load gives one real and one
    // imaginary part for each of two values.
    static Tw spread(const double* p) { return load(p); }
    static V mul(V a, Tw w) {
        return {_mm_sub_pd(_mm_mul_pd(a.re, w.re), _mm_mul_pd(a.im, w.im)),
                _mm_add_pd(_mm_mul_pd(a.re, w.im), _mm_mul_pd(a.im, w.re))};
    }
    static V mulConj(V a, Tw w) {
        return {_mm_add_pd(_mm_mul_pd(a.re, w.re), _mm_mul_pd(a.im, w.im)),
                _mm_sub_pd(_mm_mul_pd(a.im, w.re), _mm_mul_pd(a.re, w.im))};
    }
};
#endif

} // namespace Mirelo::detail
