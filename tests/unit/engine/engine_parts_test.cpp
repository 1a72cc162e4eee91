// The engine's building blocks: peak picking, frame resampling and the peaking filter pair.
#include "dsp/engine/linear_resampler.h"
#include "dsp/engine/peaking_filter.h"
#include "dsp/engine/spectral_peaks.h"
#include "tests/unit/engine/engine_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace Mirelo {
namespace {

struct Peaks {
    std::vector<int32_t> bins, begins, above;
    int32_t count = 0;
    explicit Peaks(const std::vector<double>& m, double threshold)
        : bins(m.size() / 2 + kPeakListSlack, -1), begins(m.size() / 2 + 1 + kPeakListSlack, -1),
          above(m.size(), 0) {
        count = pickSpectralPeaks(bins.data(), begins.data(), m.data(), int32_t(m.size()),
                                  above.data(), threshold);
    }
};

TEST(SpectralPeaks, RegionsBeginAtTheLastMinimumBeforeEachPeak) {
    // Peaks at 10 and 20; between them the lowest value twice, at 15 and 16.
    const std::vector<double> between = {6, 5, 4, 3, 2, 2, 3, 4, 6};
    std::vector<double> m = {10, 9.5, 9, 8, 7, 6, 5, 4, 5, 6, 9};
    m.insert(m.end(), between.begin(), between.end());
    m.push_back(8);
    for (int i = 21; i < 64; ++i) m.push_back(6 - 0.05 * (i - 21));
    const Peaks p(m, 0.05);
    ASSERT_EQ(p.count, 2);
    EXPECT_EQ(p.begins[0], 7);
    EXPECT_EQ(p.bins[0], 10);
    EXPECT_EQ(p.bins[1], 20);
    EXPECT_EQ(p.begins[1], 16);
    EXPECT_EQ(p.above[10], 1);
    EXPECT_EQ(p.above[0], 0); // bin 0 is never marked
}

TEST(SpectralPeaks, AlternatingBinsFillEveryPeakSlotAndTheLastBinCounts) {
    std::vector<double> m(32);
    for (int i = 0; i < 32; ++i) m[i] = (i & 1) ? 2.0 : 1.0;
    const Peaks p(m, 0.0);
    ASSERT_EQ(p.count, 16);
    for (int j = 0; j < 16; ++j) EXPECT_EQ(p.bins[j], 2 * j + 1);
    EXPECT_EQ(p.bins[15], 31);
}

TEST(SpectralPeaks, SilenceHasNoPeaksAndThresholdIsStrict) {
    const Peaks silent(std::vector<double>(32, 0.0), 0.0);
    EXPECT_EQ(silent.count, 0);
    std::vector<double> m(16, 0.0);
    m[5] = 1.0, m[8] = 0.01;
    const Peaks p(m, 0.01);
    EXPECT_EQ(p.above[5], 1);
    EXPECT_EQ(p.above[8], 0);
}

// The plain reading of the rule, bin by bin, for comparison with the vector walk.
int32_t referencePeaks(const std::vector<double>& m, std::vector<int32_t>& bins,
                       std::vector<int32_t>& begins) {
    const int32_t n = int32_t(m.size());
    int32_t count = 0;
    for (int32_t i = 1; i < n - 1; ++i) {
        if (m[i] > m[i - 1] && m[i] > m[i + 1])
            bins[count++] = i;
        else if (m[i] <= m[i - 1] && m[i] <= m[i + 1])
            begins[count] = i;
    }
    if (m[n - 1] > m[n - 2]) bins[count++] = n - 1;
    return count;
}

TEST(SpectralPeaks, FlatRunBeforeTheLastBinEndsAtItsLastBin) {
    // A peak at 5, a flat floor from 8 up, and the last bin above it: a peak too. Every bin of
    // the floor is a minimum, the last one (n - 2) wins, so the last peak keeps a region.
    std::vector<double> m = {0, 1, 2, 3, 4, 9, 3, 2, 1, 1, 1, 1, 1, 1, 1, 5};
    const Peaks p(m, 0.5);
    ASSERT_EQ(p.count, 2);
    EXPECT_EQ(p.bins[1], 15);
    EXPECT_EQ(p.begins[1], 14);
}

TEST(SpectralPeaks, VectorWalkMatchesThePlainRule) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = 16 + int(rng() % 300);
        std::vector<double> m(static_cast<size_t>(n));
        for (auto& v : m) v = double(rng() % 6); // many ties and flat runs
        const Peaks p(m, 2.5);
        std::vector<int32_t> bins(static_cast<size_t>(n)), begins(static_cast<size_t>(n), -1);
        const int32_t count = referencePeaks(m, bins, begins);
        ASSERT_EQ(p.count, count) << trial;
        for (int32_t j = 0; j < count; ++j) {
            ASSERT_EQ(p.bins[size_t(j)], bins[size_t(j)]) << trial << " peak " << j;
            if (j > 0) {
                ASSERT_EQ(p.begins[size_t(j)], begins[size_t(j)]) << trial << " peak " << j;
            }
        }
        for (int i = 1; i < n; ++i) ASSERT_EQ(p.above[size_t(i)], m[size_t(i)] > 2.5 ? 1 : 0);
    }
}

TEST(LinearResampler, CompressesAndStretchesWithZeroEnds) {
    std::vector<double> in(65, 0.0), out(128, -1.0);
    for (int i = 0; i < 64; ++i) in[i] = 1.0 + i;
    CLinearResampler<double> half{32, 64, 2.0}; // ratio 2: every second sample from in[1]
    half.process(out.data(), in.data());
    for (int i = 0; i < 32; ++i) EXPECT_DOUBLE_EQ(out[i], in[2 * i + 1]) << i;

    CLinearResampler<double> twice{128, 64, 0.5}; // ratio 0.5: the first output is in[0] / 2
    twice.process(out.data(), in.data());
    EXPECT_DOUBLE_EQ(out[0], in[0] / 2);
    EXPECT_DOUBLE_EQ(out[1], in[0]);
    EXPECT_DOUBLE_EQ(out[2], 0.5 * (in[0] + in[1]));
    EXPECT_DOUBLE_EQ(out[127], in[63]); // position exactly L - 1
    for (int i = 3; i < 127; ++i) {
        const double p = 0.5 * (i + 1) - 1;
        const int k = int(p);
        EXPECT_NEAR(out[i], in[k] + (p - k) * (in[k + 1] - in[k]), 1e-12) << i;
    }
}

TEST(LinearResampler, PositionsAtTheEndRunOutToZero) {
    std::vector<float> in(11, 1.0f), out(8, -1.0f);
    in[10] = 99.0f; // past the frame: never weighted
    CLinearResampler<float> r{8, 10, 1.5f};
    r.process(out.data(), in.data());
    // Positions 0.5, 2, 3.5, 5, 6.5, 8, 9.5, 11.
    EXPECT_FLOAT_EQ(out[6], 0.5f); // toward the zero after the frame
    EXPECT_FLOAT_EQ(out[7], 0.0f);
    EXPECT_NEAR(out[5], 1.0f, 1e-6f);
}

TEST(PeakingFilter, PairIsTransparentAtUnityAndTiltsWhenShifted) {
    for (double f : {50.0, 600.0, 5000.0, 20000.0})
        EXPECT_NEAR(test::filterPairGainDb(600, 600, f, 48000), 0, 0.01);
    // Shifted up an octave: cut at 1200 Hz, boost at 848 Hz, a gentle tilt.
    EXPECT_GT(test::filterPairGainDb(1200, 848.5, 100, 48000), 2.0);
    EXPECT_LT(test::filterPairGainDb(1200, 848.5, 5000, 48000), -2.0);
}

TEST(PeakingFilter, CoefficientsGlideAndResetSnapsThem) {
    CPeakingFilter<float> f;
    f.setRampLength(96);
    f.design(600, 0.1f, 25, 48000);
    EXPECT_TRUE(f.coefficients.anyActive());
    for (int i = 0; i < 95; ++i) f.processSample(0);
    EXPECT_TRUE(f.coefficients.anyActive());
    f.processSample(0);
    EXPECT_FALSE(f.coefficients.anyActive());
    const float h = f.coefficients.current[2];
    EXPECT_NEAR(h, std::pow(10.0f, 25 * 0.05f) - 1, 1e-4f);
    f.design(600, 0.1f, 25, 48000); // the same design: nothing moves
    EXPECT_FALSE(f.coefficients.anyActive());
    f.design(900, 0.1f, 25, 48000);
    f.reset();
    EXPECT_FALSE(f.coefficients.anyActive());
    EXPECT_EQ(f.s1, 0.0f);
    // Centres above 0.48 of the rate are designed at 0.48 of it.
    CPeakingFilter<double> high, edge;
    high.design(30000, 0.1, 25, 48000);
    edge.design(23040, 0.1, 25, 48000);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(high.coefficients.target[k], edge.coefficients.target[k], 1e-12);
}

} // namespace
} // namespace Mirelo
