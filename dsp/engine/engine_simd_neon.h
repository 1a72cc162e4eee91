/*
 * Wraps each Simd operation in one NEON intrinsic, or a short sequence of them, with SLEEF's
 * 2-lane double and 4-lane float routines for cosine, sine-and-cosine and arc tangent. Both
 * structs are stateless and all members static. NEON loads and stores need no alignment, and its
 * two-element structure loads split complex pairs directly. NEON has no movemask, so a private
 * helper weights the compare lanes and adds them to form the lane bit mask that gtMask and leMask
 * return.
 */
#pragma once
// The engines' vectors in the arm64 code: 128-bit NEON, SLEEF's 128-bit functions (whose vector
// types are the NEON ones here). Included by engine_simd.h only.
#include <arm_neon.h>
#include <sleef.h>

namespace Mirelo {

template <>
struct Simd<double> {
    using V = float64x2_t;
    static constexpr int kWidth = 2;
    static V load(const double* p) { return vld1q_f64(p); }
    // vld1q works at any address, so the aligned and unaligned forms are the same instruction.
    static V loadu(const double* p) { return vld1q_f64(p); }
    static void store(double* p, V v) { vst1q_f64(p, v); }
    static void storeu(double* p, V v) { vst1q_f64(p, v); }
    static V set1(double x) { return vdupq_n_f64(x); }
    static V zero() { return vdupq_n_f64(0.0); }
    static V add(V a, V b) { return vaddq_f64(a, b); }
    static V sub(V a, V b) { return vsubq_f64(a, b); }
    static V mul(V a, V b) { return vmulq_f64(a, b); }
    static V div(V a, V b) { return vdivq_f64(a, b); }
    // vfmaq takes the accumulator first: vfmaq_f64(c, a, b) is c + a b, fused, and vfmsq is c - a
    // b.
    static V fmadd(V a, V b, V c) { return vfmaq_f64(c, a, b); }
    static V fnmadd(V a, V b, V c) { return vfmsq_f64(c, a, b); }
    static V sqrt(V a) { return vsqrtq_f64(a); }
    static V abs(V a) { return vabsq_f64(a); }
    // vmaxq returns NaN when either lane is NaN, unlike the x86 builds, which return the second
    // operand.
    static V max(V a, V b) { return vmaxq_f64(a, b); }
    // Rounds ties to even, matching the x86 builds: 2.5 gives 2.
    static V roundNearest(V a) { return vrndnq_f64(a); }
    static V selectGe(V a, V b, V value) {
        // vcgeq gives all-ones or all-zero 64-bit lanes; reinterpreting value as bits lets the and
        // keep or clear it.
        return vreinterpretq_f64_u64(vandq_u64(vcgeq_f64(a, b), vreinterpretq_u64_f64(value)));
    }
    static V finiteOrZero(V a) {
        // The compare is false for infinity and NaN, so only finite lanes survive the and.
        const uint64x2_t finite = vcleq_f64(vabsq_f64(a), vdupq_n_f64(1.7976931348623157e308));
        return vreinterpretq_f64_u64(vandq_u64(finite, vreinterpretq_u64_f64(a)));
    }
    static double sum(V a) { return vaddvq_f64(a); }
    static double hmax(V a) { return vmaxvq_f64(a); }
    static V cos(V a) { return Sleef_cosd2_u35(a); }
    static void sincos(V a, V& s, V& c) {
        const Sleef_float64x2_t_2 r = Sleef_sincosd2_u35(a);
        s = r.x;
        c = r.y;
    }
    static V atan2(V y, V x) { return Sleef_atan2d2_u35(y, x); }
    static int gtMask(V a, V b) { return bits(vcgtq_f64(a, b)); }
    static int leMask(V a, V b) { return bits(vcleq_f64(a, b)); }
    // vld2q splits even and odd elements: p = [r0 i0 r1 i1] gives re = [r0 r1] and im = [i0 i1].
    static void deinterleave(const double* p, V& re, V& im) {
        const float64x2x2_t v = vld2q_f64(p);
        re = v.val[0];
        im = v.val[1];
    }
    static void interleave(double* p, V re, V im) { vst2q_f64(p, float64x2x2_t{{re, im}}); }

private:
    // Each compare lane is all ones or zero, so anding with 1 and 2 and adding them gives the
    // mask: lane 0 true only gives 1, both give 3.
    static int bits(uint64x2_t mask) {
        const uint64x2_t weight = {1, 2};
        return int(vaddvq_u64(vandq_u64(mask, weight)));
    }
};

template <>
struct Simd<float> {
    using V = float32x4_t;
    static constexpr int kWidth = 4;
    static V load(const float* p) { return vld1q_f32(p); }
    static V loadu(const float* p) { return vld1q_f32(p); }
    static void store(float* p, V v) { vst1q_f32(p, v); }
    static void storeu(float* p, V v) { vst1q_f32(p, v); }
    static V set1(float x) { return vdupq_n_f32(x); }
    static V zero() { return vdupq_n_f32(0.0f); }
    static V add(V a, V b) { return vaddq_f32(a, b); }
    static V sub(V a, V b) { return vsubq_f32(a, b); }
    static V mul(V a, V b) { return vmulq_f32(a, b); }
    static V div(V a, V b) { return vdivq_f32(a, b); }
    static V fmadd(V a, V b, V c) { return vfmaq_f32(c, a, b); }
    static V fnmadd(V a, V b, V c) { return vfmsq_f32(c, a, b); }
    static V sqrt(V a) { return vsqrtq_f32(a); }
    static V abs(V a) { return vabsq_f32(a); }
    static V max(V a, V b) { return vmaxq_f32(a, b); }
    static V roundNearest(V a) { return vrndnq_f32(a); }
    static V selectGe(V a, V b, V value) {
        return vreinterpretq_f32_u32(vandq_u32(vcgeq_f32(a, b), vreinterpretq_u32_f32(value)));
    }
    static V finiteOrZero(V a) {
        const uint32x4_t finite = vcleq_f32(vabsq_f32(a), vdupq_n_f32(3.4028234663852886e38f));
        return vreinterpretq_f32_u32(vandq_u32(finite, vreinterpretq_u32_f32(a)));
    }
    static float sum(V a) { return vaddvq_f32(a); }
    static float hmax(V a) { return vmaxvq_f32(a); }
    static V cos(V a) { return Sleef_cosf4_u35(a); }
    static void sincos(V a, V& s, V& c) {
        const Sleef_float32x4_t_2 r = Sleef_sincosf4_u35(a);
        s = r.x;
        c = r.y;
    }
    static V atan2(V y, V x) { return Sleef_atan2f4_u35(y, x); }
    static int gtMask(V a, V b) { return bits(vcgtq_f32(a, b)); }
    static int leMask(V a, V b) { return bits(vcleq_f32(a, b)); }
    static void deinterleave(const float* p, V& re, V& im) {
        const float32x4x2_t v = vld2q_f32(p);
        re = v.val[0];
        im = v.val[1];
    }
    static void interleave(float* p, V re, V im) { vst2q_f32(p, float32x4x2_t{{re, im}}); }
    // The four lanes of x as doubles at p.
    static void widen(double* p, V x) {
        // vcvt_f64_f32 widens lanes 0 and 1; vcvt_high widens lanes 2 and 3 without a separate
        // extract.
        vst1q_f64(p, vcvt_f64_f32(vget_low_f32(x)));
        vst1q_f64(p + 2, vcvt_high_f64_f32(x));
    }

private:
    // Lanes 0 and 2 true give 1 + 4 = 5.
    static int bits(uint32x4_t mask) {
        const uint32x4_t weight = {1, 2, 4, 8};
        return int(vaddvq_u32(vandq_u32(mask, weight)));
    }
};

} // namespace Mirelo
