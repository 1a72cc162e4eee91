#pragma once
// The convolver's view of the build's real FFT: one forward transform, the product with a
// pre-arranged kernel spectrum, one inverse transform. Under the otfft back end (AVX build) the
// spectrum is a separate array of doubles, and float chunks are widened to double for it; under
// the packed back end (SSE build) the transform runs in place in the sample type.
#include "dsp/core/aligned_buffer.h"
#include "dsp/fft/real_fft.h"

#include <cstddef>
#include <cstdint>

namespace Mirelo {

template <typename T>
class FirTransform {
public:
    static constexpr bool kPacked = kBuildConvType == kConvTypePacked;
    using Spectrum = FftSample<T, kBuildConvType>;

    // What inverse(forward(x)) multiplies x by; folded into the kernel spectrum.
    static double inverseGain(int32_t n) { return kPacked ? n / 2 : n; }

    int32_t size() const { return size_; }

    // Plans size n and sizes the spectrum buffers; allocates only when the size changes.
    void setup(int32_t n) {
        if (n == size_) return;
        size_ = 0;
        if (!plan_.setup(n)) return;
        if constexpr (!kPacked) {
            spectrum_.resize(2 * static_cast<size_t>(n));
            if constexpr (!std::is_same_v<T, double>) widened_.resize(static_cast<size_t>(n));
        }
        size_ = n;
    }

    // work holds n samples (zero-padded chunk); afterwards it holds the circular convolution
    // with the kernel whose arranged spectra are a and b.
    void convolve(T* work, const Spectrum* a, const Spectrum* b) noexcept {
        const int32_t n = size_;
        if (n == 0) return;
        if constexpr (kPacked) {
            plan_.forward(work);
            const Spectrum x0 = work[0], xh = work[1];
            multiply(work, a, b, n);
            work[0] = x0 * a[0];
            work[1] = xh * a[1];
            plan_.inverse(work);
        } else {
            double* frame;
            if constexpr (std::is_same_v<T, double>) {
                frame = work;
            } else {
                frame = widened_.data();
                for (int32_t i = 0; i < n; ++i) frame[i] = work[i];
            }
            double* s = spectrum_.data();
            plan_.forward(frame, s);
            const double x0 = s[0], xh = s[n];
            multiply(s, a, b, n);
            s[0] = x0 * a[0];
            s[1] = 0.0;
            s[n] = xh * a[1];
            plan_.inverse(s, frame);
            if constexpr (!std::is_same_v<T, double>) {
                for (int32_t i = 0; i < n; ++i) work[i] = static_cast<T>(frame[i]);
            }
        }
    }

private:
    // Bins 1 .. n/2 - 1: a stored pair (x, y) becomes (x a0 + y a1, x b0 + y b1).
    template <typename S>
    static void multiply(S* s, const Spectrum* a, const Spectrum* b, int32_t n) noexcept {
        for (int32_t k = 2; k < n; k += 2) {
            const S x = s[k], y = s[k + 1];
            s[k] = x * a[k] + y * a[k + 1];
            s[k + 1] = x * b[k] + y * b[k + 1];
        }
    }

    int32_t size_ = 0;
    RealFftFor<T> plan_;
    AlignedBuffer<double> spectrum_; // otfft: n complex bins
    AlignedBuffer<double> widened_;  // otfft, float chunks: the chunk as doubles
};

} // namespace Mirelo
