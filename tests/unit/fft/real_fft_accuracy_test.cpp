// Every size of every back end against a direct DFT in long double (small sizes) or FFTW in double
// (large sizes), and the round trip through the inverse.
#include "tests/unit/fft/fft_test_backends.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <type_traits>

namespace Mirelo::test {
namespace {

// Compares each back end in the typed list with a reference spectrum at every power of two from 4
// to 65536, then checks that inverse brings back the input times the back end's gain. Up to
// kLargestDirectSize points the reference is a direct DFT in long double, whose sum takes n²
// multiplications; above it, FFTW in double. Errors are taken relative to the largest reference
// bin, with a looser bound for float.
constexpr std::size_t kLargestDirectSize = 1024;

std::vector<Bin> directDft(const std::vector<long double>& x) {
    const std::size_t n = x.size();
    const long double pi = 3.141592653589793238462643383279502884L;
    // The n roots are computed once, and term (j, k) uses root (j·k) mod n. For n = 8, j = 3 and k
    // = 5 use root 7.
    std::vector<Bin> roots(n);
    for (std::size_t j = 0; j < n; ++j)
        roots[j] = {std::cos(2 * pi * j / n), -std::sin(2 * pi * j / n)};
    std::vector<Bin> bins(n);
    for (std::size_t k = 0; k < n; ++k) {
        Bin sum = 0;
        for (std::size_t j = 0; j < n; ++j) sum += x[j] * roots[(j * k) % n];
        bins[k] = sum;
    }
    return bins;
}

std::vector<Bin> fftwDft(const std::vector<long double>& x) {
    const std::size_t n = x.size();
    double* in = fftw_alloc_real(n);
    // The real-to-complex plan yields only bins 0 .. n/2, n/2 + 1 complex values.
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(int(n), in, out, FFTW_ESTIMATE);
    for (std::size_t j = 0; j < n; ++j) in[j] = double(x[j]);
    fftw_execute(plan);
    std::vector<Bin> bins(n);
    for (std::size_t k = 0; k <= n / 2; ++k) bins[k] = {out[k][0], out[k][1]};
    // The upper bins are mirrored as conjugates, so every back end is compared over all n bins.
    for (std::size_t k = n / 2 + 1; k < n; ++k) bins[k] = std::conj(bins[n - k]);
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
    return bins;
}

template <typename Backend>
class RealFftAccuracy : public ::testing::Test {
protected:
    using Sample = typename Backend::Sample;
    // Float has about 7 significant digits, double about 16, hence the two bounds.
    static constexpr long double kTolerance = std::is_same_v<Sample, float> ? 2e-6L : 1e-13L;
};

using Backends = ::testing::Types<OtfftBackend, PackedBackend<float>, PackedBackend<double>,
                                  PortableOtfftBackend, PortablePackedBackend<float>,
                                  PortablePackedBackend<double>>;
TYPED_TEST_SUITE(RealFftAccuracy, Backends);

TYPED_TEST(RealFftAccuracy, MatchesReferenceAndRoundTripsAtEverySize) {
    using Sample = typename TypeParam::Sample;
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    TypeParam backend;
    // One adapter is re-planned through every size, so setup on an already planned object is
    // exercised too.
    for (std::size_t n = 4; n <= 65536; n *= 2) {
        SCOPED_TRACE(::testing::Message() << TypeParam::kName << " n=" << n);
        std::vector<Sample> x(n);
        for (auto& v : x) v = Sample(uniform(random));
        const std::vector<long double> wide(x.begin(), x.end());
        const std::vector<Bin> expected = n <= kLargestDirectSize ? directDft(wide) : fftwDft(wide);

        backend.setup(n);
        const std::vector<Bin> bins = backend.forward(x);
        long double largest = 0, error = 0;
        for (std::size_t k = 0; k < n; ++k) {
            largest = std::max(largest, std::abs(expected[k]));
            error = std::max(error, std::abs(bins[k] - expected[k]));
        }
        // Dividing by the largest bin makes the bound independent of n and of the signal's scale.
        EXPECT_LT(error / largest, TestFixture::kTolerance);

        const std::vector<Sample> back = backend.inverse();
        long double roundTrip = 0;
        for (std::size_t j = 0; j < n; ++j)
            roundTrip = std::max(roundTrip, std::abs(back[j] - backend.gain() * x[j]));
        EXPECT_LT(roundTrip / backend.gain(), TestFixture::kTolerance);
    }
}

TEST(RealFftOtfft, ForwardLeavesTheFrameUnchanged) {
    OtfftBackend backend;
    backend.setup(4096);
    std::vector<double> x(4096);
    for (std::size_t j = 0; j < x.size(); ++j) x[j] = std::sin(0.37 * j) + 0.001 * j;
    backend.forward(x);
    // forward must read the adapter's frame copy without overwriting it.
    EXPECT_TRUE(std::equal(x.begin(), x.end(), backend.frame.data()));
}

} // namespace
} // namespace Mirelo::test
