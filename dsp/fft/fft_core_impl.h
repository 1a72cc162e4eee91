#pragma once
// Definitions of RealFftCore, included by the files that instantiate it (vector and portable
// kernels).
#include "dsp/fft/fft_core.h"

#include "dsp/fft/fft_kernels.h"
#include "dsp/fft/fft_simd.h"

#include <cmath>
#include <type_traits>
#include <vector>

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
#elif defined(__aarch64__)
template <>
struct VectorOpsFor<float> {
    using type = NeonFloatOps;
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
    using type = SseDoubleBlockOps;
};
#elif defined(__aarch64__)
template <>
struct VectorOpsFor<double> {
    using type = NeonDoubleBlockOps;
};
#endif

// The kernels of the split step: the block-layout kernels hand it the caller's interleaved layout.
template <class O>
struct SplitOpsFor {
    using type = O;
};
#if defined(__SSE4_1__)
template <>
struct SplitOpsFor<SseDoubleBlockOps> {
    using type = SseDoubleOps;
};
#elif defined(__aarch64__)
template <>
struct SplitOpsFor<NeonDoubleBlockOps> {
    using type = NeonDoubleOps;
};
#endif

template <typename T, bool kPortable>
using KernelOps = std::conditional_t<kPortable, ScalarOps<T>, typename VectorOpsFor<T>::type>;

// Complex sizes below this run on the scalar kernels (the two-lane kernels need span >= 2 in
// the first pass and a few groups in the split step).
constexpr std::size_t kMinVectorPoints = 16;

// The n-th roots of unity e^(-2 pi i k / n), from cosines and sines of the first octant taken once
// in long double (planning a large size with a long double sine per twiddle takes too long).
class RootsOfUnity {
public:
    explicit RootsOfUnity(std::size_t n)
        : n_(n), eighth_(n / 8), cos_(eighth_ + 1), sin_(eighth_ + 1) {
        const long double pi = 3.141592653589793238462643383279502884L;
        for (std::size_t j = 0; j <= eighth_; ++j) {
            const long double angle = 2.0L * pi * (long double)j / (long double)n;
            cos_[j] = std::cos(angle);
            sin_[j] = std::sin(angle);
        }
    }

    // e^(-2 pi i k / len) for len dividing n.
    void get(std::size_t k, std::size_t len, long double& re, long double& im) const {
        // n is a power of two: masks instead of divisions.
        k = (k * (n_ / len)) & (n_ - 1);
        const std::size_t quarter = n_ / 4, quadrant = k / quarter, r = k & (quarter - 1);
        // cos and sin of 2 pi r / n for r in the first quadrant.
        long double c, s;
        if (r <= eighth_) {
            c = cos_[r];
            s = sin_[r];
        } else {
            c = sin_[quarter - r];
            s = cos_[quarter - r];
        }
        for (std::size_t i = 0; i < quadrant; ++i) {
            const long double t = c;
            c = -s;
            s = t;
        }
        re = c;
        im = -s;
    }

private:
    std::size_t n_, eighth_;
    std::vector<long double> cos_, sin_;
};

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

    // Passes: radix 8 while it divides (where the registers hold it), then one radix 4 or 2 pass.
    const std::size_t maxRadix = MaxRadix<Vec>::value;
    std::size_t count = 0;
    int stages = 0;
    for (std::size_t len = m, stride = 1; len > 1; ++stages) {
        FftStage& st = stages_[stages];
        st.radix = len % 8 == 0 && maxRadix == 8 ? 8 : len % 4 == 0 ? 4 : 2;
        st.span = std::uint32_t(len / st.radix);
        st.stride = std::uint32_t(stride);
        st.spread = st.radix > 2 && stride < w ? 1 : 0;
        st.twiddles = count;
        if (st.span > 1) count += 2 * (st.radix - 1) * std::size_t(st.span);
        len /= st.radix;
        stride *= st.radix;
    }
    // Split step table for k = 1 .. m-1 (the fused passes pair bins from both halves), padded so
    // that a full vector load at its end stays inside.
    const std::size_t split = count;
    count += 2 * (m - 1);
    table_.resize(count + 2 * w);

    T* table = table_.data();
    const RootsOfUnity roots(n);
    long double re, im;
    for (int i = 0; i < stages; ++i) {
        const FftStage& st = stages_[i];
        if (st.span == 1) continue;
        const std::size_t radix = st.radix, len = radix * std::size_t(st.span);
        T* t = table + st.twiddles;
        for (std::size_t p = 0; p < st.span; ++p) {
            for (std::size_t r = 1; r < radix; ++r) {
                roots.get(r * p, len, re, im);
                // Per p the radix - 1 twiddles; in a spread pass per group of w values of p,
                // twiddle by twiddle.
                if (!st.spread) {
                    T* g = t + 2 * (radix - 1) * p + 2 * (r - 1);
                    g[0] = T(re);
                    g[1] = T(im);
                    continue;
                }
                T* g = t + 2 * (radix - 1) * w * (p / w) + 2 * w * (r - 1);
                // Block-layout kernels: the group's real parts, then its imaginary parts.
                if (BlockLayout<Vec>::value) {
                    g[p % w] = T(re);
                    g[w + p % w] = T(im);
                } else {
                    g[2 * (p % w)] = T(re);
                    g[2 * (p % w) + 1] = T(im);
                }
            }
        }
    }
    // Split step: -i W^k / 2.
    for (std::size_t k = 1; k < m; ++k) {
        roots.get(k, n, re, im);
        table[split + 2 * (k - 1)] = T(0.5L * im);
        table[split + 2 * (k - 1) + 1] = T(-0.5L * re);
    }
    n_ = n;
    width_ = int(w);
    stageCount_ = stages;
    splitTwiddles_ = split;
}

// Runs one transform with the kernels O; the four entry points differ only in buffers and layout.
// Forward: the plain passes, then the split step, fused with the last pass when that pass is
// radix 2 or 4. Inverse: the split step (fused likewise), then the transposed passes backwards.
template <class O>
struct Transform {
    using T = typename O::Sample;
    using Forward = FftPasses<O, false>;
    using Backward = FftPasses<O, true>;
    using Split = FftSplit<typename SplitOpsFor<O>::type>;

    // The passes that run on their own, and the one (or none: radix 1) the split step takes.
    static int plainPasses(const FftStage* stages, int count, std::size_t m, FftStage& fused) {
        if (stages[count - 1].radix <= 4) {
            fused = stages[count - 1];
            return count - 1;
        }
        fused.radix = 1;
        fused.stride = std::uint32_t(m);
        return count;
    }

    // The plain passes alternate between two buffers (pass i writes even or odd by its parity),
    // then the split step writes out.
    template <bool Packed>
    static void forward(const FftStage* stages, int count, const T* table, std::size_t split,
                        std::size_t m, const T* in, T* even, T* odd, T* out) {
        FftStage fused;
        const int passes = plainPasses(stages, count, m, fused);
        const T* x = in;
        for (int i = 0; i < passes; ++i) {
            T* y = i % 2 == 0 ? even : odd;
            Forward::run(stages[i], table, x, y, i == 0, i == passes - 1);
            x = y;
        }
        Split::template forward<Packed>(fused, m, table + split, x, out);
    }

    // The two halves of the spectrum serve as ping-pong buffers.
    static void forwardFull(const FftStage* stages, int count, const T* table, std::size_t split,
                            std::size_t m, const T* frame, T* spectrum) {
        forward<false>(stages, count, table, split, m, frame, spectrum, spectrum + 2 * m, spectrum);
    }

    static void inverseFull(const FftStage* stages, int count, const T* table, std::size_t split,
                            std::size_t m, T* spectrum, T* frame) {
        FftStage fused;
        const int passes = plainPasses(stages, count, m, fused);
        T* x = passes == 0 ? frame : spectrum;
        Split::template inverse<false>(fused, m, table + split, spectrum, x);
        for (int i = passes - 1; i >= 0; --i) {
            T* y = i == 0 ? frame : x == spectrum ? spectrum + 2 * m : spectrum;
            Backward::runTransposed(stages[i], table, x, y, i == passes - 1, i == 0);
            x = y;
        }
    }

    static void forwardPacked(const FftStage* stages, int count, const T* table, std::size_t split,
                              std::size_t m, T* a, T* work) {
        forward<true>(stages, count, table, split, m, a, work, a, a);
    }

    static void inversePacked(const FftStage* stages, int count, const T* table, std::size_t split,
                              std::size_t m, T* a, T* work) {
        FftStage fused;
        const int passes = plainPasses(stages, count, m, fused);
        // Start in the buffer that makes the last transposed pass land in a.
        T* x = passes % 2 == 0 ? a : work;
        Split::template inverse<true>(fused, m, table + split, a, x);
        for (int i = passes - 1; i >= 0; --i) {
            T* y = x == a ? work : a;
            Backward::runTransposed(stages[i], table, x, y, i == passes - 1, i == 0);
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
