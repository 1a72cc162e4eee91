#pragma once
// Real-input FFT plans of one power-of-two size, with the two spectrum layouts the engines and
// convolvers are written for:
//
// RealFft<double, kConvTypeOtfft> (the AVX build): separate arrays. forward(frame, spectrum) reads
// n
//   doubles and writes n complex bins (2n doubles, re then im); bin k sits at 2k, 2k+1, bins 0 and
//   n/2 are (X, 0), the upper half holds the conjugates. The frame is left as it was. The spectrum
//   array doubles as work area: inverse(spectrum, frame) reads bins 0 .. n/2 and leaves the
//   spectrum undefined. inverse(forward(x)) = n * x. Spectra should be 32-byte aligned.
//
// RealFft<T, kConvTypePacked> (the SSE build and the arm64 code), T float or double: one array of n
// values,
//   transformed in place. a[0] = X[0], a[1] = X[n/2], a[2k] = Re X[k], a[2k+1] = -Im X[k] (the
//   sine sign) for 0 < k < n/2. inverse(forward(x)) = (n/2) * x.
//
// Both compute the unnormalised DFT X[k] = sum x[j] e^(-2 pi i jk/n). Sizes: powers of two from 4
// (kMinSize) to kMaxSize. Planning allocates (and may throw std::bad_alloc); the transforms never
// allocate. A transform on an unplanned (size 0) plan does nothing.
#include "dsp/core/aligned_buffer.h"
#include "dsp/core/build_config.h"
#include "dsp/fft/fft_core.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Mirelo {

enum ConvType : int {
    kConvTypePacked = 1,
    kConvTypeOtfft = 3,
};

// The back end the engines and convolvers of this build use.
inline constexpr ConvType kBuildConvType = kPackedFftBuild ? kConvTypePacked : kConvTypeOtfft;

// Precision of the spectral data for an engine of sample type T: the otfft back end is double only.
template <typename T, ConvType C>
using FftSample = std::conditional_t<C == kConvTypeOtfft, double, T>;

// One bin of the otfft back end's spectrum.
using FftComplex = std::complex<double>;

template <typename T, ConvType C = kBuildConvType>
class RealFft;

// The plan of the build's back end for engines of sample type T.
template <typename T, ConvType C = kBuildConvType>
using RealFftFor = RealFft<FftSample<T, C>, C>;

template <>
class RealFft<double, kConvTypeOtfft> {
public:
    using Sample = double;
    static constexpr ConvType kConvType = kConvTypeOtfft;
    static constexpr std::size_t kMinSize = detail::kFftMinSize;
    static constexpr std::size_t kMaxSize = detail::kFftMaxSize;
    static constexpr std::size_t kSpectrumAlignment = 32;

    RealFft() noexcept = default;
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;
    RealFft(RealFft&&) noexcept = default;
    RealFft& operator=(RealFft&&) noexcept = default;

    // Plans for size n and returns true; 0 releases the plan. Any other size that is not a power
    // of two in [kMinSize, kMaxSize] leaves an empty plan and returns false.
    bool setup(std::size_t n);
    std::size_t size() const noexcept { return core_.size(); }
    // What inverse(forward(x)) multiplies x by.
    double inverseGain() const noexcept { return double(core_.size()); }

    void forward(const double* frame, double* spectrum) noexcept;
    void forward(const double* frame, FftComplex* spectrum) noexcept {
        forward(frame, reinterpret_cast<double*>(spectrum));
    }
    void inverse(double* spectrum, double* frame) noexcept;
    void inverse(FftComplex* spectrum, double* frame) noexcept {
        inverse(reinterpret_cast<double*>(spectrum), frame);
    }

private:
    detail::RealFftCore<double> core_;
};

template <typename T>
class RealFft<T, kConvTypePacked> {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>, "float or double");

public:
    using Sample = T;
    static constexpr ConvType kConvType = kConvTypePacked;
    static constexpr std::size_t kMinSize = detail::kFftMinSize;
    static constexpr std::size_t kMaxSize = detail::kFftMaxSize;

    RealFft() noexcept = default;
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;
    RealFft(RealFft&& other) noexcept
        : size_(std::exchange(other.size_, 0)), core_(std::move(other.core_)),
          work_(std::move(other.work_)) {}
    RealFft& operator=(RealFft&& other) noexcept {
        size_ = std::exchange(other.size_, 0);
        core_ = std::move(other.core_);
        work_ = std::move(other.work_);
        return *this;
    }

    // Plans for size n (rebuilding the tables even for the same size) and returns true. setup(0)
    // makes the size 0 but keeps the arrays; a size that is not a power of two in [kMinSize,
    // kMaxSize] leaves an empty plan and returns false.
    bool setup(std::int32_t n);
    std::int32_t size() const noexcept { return size_; }
    T inverseGain() const noexcept { return T(size_ / 2); }

    // inverse == 0: forward transform of the n samples in a into the packed layout; otherwise the
    // inverse of the packed spectrum in a.
    void transform(int inverse, T* a) noexcept;
    void forward(T* a) noexcept { transform(0, a); }
    void inverse(T* a) noexcept { transform(1, a); }

    // The plan's twiddle tables and scratch, kept by setup(0).
    const T* table() const noexcept { return core_.table(); }
    std::size_t tableCount() const noexcept { return core_.tableCount(); }

private:
    std::int32_t size_ = 0;
    detail::RealFftCore<T> core_;
    AlignedBuffer<T> work_;
};

extern template class RealFft<float, kConvTypePacked>;
extern template class RealFft<double, kConvTypePacked>;

} // namespace Mirelo
