/*
 * Wraps each Simd operation for 128-bit SSE registers, up to SSE4.1 for rounding, with SLEEF's
 * 2-lane double and 4-lane float routines for cosine, sine-and-cosine and arc tangent. The structs
 * are stateless and every member is static. There is no FMA here, so fmadd and fnmadd are a
 * multiply and a separate add or subtract. The aligned load and store forms need 16-byte
 * addresses; the u forms take any address.
 */
#pragma once
// The engines' vectors in the SSE build: 128 bits, SLEEF's 128-bit functions.
// Included by engine_simd.h only.
#include <immintrin.h>
#include <sleef.h>

namespace Mirelo {

template <>
struct Simd<double> {
    using V = __m128d;
    static constexpr int kWidth = 2;
    static V load(const double* p) { return _mm_load_pd(p); }
    static V loadu(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, V v) { _mm_store_pd(p, v); }
    static void storeu(double* p, V v) { _mm_storeu_pd(p, v); }
    static V set1(double x) { return _mm_set1_pd(x); }
    static V zero() { return _mm_setzero_pd(); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V div(V a, V b) { return _mm_div_pd(a, b); }
    // Multiply then add rounds twice, so results can differ in the last bit from the fused AVX2
    // and NEON forms.
    static V fmadd(V a, V b, V c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
    static V fnmadd(V a, V b, V c) { return _mm_sub_pd(c, _mm_mul_pd(a, b)); }
    static V sqrt(V a) { return _mm_sqrt_pd(a); }
    // Clears only the sign bit; and-not with -0.0 leaves every other bit.
    static V abs(V a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
    static V max(V a, V b) { return _mm_max_pd(a, b); }
    static V roundNearest(V a) {
        return _mm_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    // cmpge gives all-ones lanes where a >= b and is false for NaN, so those lanes become 0.
    static V selectGe(V a, V b, V value) { return _mm_and_pd(_mm_cmpge_pd(a, b), value); }
    // Ordered <= against the largest finite double is false for infinity and NaN, zeroing them.
    static V finiteOrZero(V a) {
        return _mm_and_pd(_mm_cmple_pd(abs(a), _mm_set1_pd(1.7976931348623157e308)), a);
    }
    // unpackhi brings lane 1 down so add_sd gives l0 + l1.
    static double sum(V a) { return _mm_cvtsd_f64(_mm_add_sd(a, _mm_unpackhi_pd(a, a))); }
    // With a NaN lane, max_sd returns its second operand, so the result depends on which lane
    // holds it.
    static double hmax(V a) { return _mm_cvtsd_f64(_mm_max_sd(a, _mm_unpackhi_pd(a, a))); }
    static V cos(V a) { return Sleef_cosd2_u35(a); }
    static void sincos(V a, V& s, V& c) {
        const Sleef___m128d_2 r = Sleef_sincosd2_u35(a);
        s = r.x;
        c = r.y;
    }
    static V atan2(V y, V x) { return Sleef_atan2d2_u35(y, x); }
    // movemask collects the sign bit of each compare lane: bit 0 for lane 0, bit 1 for lane 1.
    static int gtMask(V a, V b) { return _mm_movemask_pd(_mm_cmpgt_pd(a, b)); }
    static int leMask(V a, V b) { return _mm_movemask_pd(_mm_cmple_pd(a, b)); }
    static void deinterleave(const double* p, V& re, V& im) {
        // a = [r0 i0] and b = [r1 i1], so unpacklo gives [r0 r1] and unpackhi gives [i0 i1].
        const V a = _mm_load_pd(p), b = _mm_load_pd(p + 2);
        re = _mm_unpacklo_pd(a, b);
        im = _mm_unpackhi_pd(a, b);
    }
    static void interleave(double* p, V re, V im) {
        // Inverse of deinterleave: [r0 i0] to p and [r1 i1] to p + 2.
        _mm_store_pd(p, _mm_unpacklo_pd(re, im));
        _mm_store_pd(p + 2, _mm_unpackhi_pd(re, im));
    }
};

template <>
struct Simd<float> {
    using V = __m128;
    static constexpr int kWidth = 4;
    static V load(const float* p) { return _mm_load_ps(p); }
    static V loadu(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, V v) { _mm_store_ps(p, v); }
    static void storeu(float* p, V v) { _mm_storeu_ps(p, v); }
    static V set1(float x) { return _mm_set1_ps(x); }
    static V zero() { return _mm_setzero_ps(); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V div(V a, V b) { return _mm_div_ps(a, b); }
    static V fmadd(V a, V b, V c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
    static V fnmadd(V a, V b, V c) { return _mm_sub_ps(c, _mm_mul_ps(a, b)); }
    static V sqrt(V a) { return _mm_sqrt_ps(a); }
    static V abs(V a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
    static V max(V a, V b) { return _mm_max_ps(a, b); }
    static V roundNearest(V a) {
        return _mm_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    static V selectGe(V a, V b, V value) { return _mm_and_ps(_mm_cmpge_ps(a, b), value); }
    static V finiteOrZero(V a) {
        return _mm_and_ps(_mm_cmple_ps(abs(a), _mm_set1_ps(3.4028234663852886e38f)), a);
    }
    static float sum(V a) {
        // movehl adds lanes 2 and 3 onto 0 and 1, then the shuffle brings lane 1 down, giving (l0
        // + l2) + (l1 + l3).
        a = _mm_add_ps(a, _mm_movehl_ps(a, a));
        return _mm_cvtss_f32(_mm_add_ss(a, _mm_shuffle_ps(a, a, 1)));
    }
    static float hmax(V a) {
        a = _mm_max_ps(a, _mm_movehl_ps(a, a));
        return _mm_cvtss_f32(_mm_max_ss(a, _mm_shuffle_ps(a, a, 1)));
    }
    static V cos(V a) { return Sleef_cosf4_u35(a); }
    static void sincos(V a, V& s, V& c) {
        const Sleef___m128_2 r = Sleef_sincosf4_u35(a);
        s = r.x;
        c = r.y;
    }
    static V atan2(V y, V x) { return Sleef_atan2f4_u35(y, x); }
    static int gtMask(V a, V b) { return _mm_movemask_ps(_mm_cmpgt_ps(a, b)); }
    static int leMask(V a, V b) { return _mm_movemask_ps(_mm_cmple_ps(a, b)); }
    static void deinterleave(const float* p, V& re, V& im) {
        const V a = _mm_load_ps(p), b = _mm_load_ps(p + 4);
        // With a = [r0 i0 r1 i1] and b = [r2 i2 r3 i3], selector (2, 0, 2, 0) picks a0, a2, b0,
        // b2, giving [r0 r1 r2 r3].
        re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    }
    static void interleave(float* p, V re, V im) {
        // unpacklo gives [r0 i0 r1 i1] and unpackhi gives [r2 i2 r3 i3].
        _mm_store_ps(p, _mm_unpacklo_ps(re, im));
        _mm_store_ps(p + 4, _mm_unpackhi_ps(re, im));
    }
    // The four lanes of x as doubles at p (16-byte aligned).
    static void widen(double* p, V x) {
        // cvtps_pd converts lanes 0 and 1; movehl first moves lanes 2 and 3 down for the second
        // store.
        _mm_store_pd(p, _mm_cvtps_pd(x));
        _mm_store_pd(p + 2, _mm_cvtps_pd(_mm_movehl_ps(x, x)));
    }
};

} // namespace Mirelo
