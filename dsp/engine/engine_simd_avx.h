/*
 * Wraps each Simd operation for double and float in one 256-bit AVX2 intrinsic, or a short
 * sequence of them, and takes cosine, sine-and-cosine and arc tangent from SLEEF's 4-lane double
 * and 8-lane float routines with the u35 (3.5-ULP) accuracy. The structs hold no state; every
 * member is static, so engine loops written against Simd<T> work on the raw register type V.
 * Comparisons use ordered, quiet predicates, so a lane holding NaN compares false. AVX unpacks and
 * shuffles act within each 128-bit half, so moving complex pairs in or out also needs a cross-half
 * permute.
 */
#pragma once
// The engines' vectors in the AVX2 build: 256 bits, SLEEF's 256-bit functions.
// Included by engine_simd.h only.
#include <immintrin.h>
#include <sleef.h>

namespace Mirelo {

// Four doubles per register; load and store need 32-byte aligned addresses, while loadu and storeu
// accept any address.
template <>
struct Simd<double> {
    using V = __m256d;
    static constexpr int kWidth = 4;
    static V load(const double* p) { return _mm256_load_pd(p); }
    static V loadu(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_store_pd(p, v); }
    static void storeu(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V set1(double x) { return _mm256_set1_pd(x); }
    static V zero() { return _mm256_setzero_pd(); }
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V div(V a, V b) { return _mm256_div_pd(a, b); }
    static V fmadd(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
    static V fnmadd(V a, V b, V c) { return _mm256_fnmadd_pd(a, b, c); }
    static V sqrt(V a) { return _mm256_sqrt_pd(a); }
    // -0.0 has only the sign bit set, so and-not clears just that bit; a NaN keeps its payload and
    // loses only its sign.
    static V abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    static V max(V a, V b) { return _mm256_max_pd(a, b); }
    // Ties go to even, so 2.5 becomes 2 and 3.5 becomes 4; NO_EXC keeps the inexact flag from
    // being raised.
    static V roundNearest(V a) {
        return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    // Lanes of a where mask(a >= b) else 0.
    static V selectGe(V a, V b, V value) {
        // The compare gives all-ones lanes where a >= b, so the and passes value through there; a
        // NaN in a or b gives 0.
        return _mm256_and_pd(_mm256_cmp_pd(a, b, _CMP_GE_OQ), value);
    }
    // Non-finite lanes become 0.
    static V finiteOrZero(V a) {
        // abs(a) <= the largest finite double is false for infinities and, being ordered, for NaN,
        // so those lanes become 0.
        return _mm256_and_pd(
            _mm256_cmp_pd(abs(a), _mm256_set1_pd(1.7976931348623157e308), _CMP_LE_OQ), a);
    }
    // Adds the upper half onto the lower, then lane 1 onto lane 0, so the sum is (l0 + l2) + (l1 +
    // l3).
    static double sum(V a) {
        __m128d lo = _mm256_castpd256_pd128(a), hi = _mm256_extractf128_pd(a, 1);
        lo = _mm_add_pd(lo, hi);
        return _mm_cvtsd_f64(_mm_add_sd(lo, _mm_unpackhi_pd(lo, lo)));
    }
    // Same halving tree with max; x86 max returns its second operand when a NaN is involved, so a
    // NaN lane may or may not reach the result.
    static double hmax(V a) {
        __m128d lo = _mm256_castpd256_pd128(a), hi = _mm256_extractf128_pd(a, 1);
        lo = _mm_max_pd(lo, hi);
        return _mm_cvtsd_f64(_mm_max_sd(lo, _mm_unpackhi_pd(lo, lo)));
    }
    static V cos(V a) { return Sleef_cosd4_u35(a); }
    static void sincos(V a, V& s, V& c) {
        const Sleef___m256d_2 r = Sleef_sincosd4_u35(a);
        s = r.x;
        c = r.y;
    }
    static V atan2(V y, V x) { return Sleef_atan2d4_u35(y, x); }
    // Bit j set where lane j of a > b (a <= b).
    static int gtMask(V a, V b) { return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_GT_OQ)); }
    static int leMask(V a, V b) { return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LE_OQ)); }
    // (re, im) pairs at p (2 vectors, aligned) to separate vectors, and back.
    static void deinterleave(const double* p, V& re, V& im) {
        // With a = [r0 i0 r1 i1] and b = [r2 i2 r3 i3], unpacklo gives [r0 r2 r1 r3]; permute 0xD8
        // takes lanes 0, 2, 1, 3, giving [r0 r1 r2 r3].
        const V a = _mm256_load_pd(p), b = _mm256_load_pd(p + 4);
        re = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8);
        im = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xD8);
    }
    static void interleave(double* p, V re, V im) {
        // The permute first turns re into [r0 r2 r1 r3], so the per-half unpacks then give [r0 i0
        // r1 i1] and [r2 i2 r3 i3].
        re = _mm256_permute4x64_pd(re, 0xD8);
        im = _mm256_permute4x64_pd(im, 0xD8);
        _mm256_store_pd(p, _mm256_unpacklo_pd(re, im));
        _mm256_store_pd(p + 4, _mm256_unpackhi_pd(re, im));
    }
};

// Eight floats per register, same alignment rules as the double form.
template <>
struct Simd<float> {
    using V = __m256;
    static constexpr int kWidth = 8;
    static V load(const float* p) { return _mm256_load_ps(p); }
    static V loadu(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, V v) { _mm256_store_ps(p, v); }
    static void storeu(float* p, V v) { _mm256_storeu_ps(p, v); }
    static V set1(float x) { return _mm256_set1_ps(x); }
    static V zero() { return _mm256_setzero_ps(); }
    static V add(V a, V b) { return _mm256_add_ps(a, b); }
    static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    static V div(V a, V b) { return _mm256_div_ps(a, b); }
    static V fmadd(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
    static V fnmadd(V a, V b, V c) { return _mm256_fnmadd_ps(a, b, c); }
    static V sqrt(V a) { return _mm256_sqrt_ps(a); }
    static V abs(V a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    static V max(V a, V b) { return _mm256_max_ps(a, b); }
    static V roundNearest(V a) {
        return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    static V selectGe(V a, V b, V value) {
        return _mm256_and_ps(_mm256_cmp_ps(a, b, _CMP_GE_OQ), value);
    }
    static V finiteOrZero(V a) {
        return _mm256_and_ps(
            _mm256_cmp_ps(abs(a), _mm256_set1_ps(3.4028234663852886e38f), _CMP_LE_OQ), a);
    }
    // Folds 8 lanes to 4, then 4 to 2 with movehl, then adds lane 1 to lane 0.
    static float sum(V a) {
        __m128 lo = _mm256_castps256_ps128(a), hi = _mm256_extractf128_ps(a, 1);
        lo = _mm_add_ps(lo, hi);
        lo = _mm_add_ps(lo, _mm_movehl_ps(lo, lo));
        return _mm_cvtss_f32(_mm_add_ss(lo, _mm_shuffle_ps(lo, lo, 1)));
    }
    static float hmax(V a) {
        __m128 lo = _mm256_castps256_ps128(a), hi = _mm256_extractf128_ps(a, 1);
        lo = _mm_max_ps(lo, hi);
        lo = _mm_max_ps(lo, _mm_movehl_ps(lo, lo));
        return _mm_cvtss_f32(_mm_max_ss(lo, _mm_shuffle_ps(lo, lo, 1)));
    }
    static V cos(V a) { return Sleef_cosf8_u35(a); }
    static void sincos(V a, V& s, V& c) {
        const Sleef___m256_2 r = Sleef_sincosf8_u35(a);
        s = r.x;
        c = r.y;
    }
    static V atan2(V y, V x) { return Sleef_atan2f8_u35(y, x); }
    static int gtMask(V a, V b) { return _mm256_movemask_ps(_mm256_cmp_ps(a, b, _CMP_GT_OQ)); }
    static int leMask(V a, V b) { return _mm256_movemask_ps(_mm256_cmp_ps(a, b, _CMP_LE_OQ)); }
    static void deinterleave(const float* p, V& re, V& im) {
        const V a = _mm256_load_ps(p), b = _mm256_load_ps(p + 8);
        // The shuffle picks the even floats in each half, [r0 r1 r4 r5 | r2 r3 r6 r7]; treating
        // pairs as doubles, 0xD8 swaps the middle pairs into [r0 … r7].
        re = _mm256_castpd_ps(_mm256_permute4x64_pd(
            _mm256_castps_pd(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))), 0xD8));
        im = _mm256_castpd_ps(_mm256_permute4x64_pd(
            _mm256_castps_pd(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))), 0xD8));
    }
    static void interleave(float* p, V re, V im) {
        // The permute spreads re to [r0 r1 r4 r5 | r2 r3 r6 r7], so unpacklo gives r0..r3 with
        // their im and unpackhi gives r4..r7.
        re = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(re), 0xD8));
        im = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(im), 0xD8));
        _mm256_store_ps(p, _mm256_unpacklo_ps(re, im));
        _mm256_store_ps(p + 8, _mm256_unpackhi_ps(re, im));
    }
    // The eight lanes of x as doubles at p (32-byte aligned).
    static void widen(double* p, V x) {
        // Lanes 0-3 convert to p[0..3] and lanes 4-7, extracted from the upper half, to p[4..7].
        _mm256_store_pd(p, _mm256_cvtps_pd(_mm256_castps256_ps128(x)));
        _mm256_store_pd(p + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)));
    }
};

} // namespace Mirelo
