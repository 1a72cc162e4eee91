#pragma once
// Definitions of RealFftCore, included by the files that instantiate it (vector and portable
// kernels).
#include "dsp/fft/fft_core.h"

#include "dsp/fft/fft_kernels.h"
#include "dsp/fft/fft_simd.h"

#include <cmath>
#include <type_traits>

namespace Mirelo::detail {

// The widest kernels this build has for each precision.
template <typename T>
struct VectorOpsFor {
    using type = ScalarOps<T>;
};
#if defined(__SSE4_1__)
template <>
struct VectorOpsFor<float> {
    using type = SseFloatOps;
};
#endif
#if defined(__AVX2__) && defined(__FMA__)
template <>
struct VectorOpsFor<double> {
    using type = AvxDoubleOps;
};
#elif defined(__SSE4_1__)
template <>
struct VectorOpsFor<double> {
    using type = SseDoubleOps;
};
#endif

template <typename T, bool kPortable>
using KernelOps = std::conditional_t<kPortable, ScalarOps<T>, typename VectorOpsFor<T>::type>;

// Complex sizes below this run on the scalar kernels (the two-lane kernels need span >= 2 in
// the first pass and a few groups in the split step).
constexpr std::size_t kMinVectorPoints = 16;

// e^(-2 pi i k / len), rounded once from long double.
inline void rootOfUnity(std::size_t k, std::size_t len, long double& re, long double& im) {
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double angle = -2.0L * pi * (long double)k / (long double)len;
    re = std::cos(angle);
    im = std::sin(angle);
}

template <typename T, bool kPortable>
void RealFftCore<T, kPortable>::clear() noexcept {
    n_ = 0;
    stageCount_ = 0;
    splitTwiddles_ = 0;
    table_.release();
}

template <typename T, bool kPortable>
void RealFftCore<T, kPortable>::plan(std::size_t n) {
    using Vec = KernelOps<T, kPortable>;
    clear();
    const std::size_t m = n / 2;
    const bool vector = Vec::kWidth == 1 || m >= kMinVectorPoints;
    const std::size_t w = vector ? std::size_t(Vec::kWidth) : 1;

    // Passes: radix 8 while it divides, then one radix 4 or 2 pass. The last pass (span 1, no
    // twiddles) runs fused with the split step.
    std::size_t count = 0;
    int stages = 0;
    for (std::size_t len = m, stride = 1; len > 1; ++stages) {
        FftStage& st = stages_[stages];
        st.radix = len % 8 == 0 ? 8 : len % 4 == 0 ? 4 : 2;
        st.span = std::uint32_t(len / st.radix);
        st.stride = std::uint32_t(stride);
        st.spread = st.radix > 2 && stride < w ? 1 : 0;
        st.twiddles = count;
        const std::size_t perP = st.spread ? 2 * w * (st.radix - 1) : 2 * (st.radix - 1);
        if (st.span > 1) count += perP * std::size_t(st.span);
        len /= st.radix;
        stride *= st.radix;
    }
    // Split step tables for k = 1 .. m-1 (the fused passes pair bins from both halves).
    const std::size_t groups = (m - 1 + w - 1) / w;
    const std::size_t split = count;
    count += 8 * w * groups;
    table_.resize(count + 4 * w);

    T* table = table_.data();
    long double re, im;
    for (int i = 0; i < stages; ++i) {
        const FftStage& st = stages_[i];
        if (st.span == 1) continue;
        const std::size_t radix = st.radix, len = radix * std::size_t(st.span);
        T* t = table + st.twiddles;
        for (std::size_t p = 0; p < st.span; ++p) {
            for (std::size_t r = 1; r < radix; ++r) {
                rootOfUnity(r * p, len, re, im);
                if (st.spread) {
                    // Group of w values of p: per twiddle r, w duplicated reals then imaginaries.
                    T* g = t + 4 * w * (radix - 1) * (p / w) + 4 * w * (r - 1) + 2 * (p % w);
                    g[0] = g[1] = T(re);
                    g[2 * w] = g[2 * w + 1] = T(im);
                } else {
                    t[2 * (radix - 1) * p + 2 * (r - 1)] = T(re);
                    t[2 * (radix - 1) * p + 2 * (r - 1) + 1] = T(im);
                }
            }
        }
    }
    // Split step: -i W^k / 2 for the forward, i conj(W^k) for the inverse transform.
    for (std::size_t k = 1; k < m; ++k) {
        rootOfUnity(k, n, re, im);
        T* g = table + split + 4 * w * ((k - 1) / w) + 2 * ((k - 1) % w);
        g[0] = g[1] = T(0.5L * im);
        g[2 * w] = g[2 * w + 1] = T(-0.5L * re);
        g += 4 * w * groups;
        g[0] = g[1] = T(im);
        g[2 * w] = g[2 * w + 1] = T(re);
    }
    n_ = n;
    width_ = int(w);
    stageCount_ = stages;
    splitTwiddles_ = split;
}

// Runs one transform with the kernels O; the four entry points differ only in buffers and layout.
// Forward: passes 0 .. count-2, then the last pass fused with the split step. Inverse: the split
// step fused with the transposed last pass, then the transposed passes count-2 .. 0.
template <class O>
struct Transform {
    using T = typename O::Sample;
    using Forward = FftPasses<O, false>;
    using Backward = FftPasses<O, true>;

    static void forwardFull(const FftStage* stages, int count, const T* table, std::size_t split,
                            std::size_t m, const T* frame, T* spectrum) {
        // The two halves of the spectrum serve as ping-pong buffers.
        const T* x = frame;
        for (int i = 0; i + 1 < count; ++i) {
            T* y = i % 2 == 0 ? spectrum : spectrum + 2 * m;
            Forward::run(stages[i], table, x, y);
            x = y;
        }
        FftSplit<O>::template forward<false>(stages[count - 1], m, table + split, x, spectrum);
    }

    static void inverseFull(const FftStage* stages, int count, const T* table, std::size_t split,
                            std::size_t m, T* spectrum, T* frame) {
        T* x = count == 1 ? frame : spectrum;
        FftSplit<O>::template inverse<false>(stages[count - 1], m, table + split, spectrum, x);
        for (int i = count - 2; i >= 0; --i) {
            T* y = i == 0 ? frame : x == spectrum ? spectrum + 2 * m : spectrum;
            Backward::runTransposed(stages[i], table, x, y);
            x = y;
        }
    }

    static void forwardPacked(const FftStage* stages, int count, const T* table, std::size_t split,
                              std::size_t m, T* a, T* work) {
        T* x = a;
        for (int i = 0; i + 1 < count; ++i) {
            T* y = x == a ? work : a;
            Forward::run(stages[i], table, x, y);
            x = y;
        }
        FftSplit<O>::template forward<true>(stages[count - 1], m, table + split, x, a);
    }

    static void inversePacked(const FftStage* stages, int count, const T* table, std::size_t split,
                              std::size_t m, T* a, T* work) {
        // Start in the buffer that makes the last transposed pass land in a.
        T* x = (count - 1) % 2 == 0 ? a : work;
        FftSplit<O>::template inverse<true>(stages[count - 1], m, table + split, a, x);
        for (int i = count - 2; i >= 0; --i) {
            T* y = x == a ? work : a;
            Backward::runTransposed(stages[i], table, x, y);
            x = y;
        }
    }
};

#define MIRELO_FFT_DISPATCH(call)                                                                  \
    do {                                                                                           \
        using Vec = KernelOps<T, kPortable>;                                                       \
        if (width_ == Vec::kWidth)                                                                 \
            Transform<Vec>::call;                                                                  \
        else                                                                                       \
            Transform<ScalarOps<T>>::call;                                                         \
    } while (0)

template <typename T, bool kPortable>
void RealFftCore<T, kPortable>::forwardFull(const T* frame, T* spectrum) const noexcept {
    if (n_ == 0) return;
    MIRELO_FFT_DISPATCH(
        forwardFull(stages_, stageCount_, table_.data(), splitTwiddles_, n_ / 2, frame, spectrum));
}

template <typename T, bool kPortable>
void RealFftCore<T, kPortable>::inverseFull(T* spectrum, T* frame) const noexcept {
    if (n_ == 0) return;
    MIRELO_FFT_DISPATCH(
        inverseFull(stages_, stageCount_, table_.data(), splitTwiddles_, n_ / 2, spectrum, frame));
}

template <typename T, bool kPortable>
void RealFftCore<T, kPortable>::forwardPacked(T* a, T* work) const noexcept {
    if (n_ == 0) return;
    MIRELO_FFT_DISPATCH(
        forwardPacked(stages_, stageCount_, table_.data(), splitTwiddles_, n_ / 2, a, work));
}

template <typename T, bool kPortable>
void RealFftCore<T, kPortable>::inversePacked(T* a, T* work) const noexcept {
    if (n_ == 0) return;
    MIRELO_FFT_DISPATCH(
        inversePacked(stages_, stageCount_, table_.data(), splitTwiddles_, n_ / 2, a, work));
}

#undef MIRELO_FFT_DISPATCH

} // namespace Mirelo::detail
