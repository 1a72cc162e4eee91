// The layout, sign and gain contracts the engines and convolvers are written against, and planning.
#include "dsp/fft/real_fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Mirelo {
namespace {

// Pins the exact position, sign and scale of both RealFft kinds' outputs on signals whose spectra
// are known in closed form, and how setup behaves: re-planning, size zero, unsupported sizes and
// moving a plan. The otfft spectrum holds n complex bins as interleaved real and imaginary parts,
// 2n values. The packed array holds n values, with bins 0 and n/2 in its first two slots and every
// other bin's imaginary part stored with the opposite sign.
const double kPi = 3.14159265358979323846;

// {position, value} pairs of the values that are not zero.
using Positions = std::vector<std::pair<std::size_t, double>>;

// sample builds the input; otfft and packed list the only non-zero outputs each layout must hold
// for that input.
struct SignalCase {
    std::string name;
    // Sample j of a frame of n samples (k: the bin of the cases that have one).
    double (*sample)(std::size_t j, std::size_t n, std::size_t k);
    // The non-zero values of the otfft spectrum and of the packed array.
    Positions (*otfft)(std::size_t n, std::size_t k);
    Positions (*packed)(std::size_t n, std::size_t k);
};

// A constant c gives bin 0 = c·n. A cosine at bin k gives n/2 in the real parts of bins k and n −
// k. A sine gives −n/2 and +n/2 in the imaginary parts of k and n − k, but +n/2 in packed. An
// alternating signal puts n in bin n/2: position n in the full layout, slot 1 in packed.
const SignalCase kSignalCases[] = {
    {"constant 0.75", [](std::size_t, std::size_t, std::size_t) { return 0.75; },
     [](std::size_t n, std::size_t) {
         return Positions{{0, 0.75 * n}};
     },
     [](std::size_t n, std::size_t) {
         return Positions{{0, 0.75 * n}};
     }},
    {"cosine at bin k",
     [](std::size_t j, std::size_t n, std::size_t k) {
         // Reducing j·k modulo n keeps the argument below 2π, so large frames get no extra
         // rounding from huge angles.
         return std::cos(2 * kPi * double(j * k % n) / n);
     },
     [](std::size_t n, std::size_t k) {
         return Positions{{2 * k, n / 2.0}, {2 * (n - k), n / 2.0}};
     },
     [](std::size_t n, std::size_t k) {
         return Positions{{2 * k, n / 2.0}};
     }},
    {"sine at bin k",
     [](std::size_t j, std::size_t n, std::size_t k) {
         return std::sin(2 * kPi * double(j * k % n) / n);
     },
     [](std::size_t n, std::size_t k) {
         return Positions{{2 * k + 1, -(n / 2.0)}, {2 * (n - k) + 1, n / 2.0}};
     },
     [](std::size_t n, std::size_t k) {
         return Positions{{2 * k + 1, n / 2.0}};
     }},
    {"alternating", [](std::size_t j, std::size_t, std::size_t) { return j % 2 ? -1.0 : 1.0; },
     [](std::size_t n, std::size_t) {
         return Positions{{n, double(n)}};
     },
     [](std::size_t n, std::size_t) {
         return Positions{{1, double(n)}};
     }},
};

// Every position not listed must be zero. ASSERT stops at the first wrong position.
template <typename T>
void expectLayout(const T* values, std::size_t count, const Positions& nonZero, double tolerance) {
    std::vector<double> expected(count, 0.0);
    for (const auto& [position, value] : nonZero) expected[position] = value;
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_NEAR(double(values[i]), expected[i], tolerance) << "position " << i;
}

TEST(RealFftContracts, SignalsLandWhereTheLayoutSays) {
    for (const SignalCase& c : kSignalCases) {
        for (std::size_t n : {4u, 8u, 16u, 32u, 64u, 2048u}) {
            // For n = 4 all three k values are 1, so that case simply repeats.
            for (std::size_t k : {std::size_t(1), n / 4, n / 2 - 1}) {
                SCOPED_TRACE(c.name + " n=" + std::to_string(n) + " k=" + std::to_string(k));
                std::vector<double> x(n);
                for (std::size_t j = 0; j < n; ++j) x[j] = c.sample(j, n, k);

                RealFft<double, kConvTypeOtfft> otfft;
                ASSERT_TRUE(otfft.setup(n));
                AlignedBuffer<double> frame(n), spectrum(2 * n);
                std::copy(x.begin(), x.end(), frame.data());
                otfft.forward(frame.data(), spectrum.data());
                // The tolerance grows with n because bin magnitudes grow with n; float gets 2e-6 ·
                // n.
                expectLayout(spectrum.data(), 2 * n, c.otfft(n, k), 1e-12 * n);

                RealFft<double, kConvTypePacked> packedDouble;
                ASSERT_TRUE(packedDouble.setup(std::int32_t(n)));
                std::vector<double> a = x;
                packedDouble.forward(a.data());
                expectLayout(a.data(), n, c.packed(n, k), 1e-12 * n);

                RealFft<float, kConvTypePacked> packedFloat;
                ASSERT_TRUE(packedFloat.setup(std::int32_t(n)));
                std::vector<float> af(x.begin(), x.end());
                packedFloat.forward(af.data());
                expectLayout(af.data(), n, c.packed(n, k), 2e-6 * n);
            }
        }
    }
}

// Worked values: even j gives (2 + 4)/16 × 16 = 6 for otfft and × 8 = 3 for packed; odd j gives −2
// and −1.
TEST(RealFftContracts, InverseGainsAndTheBinsAtTheEnds) {
    // A spectrum with only bin 0 = 2 and bin n/2 = 4 gives x[j] = (2 + 4 (-1)^j) / n under the
    // unnormalised inverse: times n for otfft, n/2 for packed.
    const std::size_t n = 16;
    RealFft<double, kConvTypeOtfft> otfft;
    otfft.setup(n);
    EXPECT_EQ(otfft.inverseGain(), double(n));
    AlignedBuffer<double> spectrum(2 * n), frame(n);
    spectrum[0] = 2;
    // Position n is the real part of bin n/2 in the full layout.
    spectrum[n] = 4;
    otfft.inverse(spectrum.data(), frame.data());
    for (std::size_t j = 0; j < n; ++j) EXPECT_NEAR(frame[j], j % 2 ? -2.0 : 6.0, 1e-14);

    RealFft<double, kConvTypePacked> packed;
    packed.setup(n);
    EXPECT_EQ(packed.inverseGain(), n / 2.0);
    std::vector<double> a(n, 0.0);
    a[0] = 2;
    // In packed, slot 1 holds bin n/2.
    a[1] = 4;
    packed.inverse(a.data());
    for (std::size_t j = 0; j < n; ++j) EXPECT_NEAR(a[j], j % 2 ? -1.0 : 3.0, 1e-14);
}

// setup(0) succeeds with size 0 and keeps the twiddle table and its count. forward then leaves the
// data untouched. A real size re-plans with a smaller table, and sixteen... rather, sixty-four
// ones then sum to 64 in bin 0.
TEST(RealFftPlanning, PackedSetupZeroKeepsTheArraysAndARealSizeReplacesThem) {
    RealFft<float, kConvTypePacked> fft;
    ASSERT_TRUE(fft.setup(1024));
    const float* table = fft.table();
    const std::size_t count = fft.tableCount();
    ASSERT_NE(table, nullptr);

    ASSERT_TRUE(fft.setup(0));
    EXPECT_EQ(fft.size(), 0);
    EXPECT_EQ(fft.table(), table);
    EXPECT_EQ(fft.tableCount(), count);
    std::vector<float> a(1024, 1.0f);
    fft.forward(a.data());
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](float v) { return v == 1.0f; }));

    ASSERT_TRUE(fft.setup(64));
    EXPECT_EQ(fft.size(), 64);
    EXPECT_LT(fft.tableCount(), count);
    a.assign(64, 1.0f);
    fft.forward(a.data());
    EXPECT_FLOAT_EQ(a[0], 64.0f);
}

TEST(RealFftPlanning, ReplanningGivesTheSameResultsAsAFreshPlan) {
    std::vector<double> x(512);
    for (std::size_t j = 0; j < x.size(); ++j) x[j] = std::sin(0.1 * j * j) + 0.25;

    RealFft<double, kConvTypeOtfft> fresh, replanned;
    fresh.setup(512);
    // Planning larger, then smaller, then back must leave no trace: results are compared bit for
    // bit.
    for (std::size_t n : {4096u, 8u, 512u}) replanned.setup(n);
    EXPECT_EQ(replanned.size(), 512u);
    AlignedBuffer<double> s1(1024), s2(1024);
    fresh.forward(x.data(), s1.data());
    replanned.forward(x.data(), s2.data());
    EXPECT_TRUE(std::equal(s1.data(), s1.data() + 1024, s2.data()));

    RealFft<double, kConvTypePacked> packedFresh, packedReplanned;
    packedFresh.setup(512);
    for (std::int32_t n : {512, 65536, 16, 512}) packedReplanned.setup(n);
    std::vector<double> a1 = x, a2 = x;
    packedFresh.forward(a1.data());
    packedReplanned.forward(a2.data());
    EXPECT_EQ(a1, a2);
}

TEST(RealFftPlanning, SizesOutsideTheRangeLeaveAnEmptyPlanThatTouchesNothing) {
    // Sizes below 4, sizes that aren't powers of two, negative sizes and 1 << 25 are all rejected.
    // A failed setup drops the earlier 64-point plan to size 0, and transforms then leave every
    // buffer as it was.
    for (std::int32_t n : {1, 2, 6, 100, 3000, -8, 1 << 25}) {
        SCOPED_TRACE(n);
        RealFft<double, kConvTypePacked> packed;
        packed.setup(64);
        EXPECT_FALSE(packed.setup(n));
        EXPECT_EQ(packed.size(), 0);
        std::vector<double> a(64, 3.0);
        packed.forward(a.data());
        packed.inverse(a.data());
        EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](double v) { return v == 3.0; }));

        // otfft takes an unsigned size, so negative sizes are only tried on packed.
        if (n < 0) continue;
        RealFft<double, kConvTypeOtfft> otfft;
        otfft.setup(64);
        EXPECT_FALSE(otfft.setup(std::size_t(n)));
        EXPECT_EQ(otfft.size(), 0u);
        std::vector<double> frame(64, 3.0), spectrum(128, 5.0);
        otfft.forward(frame.data(), spectrum.data());
        otfft.inverse(spectrum.data(), frame.data());
        EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](double v) { return v == 3.0; }));
        EXPECT_TRUE(
            std::all_of(spectrum.begin(), spectrum.end(), [](double v) { return v == 5.0; }));
    }
}

// The moved-to plan transforms 256 ones into 256 at bin 0.
TEST(RealFftPlanning, MovedPlanKeepsWorking) {
    RealFft<double, kConvTypeOtfft> first;
    first.setup(256);
    RealFft<double, kConvTypeOtfft> second(std::move(first));
    EXPECT_EQ(second.size(), 256u);
    std::vector<double> frame(256, 1.0);
    AlignedBuffer<double> spectrum(512);
    second.forward(frame.data(), spectrum.data());
    EXPECT_DOUBLE_EQ(spectrum[0], 256.0);
}

} // namespace
} // namespace Mirelo
