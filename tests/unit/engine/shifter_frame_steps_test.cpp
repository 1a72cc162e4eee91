// The per-frame steps of the engine called one by one on hand-made spectra: the top-bin taper,
// the peak-locked resynthesis, the attack test and the detector's settings.
#include "dsp/engine/pitch_shifter.h"
#include "tests/unit/engine/engine_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Mirelo {
namespace {

using test::Mode;
using Poly = CPitchShifter<double, kDetectPitchPolyphonic>;
using Mono = CPitchShifter<double, kDetectPitchMonophonic>;

// Builds an engine with the same constructor arguments for every test here, applies the mode, then
// the sample rate, then allocates for an announced block size of 512.
template <typename Engine>
std::unique_ptr<Engine> setUp(double rate, Mode mode) {
    auto e = std::make_unique<Engine>(600, 0.1, 25, 0.5, 1);
    test::setMode(*e, mode);
    e->setSampleRate(rate);
    e->allocate(512);
    return e;
}

// Writes bin k of the spectrum as (re, im); the packed layout keeps bin 0 at position 0 only.
template <typename Engine>
void setBin(Engine& e, int32_t k, double re, double im) {
    auto* s = e.spectralData();
    s[2 * k] = re;
    // In the packed layout position 1 is not bin 0's imaginary part, so it is written only for
    // bins above 0; unpacked spectra get both parts for every bin.
    if (k > 0 || !Engine::kPacked) s[2 * k + 1] = im;
}

TEST(EngineDetectorSettings, FollowRateAndMode) {
    struct Case {
        double rate;
        Mode mode;
        int32_t size, minLag, maxLag, maxPitchBin, minPitchBin;
        double detectorRate;
    };
    // At 96 kHz the detector runs at 48000 with the 48 kHz sizes and lags, while 44100 keeps its
    // own rate with minLag 15 and maxPitchBin 70; Stable and Maximum double the size, maxLag and
    // maxPitchBin.
    const Case cases[] = {
        {48000, Mode::Responsive, 2048, 16, 486, 64, 5, 48000},
        {48000, Mode::Stable, 4096, 16, 972, 128, 9, 48000},
        {48000, Mode::Maximum, 4096, 16, 972, 128, 9, 48000},
        {44100, Mode::Responsive, 2048, 15, 486, 70, 5, 44100},
        {96000, Mode::Responsive, 2048, 16, 486, 64, 5, 48000},
        {96000, Mode::Stable, 4096, 16, 972, 128, 9, 48000},
    };
    for (const Case& c : cases) {
        const auto e = setUp<Mono>(c.rate, c.mode);
        SCOPED_TRACE(std::to_string(c.rate) + " " + test::modeName(c.mode));
        EXPECT_EQ(e->detectorSize, c.size);
        EXPECT_EQ(e->detectorHalf, c.size / 2);
        // The detector looks at the last size samples of the analysis frame, e.g. 4096 - 2048 =
        // 2048 when the frame is twice the detector size.
        EXPECT_EQ(e->detectorOffset, e->fftSize - c.size);
        EXPECT_DOUBLE_EQ(e->detectorRate, c.detectorRate);
        EXPECT_EQ(e->minLag, c.minLag);
        EXPECT_EQ(e->maxLag, c.maxLag);
        EXPECT_EQ(e->maxPitchBin, c.maxPitchBin);
        EXPECT_EQ(e->minPitchBin, c.minPitchBin);
        EXPECT_EQ(e->lagTable[1], c.size);
        // lagTable[k] is size / k in integer division, so 2048 gives lagTable[3] = 682.
        EXPECT_EQ(e->lagTable[3], c.size / 3);
    }
}

TEST(EngineAnalysis, ShiftUpTapersTheBinsBelowTheHighestKept) {
    // Stable at 48 kHz: frame scale 2, taper width 4.
    const auto e = setUp<Poly>(48000, Mode::Stable);
    ASSERT_EQ(e->taperLength, 4);
    ASSERT_EQ(e->halfSize, 2048);
    for (bool up : {false, true}) {
        e->setRatio(up ? 1.5 : 1.0);
        ASSERT_EQ((e->flags & kShifterShiftUp) != 0, up);
        const int32_t h = e->highestBin;
        // Every bin is 3 + 4i, so any bin left untapered has magnitude 5.
        for (int32_t k = 0; k < e->halfSize; ++k) setBin(*e, k, 3.0, 4.0);
        e->analyzeSpectrum();
        for (int32_t k = 1; k < e->halfSize; ++k) {
            double expected = 5.0;
            // With width 4 the three bins below h are scaled by (h - k) / 4: bin h - 1 gives 1.25,
            // h - 3 gives 3.75; bin h and those above stay at 5.
            if (up && k >= h - 3 && k < h) expected = 5.0 * double(h - k) / 4.0;
            ASSERT_NEAR(e->magnitude[k], expected, 1e-12) << "bin " << k << " h " << h;
        }
    }
}

TEST(EngineResynthesis, UnityRatioRebuildsTheAnalysedSpectrum) {
    const auto e = setUp<Poly>(48000, Mode::Responsive);
    ASSERT_EQ(e->effectiveRatio, 1.0);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    const int32_t half = e->halfSize;
    ASSERT_EQ(half, 1024);
    std::vector<double> re(static_cast<size_t>(half)), im(static_cast<size_t>(half));
    for (int frame = 0; frame < 40; ++frame) {
        for (int32_t k = 0; k < half; ++k) {
            re[size_t(k)] = u(rng);
            // Bin 0 gets no imaginary part, which the packed layout cannot carry, so only its real
            // part is checked below.
            im[size_t(k)] = k == 0 ? 0 : u(rng);
            setBin(*e, k, re[size_t(k)], im[size_t(k)]);
        }
        // Each frame is run as a non-attack frame.
        e->flags &= ~uint64_t(kShifterTransient);
        e->analyzeSpectrum();
        e->findPeaks();
        ASSERT_GT(e->peakCount, 0);
        e->resynthesize();
        const auto* s = e->spectralData();
        EXPECT_DOUBLE_EQ(s[0], re[0]);
        for (int32_t k = 1; k < half; ++k) {
            ASSERT_NEAR(s[2 * k], re[size_t(k)], 1e-9) << "frame " << frame << " bin " << k;
            ASSERT_NEAR(s[2 * k + 1], im[size_t(k)], 1e-9) << "frame " << frame << " bin " << k;
        }
    }
}

TEST(EngineResynthesis, BinsFollowTheNextPeakAboveTheThreshold) {
    const auto e = setUp<Poly>(48000, Mode::Responsive);
    e->setRatio(0.5);
    const int32_t half = e->halfSize;
    // Peaks at 40, 60 and 80; only 80 stands above 1 % of the strongest.
    std::vector<double> m(size_t(half), 1e-4);
    // Bins 40 and 60 at 0.005 are still local maxima, so three peaks are found, but only bin 80
    // reaches 0.01 of the strongest.
    m[40] = m[60] = 0.005;
    m[80] = 1.0;
    for (int32_t k = 0; k < half; ++k) setBin(*e, k, m[size_t(k)], 0.0);
    // Fixed previous phases of 0.3, zero synthesis phases and no band lock give a known start for
    // the expected phases below.
    for (int32_t k = 0; k < half; ++k) e->previousPhase[k] = 0.3;
    for (int32_t k = 0; k < half; ++k) e->synthesisPhase[k] = 0.0;
    e->bandLockFrames = 0;
    e->flags &= ~uint64_t(kShifterTransient);
    e->analyzeSpectrum();
    e->findPeaks();
    ASSERT_EQ(e->peakCount, 3);
    e->resynthesize();
    // Every bin outside the per-bin band takes the peak's advanced phase plus its own offset
    // to it (all analysis phases are 0 here).
    const double d = 0.0 - (e->phaseAdvance[80] + 0.3);
    const double w = d + e->phaseAdvance[80] - 2 * M_PI * std::round(d / (2 * M_PI));
    const double locked = std::remainder(0.5 * w, 2 * M_PI);
    for (int32_t k = 1; k < half; ++k) {
        if (k >= e->perBinBandLow && k < e->perBinBandHigh) continue;
        ASSERT_NEAR(std::remainder(e->synthesisPhase[k] - locked, 2 * M_PI), 0.0, 1e-9) << k;
    }
    // The band advances bin by bin from its own previous phases.
    ASSERT_EQ(e->perBinBandLow, 4);
    // In Responsive at 48 kHz the per-bin band covers bins 4 to 31.
    ASSERT_EQ(e->perBinBandHigh, 32);
    for (int32_t k = e->perBinBandLow; k < e->perBinBandHigh; ++k) {
        const double own =
            e->phaseAdvance[k] + std::remainder(0.0 - 0.3 - e->phaseAdvance[k], 2 * M_PI);
        ASSERT_NEAR(std::remainder(e->synthesisPhase[k] - 0.5 * own, 2 * M_PI), 0.0, 1e-9) << k;
    }
}

TEST(EngineAttack, LevelAndFluxDecide) {
    const auto e = setUp<Poly>(48000, Mode::Responsive);
    e->flags |= kShifterEnabled;
    e->mix.jumpTo(0, 1.0);
    // After a reset the first frame with sound is an attack (R = -1).
    std::vector<double> x(size_t(e->hopSize), 0.0);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 0.1 * std::sin(0.05 * double(i));
    e->process(x.data(), int32_t(x.size()), false);
    EXPECT_EQ(e->attackRatio, -1.0);
    EXPECT_TRUE(e->flags & kShifterTransient);
    // A steady tone: R near 1, no attack.
    const auto tone = test::harmonicTone(48000, 0.3);
    // The steady tone fed in 64-sample blocks keeps the level ratio near 1, so no frame is flagged
    // as an attack.
    test::run(*e, tone, 64);
    EXPECT_NEAR(e->attackRatio, 1.0, 0.05);
    EXPECT_FALSE(e->flags & kShifterTransient);
}

} // namespace
} // namespace Mirelo
