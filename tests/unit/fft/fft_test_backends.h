/*
 * Each adapter offers setup, forward, inverse and gain, so a typed test can drive any of them
 * alike. forward copies the input into the adapter's own storage, transforms it, and converts the
 * result to complex bins through readFull or readPacked. inverse transforms the spectrum kept from
 * the last forward, so it must follow a forward at the same size. gain is the factor an
 * unnormalised round trip multiplies the signal by.
 */
#pragma once
// Adapters that run each back end on a frame and read its spectrum back as bins 0 .. n-1 in the
// standard sign, so that accuracy tests can be shared. The portable ones run the plain C++
// kernels that targets without vector units get.
#include "dsp/fft/real_fft.h"

#include <algorithm>
#include <complex>
#include <cstddef>
#include <vector>

namespace Mirelo::test {

using Bin = std::complex<long double>;

// All n bins of the full layout (the conjugate upper half is checked too).
inline std::vector<Bin> readFull(const double* spectrum, std::size_t n) {
    std::vector<Bin> bins(n);
    // The full layout interleaves real and imaginary parts, so n bins take 2n values.
    for (std::size_t k = 0; k < n; ++k) bins[k] = {spectrum[2 * k], spectrum[2 * k + 1]};
    return bins;
}

// The packed array holds bin 0's real part in a[0], bin n/2's in a[1], then pairs whose imaginary
// part is negated here. The upper half comes from conjugate symmetry; for n = 8, a[2] and a[3]
// give bin 1 as a[2] − i·a[3], and bin 7 is its conjugate.
template <typename T>
std::vector<Bin> readPacked(const std::vector<T>& a) {
    const std::size_t n = a.size();
    std::vector<Bin> bins(n);
    bins[0] = a[0];
    bins[n / 2] = a[1];
    for (std::size_t k = 1; k < n / 2; ++k) {
        bins[k] = {a[2 * k], -(long double)a[2 * k + 1]};
        bins[n - k] = std::conj(bins[k]);
    }
    return bins;
}

struct OtfftBackend {
    using Sample = double;
    static constexpr const char* kName = "otfft";

    RealFft<double, kConvTypeOtfft> fft;
    std::size_t n = 0;
    AlignedBuffer<double> frame, spectrum;

    void setup(std::size_t size) {
        n = size;
        fft.setup(size);
        frame.resize(size);
        spectrum.resize(2 * size);
    }
    // The full-layout inverse returns the input times n.
    long double gain() const { return (long double)n; }

    std::vector<Bin> forward(const std::vector<Sample>& x) {
        std::copy(x.begin(), x.end(), frame.data());
        fft.forward(frame.data(), spectrum.data());
        return readFull(spectrum.data(), n);
    }
    // Inverse of the spectrum of the last forward call.
    std::vector<Sample> inverse() {
        fft.inverse(spectrum.data(), frame.data());
        return std::vector<Sample>(frame.data(), frame.data() + n);
    }
};

template <typename T>
struct PackedBackend {
    using Sample = T;
    static constexpr const char* kName = "packed";

    RealFft<T, kConvTypePacked> fft;
    std::size_t n = 0;
    std::vector<T> a;

    void setup(std::size_t size) {
        n = size;
        fft.setup(std::int32_t(size));
    }
    // The packed inverse returns the input times n/2.
    long double gain() const { return (long double)n / 2; }

    std::vector<Bin> forward(const std::vector<Sample>& x) {
        a = x;
        fft.forward(a.data());
        return readPacked(a);
    }
    std::vector<Sample> inverse() {
        fft.inverse(a.data());
        // The packed transform works in place, so this array is the round trip scaled by gain().
        return a;
    }
};

struct PortableOtfftBackend {
    using Sample = double;
    static constexpr const char* kName = "portable otfft";

    detail::RealFftCore<double, true> core;
    std::size_t n = 0;
    std::vector<double> frame, spectrum;

    void setup(std::size_t size) {
        n = size;
        core.plan(size);
        frame.assign(size, 0.0);
        spectrum.assign(2 * size, 0.0);
    }
    long double gain() const { return (long double)n; }

    std::vector<Bin> forward(const std::vector<Sample>& x) {
        frame = x;
        core.forwardFull(frame.data(), spectrum.data());
        return readFull(spectrum.data(), n);
    }
    std::vector<Sample> inverse() {
        core.inverseFull(spectrum.data(), frame.data());
        return frame;
    }
};

template <typename T>
struct PortablePackedBackend {
    using Sample = T;
    static constexpr const char* kName = "portable packed";

    detail::RealFftCore<T, true> core;
    std::size_t n = 0;
    std::vector<T> a, work;

    void setup(std::size_t size) {
        n = size;
        core.plan(size);
        // work is scratch of n values that the portable packed kernels take alongside the array.
        work.assign(size, T(0));
    }
    long double gain() const { return (long double)n / 2; }

    std::vector<Bin> forward(const std::vector<Sample>& x) {
        a = x;
        core.forwardPacked(a.data(), work.data());
        return readPacked(a);
    }
    std::vector<Sample> inverse() {
        core.inversePacked(a.data(), work.data());
        return a;
    }
};

} // namespace Mirelo::test
