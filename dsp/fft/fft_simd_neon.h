#pragma once
// The arm64 kernels' complex arithmetic (NEON); see fft_simd.h. Included by fft_simd.h only.
// Products use fused multiply-adds explicitly: the arm64 code is built without contraction.
#include <arm_neon.h>

namespace Mirelo::detail {

namespace neon {
// Sign flips of chosen lanes by an exclusive or.
inline float32x4_t flip(float32x4_t a, uint32x4_t sign) {
    return vreinterpretq_f32_u32(veorq_u32(vreinterpretq_u32_f32(a), sign));
}
inline float64x2_t flip(float64x2_t a, uint64x2_t sign) {
    return vreinterpretq_f64_u64(veorq_u64(vreinterpretq_u64_f64(a), sign));
}
inline uint32x4_t signOfOddLanes() {
    return uint32x4_t{0, 0x80000000u, 0, 0x80000000u};
}
inline uint32x4_t signOfEvenLanes() {
    return uint32x4_t{0x80000000u, 0, 0x80000000u, 0};
}
inline uint64x2_t signOfHighLane() {
    return uint64x2_t{0, 0x8000000000000000ull};
}
inline uint64x2_t signOfLowLane() {
    return uint64x2_t{0x8000000000000000ull, 0};
}
} // namespace neon

// Two complex floats per vector, interleaved.
struct NeonFloatOps {
    using Sample = float;
    static constexpr int kWidth = 2;
    using V = float32x4_t;
    struct Tw {
        float32x4_t re, im;
    };
    static V load(const float* p) { return vld1q_f32(p); }
    static void store(float* p, V v) { vst1q_f32(p, v); }
    static V add(V a, V b) { return vaddq_f32(a, b); }
    static V sub(V a, V b) { return vsubq_f32(a, b); }
    static V scale(V a, float s) { return vmulq_n_f32(a, s); }
    static V pair(float re, float im) { return float32x4_t{re, im, re, im}; }
    static V mulv(V a, V b) { return vmulq_f32(a, b); }
    static V madd(V a, V b, V c) { return vfmaq_f32(c, a, b); }
    static V swap(V a) { return vrev64q_f32(a); }
    static V conj(V a) { return neon::flip(a, neon::signOfOddLanes()); }
    static V reverse(V a) { return vextq_f32(a, a, 2); }
    static void addSubNegI(V a, V b, V& minusI, V& plusI) {
        const V s = conj(swap(b)); // (im b, -re b)
        minusI = vaddq_f32(a, s);
        plusI = vsubq_f32(a, s);
    }
    static V lowLanes(V a, V b) { return vcombine_f32(vget_low_f32(a), vget_low_f32(b)); }
    static V highLanes(V a, V b) { return vcombine_f32(vget_high_f32(a), vget_high_f32(b)); }
    static Tw broadcast(const float* p) { return {vdupq_n_f32(p[0]), vdupq_n_f32(p[1])}; }
    static Tw spread(const float* p) {
        const float32x4_t v = vld1q_f32(p);
        return {vtrn1q_f32(v, v), vtrn2q_f32(v, v)};
    }
    static Tw scale(Tw w, float s) { return {scale(w.re, s), scale(w.im, s)}; }
    static V mul(V a, Tw w) {
        const V t = neon::flip(vmulq_f32(swap(a), w.im), neon::signOfEvenLanes());
        return vfmaq_f32(t, a, w.re);
    }
    static V mulConj(V a, Tw w) {
        const V t = neon::flip(vmulq_f32(swap(a), w.im), neon::signOfOddLanes());
        return vfmaq_f32(t, a, w.re);
    }
};

// One complex double per vector: the split step of the block-layout kernels below.
struct NeonDoubleOps {
    using Sample = double;
    static constexpr int kWidth = 1;
    using V = float64x2_t;
    struct Tw {
        float64x2_t re, im;
    };
    static V load(const double* p) { return vld1q_f64(p); }
    static void store(double* p, V v) { vst1q_f64(p, v); }
    static V add(V a, V b) { return vaddq_f64(a, b); }
    static V sub(V a, V b) { return vsubq_f64(a, b); }
    static V scale(V a, double s) { return vmulq_n_f64(a, s); }
    static V pair(double re, double im) { return float64x2_t{re, im}; }
    static V mulv(V a, V b) { return vmulq_f64(a, b); }
    static V madd(V a, V b, V c) { return vfmaq_f64(c, a, b); }
    static V swap(V a) { return vextq_f64(a, a, 1); }
    static V conj(V a) { return neon::flip(a, neon::signOfHighLane()); }
    static V reverse(V a) { return a; }
    static void addSubNegI(V a, V b, V& minusI, V& plusI) {
        const V s = conj(swap(b));
        minusI = vaddq_f64(a, s);
        plusI = vsubq_f64(a, s);
    }
    static Tw broadcast(const double* p) { return {vdupq_n_f64(p[0]), vdupq_n_f64(p[1])}; }
    static Tw spread(const double* p) { return broadcast(p); }
    static Tw scale(Tw w, double s) { return {scale(w.re, s), scale(w.im, s)}; }
    static V mul(V a, Tw w) {
        const V t = neon::flip(vmulq_f64(swap(a), w.im), neon::signOfLowLane());
        return vfmaq_f64(t, a, w.re);
    }
    static V mulConj(V a, Tw w) {
        const V t = neon::flip(vmulq_f64(swap(a), w.im), neon::signOfHighLane());
        return vfmaq_f64(t, a, w.re);
    }
};

// Two complex doubles per vector pair, real and imaginary parts apart, as the SSE build's block
// kernels: quarter turns for free and a twiddle multiply in four fused operations per two values.
// The work buffers hold blocks (re0, re1, im0, im1); NEON's structure loads and stores convert
// from and to the caller's interleaved layout in one instruction.
struct NeonDoubleBlockOps {
    using Sample = double;
    static constexpr int kWidth = 2;
    struct V {
        float64x2_t re, im;
    };
    using Tw = V;
    static V load(const double* p) { return {vld1q_f64(p), vld1q_f64(p + 2)}; }
    static void store(double* p, V v) {
        vst1q_f64(p, v.re);
        vst1q_f64(p + 2, v.im);
    }
    static V loadExt(const double* p) {
        const float64x2x2_t v = vld2q_f64(p);
        return {v.val[0], v.val[1]};
    }
    static void storeExt(double* p, V v) { vst2q_f64(p, float64x2x2_t{{v.re, v.im}}); }
    static V add(V a, V b) { return {vaddq_f64(a.re, b.re), vaddq_f64(a.im, b.im)}; }
    static V sub(V a, V b) { return {vsubq_f64(a.re, b.re), vsubq_f64(a.im, b.im)}; }
    static V scale(V a, double s) { return {vmulq_n_f64(a.re, s), vmulq_n_f64(a.im, s)}; }
    static void addSubNegI(V a, V b, V& minusI, V& plusI) {
        minusI = {vaddq_f64(a.re, b.im), vsubq_f64(a.im, b.re)};
        plusI = {vsubq_f64(a.re, b.im), vaddq_f64(a.im, b.re)};
    }
    static V lowLanes(V a, V b) { return {vzip1q_f64(a.re, b.re), vzip1q_f64(a.im, b.im)}; }
    static V highLanes(V a, V b) { return {vzip2q_f64(a.re, b.re), vzip2q_f64(a.im, b.im)}; }
    static Tw broadcast(const double* p) { return {vdupq_n_f64(p[0]), vdupq_n_f64(p[1])}; }
    static Tw spread(const double* p) { return load(p); }
    static V mul(V a, Tw w) {
        return {vfmsq_f64(vmulq_f64(a.re, w.re), a.im, w.im),
                vfmaq_f64(vmulq_f64(a.re, w.im), a.im, w.re)};
    }
    static V mulConj(V a, Tw w) {
        return {vfmaq_f64(vmulq_f64(a.re, w.re), a.im, w.im),
                vfmsq_f64(vmulq_f64(a.im, w.re), a.re, w.im)};
    }
};

} // namespace Mirelo::detail
