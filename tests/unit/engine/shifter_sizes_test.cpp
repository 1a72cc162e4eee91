// Sizes per processing mode and rate, the window length for a ratio, and the tables the
// set-up fills.
#include "tests/unit/engine/engine_harness.h"

#include <gtest/gtest.h>

namespace Mirelo::test {
namespace {

// Checks the sizes the engine derives from processing mode and sample rate, how setRatio turns a
// ratio into whole-sample window and synthesis lengths, the window and phase tables the set-up
// fills, and how ratio limits, block buffers and unsupported rates behave. Each test builds an
// engine at a rate and mode, then drives setRatio, setMode, allocate or release and reads the
// public fields back. A SizeCase is one row of expected FFT size, hop, latency and hold length.
struct SizeCase {
    double rate;
    Mode mode;
    int fft, hop, latency, hold;
};

class EngineSizes : public ::testing::TestWithParam<SizeCase> {};

// The double and float engines must agree on every size; at zero semitones the base, analysis and
// synthesis windows all equal the latency.
TEST_P(EngineSizes, FollowModeAndRateMultiple) {
    const SizeCase c = GetParam();
    auto d = makeEngine<double>(c.rate, c.mode, 0);
    auto f = makeEngine<float>(c.rate, c.mode, 0);
    for (auto* e : {static_cast<void*>(d.get()), static_cast<void*>(f.get())}) (void)e;
    EXPECT_EQ(d->fftSize, c.fft);
    EXPECT_EQ(d->hopSize, c.hop);
    EXPECT_EQ(d->latency, c.latency);
    EXPECT_EQ(d->baseWindowLength, c.latency);
    EXPECT_EQ(d->holdLength, c.hold);
    EXPECT_EQ(d->windowLength, c.latency); // ratio 1
    EXPECT_EQ(d->synthesisLength, c.latency);
    EXPECT_EQ(d->effectiveRatio, 1.0);
    // Every row keeps latency at four hops, e.g. 4 × 64 = 256 at 48 kHz Responsive.
    EXPECT_EQ(d->latency, 4 * d->hopSize);
    EXPECT_EQ(f->fftSize, c.fft);
    EXPECT_EQ(f->hopSize, c.hop);
    EXPECT_EQ(f->latency, c.latency);
    EXPECT_EQ(f->holdLength, c.hold);
}

// 44.1 and 48 kHz share sizes, and doubling the rate doubles them: 48 kHz Stable 4096/128 becomes
// 8192/256 at 96 kHz. Maximum keeps Stable's FFT size with half its hop. At 48 and 96 kHz every
// mode has the same hold length.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineSizes,
    ::testing::Values(SizeCase{44100, Mode::Responsive, 2048, 64, 256, 2560},
                      SizeCase{48000, Mode::Responsive, 2048, 64, 256, 2560},
                      SizeCase{48000, Mode::Stable, 4096, 128, 512, 2560},
                      SizeCase{48000, Mode::Maximum, 4096, 64, 256, 2560},
                      SizeCase{88200, Mode::Responsive, 4096, 128, 512, 5120},
                      SizeCase{96000, Mode::Stable, 8192, 256, 1024, 5120},
                      SizeCase{96000, Mode::Maximum, 8192, 128, 512, 5120},
                      SizeCase{192000, Mode::Responsive, 8192, 256, 1024, 10240},
                      SizeCase{352800, Mode::Stable, 32768, 1024, 4096, 17920},
                      SizeCase{705600, Mode::Responsive, 32768, 1024, 4096, 38400},
                      SizeCase{768000, Mode::Maximum, 65536, 1024, 4096, 40960}));

// One expected result of setRatio at 48 kHz: window length L, synthesis length q and highestBin.
struct WindowCase {
    Mode mode;
    double ratio;
    int length, synthesis, highestBin;
};

class WindowLength : public ::testing::TestWithParam<WindowCase> {};

// The window length follows the ratio; the frame is resampled by whole samples, so the
// effective ratio is L / q.
TEST_P(WindowLength, QuantisesTheRatio) {
    const WindowCase c = GetParam();
    auto e = makeEngine<double>(48000, c.mode, 0);
    // Worked cases: Stable at 1.5 gives L = 768 over q = 512, exactly 1.5. Responsive at 1.002 can
    // only reach 257/256 ≈ 1.0039. Ratio 0.5 keeps L = 256 and lengthens q to 512.
    e->setRatio(c.ratio);
    EXPECT_EQ(e->windowLength, c.length);
    EXPECT_EQ(e->synthesisLength, c.synthesis);
    EXPECT_DOUBLE_EQ(e->effectiveRatio, double(c.length) / c.synthesis);
    // In the table, highestBin is fftSize/2 unless shifting up, and otherwise floor(fftSize/2 × q
    // / L). For example, Stable 1.5 gives 2048 × 512 / 768 ≈ 1365.3, so 1365.
    EXPECT_EQ(e->highestBin, c.highestBin);
    EXPECT_EQ((e->flags & kShifterShiftUp) != 0, e->effectiveRatio > 1);
    // The accumulator holds one hop plus the synthesis length, e.g. 64 + 512 = 576 at Responsive
    // 0.5.
    EXPECT_EQ(e->accumulatorLength, e->hopSize + c.synthesis);
    if (e->effectiveRatio > 1) {
        // Ratio 2 in Responsive: cutCount is 2048 − 2 × 512 = 1024 and upperBinCount is 1024 − 512
        // = 512.
        EXPECT_EQ(e->cutCount, e->fftSize - 2 * c.highestBin);
        EXPECT_EQ(e->upperBinCount, e->fftSize / 2 - c.highestBin);
    }
}

// L stops at 2048, the Responsive FFT size, so ratio 16 reaches 2048/128 by shrinking q instead.
// Ratio 0.0625 stretches q to 4096. Maximum at 1.01 uses 518/513 ≈ 1.0097.
INSTANTIATE_TEST_SUITE_P(Ratios, WindowLength,
                         ::testing::Values(WindowCase{Mode::Responsive, 1.0, 256, 256, 1024},
                                           WindowCase{Mode::Responsive, 2.0, 512, 256, 512},
                                           WindowCase{Mode::Responsive, 0.5, 256, 512, 1024},
                                           WindowCase{Mode::Responsive, 8.0, 2048, 256, 128},
                                           WindowCase{Mode::Responsive, 16.0, 2048, 128, 64},
                                           WindowCase{Mode::Responsive, 0.0625, 256, 4096, 1024},
                                           WindowCase{Mode::Responsive, 1.002, 257, 256, 1020},
                                           WindowCase{Mode::Stable, 1.5, 768, 512, 1365},
                                           WindowCase{Mode::Maximum, 1.0, 256, 256, 2048},
                                           WindowCase{Mode::Maximum, 1.01, 518, 513, 2028}));

// Pins the analysis window at ratio 1: zero at 0, one from sample 1920, and at 2047 the last step
// of a half Hann falling over 128 samples.
TEST(EngineWindows, ShapesAtFortyEightKilohertz) {
    auto e = makeEngine<double>(48000, Mode::Responsive, 0);
    const double* a = e->analysisWindow.data;
    EXPECT_NEAR(a[0], 0.0, 1e-15);
    EXPECT_NEAR(a[1920], 1.0, 1e-15);
    EXPECT_NEAR(a[2047], 0.5 - 0.5 * std::cos(M_PI / 128), 1e-12);
    EXPECT_LT(a[1919], 1.0);
    // The crossfade window is zero at 0, one at 128 and 0.5 at 64 and 192.
    const double* c = e->crossfadeWindow.data;
    EXPECT_NEAR(c[0], 0.0, 1e-15);
    EXPECT_NEAR(c[128], 1.0, 1e-15);
    EXPECT_NEAR(c[64], 0.5, 1e-12);
    EXPECT_NEAR(c[192], 0.5, 1e-12);
    // The half crossfade window is 0.5 at 128, half the full window's peak. Four copies a
    // 64-sample hop apart then sum to one rather than two.
    EXPECT_NEAR(e->halfCrossfadeWindow[128], 0.5, 1e-15);
    // Copies of the half crossfade window a quarter window apart add up to one.
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(e->halfCrossfadeWindow[i] + e->halfCrossfadeWindow[i + 64] +
                        e->halfCrossfadeWindow[i + 128] + e->halfCrossfadeWindow[i + 192],
                    1.0, 1e-12);
    // The packed layout stores bins with the opposite imaginary sign, so the phase advance flips
    // with the build's conversion type. Bin 512 at hop 64 in a 2048 frame advances 2π × 512 × 64 /
    // 2048 = 32π.
    const double sign = kBuildConvType == kConvTypePacked ? -1.0 : 1.0;
    EXPECT_NEAR(e->phaseAdvance[512], sign * 32 * M_PI, 1e-9);
    EXPECT_EQ(e->phaseAdvance[0], 0.0);

    // An odd window: Hann of 256 values, then a closing zero.
    e->setRatio(1.002);
    // ASSERT stops the test here, so the reads at 256 and 128 below stay inside a 257-value
    // window.
    ASSERT_EQ(e->windowLength, 257);
    EXPECT_EQ(e->synthesisWindow[256], 0.0);
    EXPECT_NEAR(e->synthesisWindow[128], 1.0, 1e-15);
    // From ratio 8 on the analysis window is the periodic Hann of the frame.
    e->setRatio(8);
    for (int i : {0, 512, 1024, 1536, 2047})
        EXPECT_NEAR(e->analysisWindow[i], 0.5 - 0.5 * std::cos(2 * M_PI * i / 2048), 1e-12);
}

// setRatio clamps to [0.0625, 16], four octaves each way, and a NaN ratio becomes 1, and so does
// the effective ratio.
TEST(EngineSetup, RatioIsLimitedAndNotANumberIsUnity) {
    auto e = makeEngine<float>(48000, Mode::Responsive, 0);
    e->setRatio(100.0f);
    EXPECT_EQ(e->ratio, 16.0f);
    e->setRatio(0.001f);
    EXPECT_EQ(e->ratio, 0.0625f);
    e->setRatio(std::nanf(""));
    EXPECT_EQ(e->ratio, 1.0f);
    EXPECT_EQ(e->effectiveRatio, 1.0);
}

// A mode change keeps the block buffers from the 20000-sample activation. release clears
// readiness, and a later allocate(64) resizes the dry buffer down to 64.
TEST(EngineSetup, ModeChangeWhileActiveKeepsBlockBuffersLargeEnough) {
    auto e = makeEngine<double>(48000, Mode::Responsive, 0, 20000);
    EXPECT_GE(e->wetBuffer.count, 20000);
    setMode(*e, Mode::Stable);
    EXPECT_TRUE(e->isReady());
    EXPECT_GE(e->wetBuffer.count, 20000);
    EXPECT_EQ(e->dryBuffer.count, 20000);
    e->release();
    EXPECT_FALSE(e->isReady());
    e->allocate(64);
    EXPECT_EQ(e->dryBuffer.count, 64);
    EXPECT_TRUE(e->isReady());
}

// allocate before any rate leaves the engine not ready; the first setSampleRate completes it.
TEST(EngineSetup, ActivationBeforeTheFirstRateStillGetsBlockBuffers) {
    CPitchShifter<float, kDetectPitchPolyphonic> e;
    e.allocate(256);
    EXPECT_FALSE(e.isReady());
    e.setSampleRate(44100);
    EXPECT_TRUE(e.isReady());
}

// At an unsupported rate fftSize stays 0. process returns false and leaves the samples as they
// were, even though the engine is enabled.
TEST(EngineSetup, UnsupportedRateLeavesBlocksUntouched) {
    CPitchShifter<double, kDetectPitchPolyphonic> e;
    e.setSampleRate(22050); // below the supported rates: no sizes at all
    e.allocate(64);
    e.flags |= kShifterEnabled;
    EXPECT_EQ(e.fftSize, 0);
    std::vector<double> x(64, 0.5);
    EXPECT_FALSE(e.process(x.data(), 64, false));
    EXPECT_EQ(x, std::vector<double>(64, 0.5));
}

} // namespace
} // namespace Mirelo::test
