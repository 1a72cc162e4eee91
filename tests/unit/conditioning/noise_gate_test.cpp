// Noise gate: silent-tail protocol, depth 0 transparency (all-pass in crossover mode),
// thresholds from "Gate Threshold", band gains and mode selection by the option value.
#include "dsp/conditioning/noise_gate.h"
#include "test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Mirelo {
namespace {

// Each test gets gates built the way make does, once for float and once for double.
template <typename T>
class NoiseGateTest : public testing::Test {
protected:
    // A gate as the frame sets it up: rate, mode through the option, threshold, depth.
    CNoiseGate<T> make(double option, T rate = T(48000), T thresholdDb = T(-105), T depth = T(1)) {
        CNoiseGate<T> g;
        g.setSampleRate(rate);
        // The option value sets both enabled and mode. Option 0 disables the gate, option 2 gives
        // kGateCrossover, and option 4 gives no mode (see the last tests).
        g.applyGateType(option, rate);
        g.setThreshold(thresholdDb);
        // Depth is 1 unless a test passes 0, as the transparency tests do.
        g.depth.jumpTo(0, depth);
        return g;
    }
};
using SampleTypes = testing::Types<float, double>;
TYPED_TEST_SUITE(NoiseGateTest, SampleTypes);

TYPED_TEST(NoiseGateTest, DisabledGateNeverTouchesTheBlockAndSettles) {
    using T = TypeParam;
    CNoiseGate<T> g;
    // settled is forced false so the test can see a disabled gate set it back on its first block.
    g.settled = false;
    auto x = test::noise<T>(64);
    const auto before = x;
    // A disabled gate returns false for a block whose third argument is false. Once settled, it
    // returns true for one whose third argument is true. Either way the samples stay as they were.
    EXPECT_FALSE(g.process(x.data(), 64, false));
    EXPECT_TRUE(g.settled);
    EXPECT_TRUE(g.process(x.data(), 64, true));
    EXPECT_EQ(x, before);
}

TYPED_TEST(NoiseGateTest, CrossoverTailAt48kHz) {
    using T = TypeParam;
    auto g = this->make(2.0);
    // 288 samples at 48 kHz is a 6 ms hold.
    EXPECT_EQ(g.tailLength, 288);
    auto x = test::sine<T>(1000, 48000, 64, 0.5);
    EXPECT_FALSE(g.process(x.data(), 64, false));
    std::vector<T> silent(64, T(0));
    // Five silent blocks of 64 make 320 samples, past the 288-sample tail. Each call still returns
    // false, and the gate is settled after the last one.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(g.process(silent.data(), 64, true)) << i;
    EXPECT_TRUE(g.settled);
    // While settled, a silent block leaves both the samples and the depth state untouched. The
    // next non-silent block resets the silent count and unsettles the gate.
    const T depthBefore = g.depth.current[0];
    std::vector<T> marked(64, T(0.25));
    EXPECT_TRUE(g.process(marked.data(), 64, true));
    EXPECT_EQ(marked, std::vector<T>(64, T(0.25))); // untouched while settled
    EXPECT_EQ(g.depth.current[0], depthBefore);
    EXPECT_FALSE(g.process(x.data(), 64, false));
    EXPECT_EQ(g.silentCount, 0);
    EXPECT_FALSE(g.settled);
}

TYPED_TEST(NoiseGateTest, TailLengthsPerMode) {
    using T = TypeParam;
    // Option 1 holds half the crossover tail at 48 kHz: 144 samples against 288. Doubling the rate
    // doubles the crossover tail to 576.
    EXPECT_EQ(this->make(1.0).tailLength, 144);
    EXPECT_EQ(this->make(2.0, T(96000)).tailLength, 576);
    // Attenuate right after a rate set-up: no hold, the first silent block settles.
    CNoiseGate<T> g;
    // setMode is called before setSampleRate here, the reverse of the order make uses.
    g.setMode(kGateAttenuate, T(48000));
    g.setSampleRate(T(48000));
    std::vector<T> x(32, T(0.5));
    EXPECT_FALSE(g.process(x.data(), 32, false));
    std::fill(x.begin(), x.end(), T(0));
    EXPECT_FALSE(g.process(x.data(), 32, true));
    EXPECT_TRUE(g.settled);
    // Once settled, a silent block returns true.
    EXPECT_TRUE(g.process(x.data(), 32, true));
}

// A host-rate change in a running mode: the hold, the depth ramp's length and the detectors'
// smoothing follow the new rate.
TYPED_TEST(NoiseGateTest, RateChangeInARunningMode) {
    using T = TypeParam;
    struct Row {
        double option;
        double rate;
        int32_t tail, rampLength;
    };
    // Tails and ramps follow the rate and are rounded down. The 6 ms crossover tail gives 264.6,
    // so 264, at 44100 Hz. The 3 ms option 1 tail also gives 264 at 88200 Hz. The 2 ms ramp gives
    // 88 at 44100 Hz and 176 at 88200 Hz. Option 3 has no tail.
    const Row rows[] = {
        {2.0, 48000, 288, 96}, {2.0, 44100, 264, 88},  {2.0, 192000, 1152, 384},
        {1.0, 48000, 144, 96}, {1.0, 88200, 264, 176}, {3.0, 96000, 0, 192},
        {3.0, 44100, 0, 88},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.option << " at " << row.rate);
        // The gate is first built at 768000 Hz, so each row checks a real rate change rather than
        // the initial setup.
        auto g = this->make(row.option, T(768000));
        g.setSampleRate(T(row.rate));
        EXPECT_EQ(g.tailLength, row.tail);
        EXPECT_EQ(g.depth.length[0], row.rampLength);
        // At 48000 Hz this is 1.01 / (500 + 1), about 0.002016.
        const double smoothing = 1.01 / (row.rate / 96 + 1);
        // Checked as a ratio so the tolerance is relative for both sample types.
        for (const auto& d : g.detectors) EXPECT_NEAR(double(d.smoothing) / smoothing, 1.0, 1e-6);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(double(g.bandDetectors.smoothing[i]) / smoothing, 1.0, 1e-6);
        // The fourth band-detector slot must keep zero smoothing at every rate.
        EXPECT_EQ(g.bandDetectors.smoothing[3], T(0));
    }
}

TYPED_TEST(NoiseGateTest, DepthZeroIsTransparent) {
    using T = TypeParam;
    const T tol = std::is_same_v<T, float> ? T(2e-6) : T(1e-13);
    {
        auto g = this->make(3.0, T(48000), T(-60), T(0));
        auto x = test::noise<T>(256, 3);
        const auto in = x;
        g.process(x.data(), 256, false);
        // Option 3 at depth 0 must return the input bit for bit. Option 1 is only held to the
        // tolerance.
        EXPECT_EQ(x, in); // x * 1 exactly
    }
    {
        auto g = this->make(1.0, T(48000), T(-60), T(0));
        auto x = test::noise<T>(256, 4);
        const auto in = x;
        g.process(x.data(), 256, false);
        for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], in[i], tol) << i;
    }
}

// Depth 0 in crossover mode: the bands sum to an all-pass, so the magnitude is flat while the
// waveform is not the input's.
TYPED_TEST(NoiseGateTest, CrossoverAtDepthZeroIsAnAllPass) {
    using T = TypeParam;
    auto g = this->make(2.0, T(48000), T(-60), T(0));
    // This is an 8192-sample impulse response. Its magnitude must be flat within 1e-4 at every
    // listed frequency.
    std::vector<T> h(8192, T(0));
    h[0] = T(1);
    g.process(h.data(), int32_t(h.size()), false);
    for (double f : {50.0, 300.0, 500.0, 900.0, 1450.0, 3000.0, 10000.0, 20000.0}) {
        EXPECT_NEAR(test::magnitudeAt(h.data(), h.size(), f / 48000.0), 1.0, 1e-4) << f;
    }
    // The first sample differs from 1 by more than 1e-3. This shows the phase changed, which the
    // magnitude check alone would not catch.
    EXPECT_GT(std::fabs(double(h[0]) - 1.0), 1e-3); // not the identity
}

TYPED_TEST(NoiseGateTest, ThresholdsFromGateThreshold) {
    using T = TypeParam;
    auto g = this->make(2.0, T(48000), T(-105));
    // A threshold of -105 dB gives t = 10^(-5.25), about 5.6e-6. The expected offsets are fixed
    // multiples of t, and the third band's is ten times the first two.
    const double t = std::pow(10.0, -105 * 0.05);
    const double tol = std::is_same_v<T, float> ? 1e-6 : 1e-12;
    EXPECT_NEAR(double(g.bandDetectors.offset[0]) / (-3000 * t), 1.0, tol);
    EXPECT_NEAR(double(g.bandDetectors.offset[1]) / (-3000 * t), 1.0, tol);
    EXPECT_NEAR(double(g.bandDetectors.offset[2]) / (-30000 * t), 1.0, tol);
    EXPECT_NEAR(double(g.detectors[0].offset) / (3000 * t), 1.0, tol);
    auto a = this->make(3.0, T(48000), T(-55));
    // At -55 dB, t = 10^(-2.75), about 1.78e-3.
    EXPECT_NEAR(double(a.detectors[0].offset) / (1600 * std::pow(10.0, -2.75)), 1.0, tol);
    EXPECT_NEAR(double(a.detectors[2].threshold) / std::pow(10.0, -2.75), 1.0, tol);
}

// Steady level of a gated sine relative to its input, after the detectors have settled.
template <typename T>
double gatedGainDb(CNoiseGate<T>& g, double frequency, double amplitude) {
    // One second of sine at 48 kHz, processed in 480-sample blocks. rms is taken with the bounds
    // 24000 and 48000, the second half of the signal.
    auto x = test::sine<T>(frequency, 48000, 48000, amplitude);
    const auto in = x;
    for (size_t pos = 0; pos < x.size(); pos += 480) g.process(x.data() + pos, 480, false);
    return test::toDb(test::rms(x, 24000, 48000) / test::rms(in, 24000, 48000));
}

TYPED_TEST(NoiseGateTest, GateOpensAboveAndClosesBelowTheThreshold) {
    using T = TypeParam;
    const double t = std::pow(10.0, -60 * 0.05); // "Gate Threshold" 95
    for (double option : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(option);
        auto open = this->make(option, T(48000), T(-60));
        EXPECT_NEAR(gatedGainDb(open, 200.0, 0.5), 0.0, 0.1);
        auto closed = this->make(option, T(48000), T(-60));
        // A sine at 0.5 t sits at -66 dB against the -60 dB threshold. Every mode must pull it
        // down by more than 40 dB.
        EXPECT_LT(gatedGainDb(closed, 200.0, 0.5 * t), -40.0);
    }
}

TYPED_TEST(NoiseGateTest, LowBandFollowsAnOpenMidBand) {
    using T = TypeParam;
    // Mid band held open, low band held closed: a low tone still passes at full level, since
    // the low band takes the mid band's gain.
    auto g = this->make(2.0, T(48000), T(-60));
    // With smoothing set to 0 in all four slots, the gains set below are meant to stay as they are
    // for the whole tone.
    for (int i = 0; i < 4; ++i) g.bandDetectors.smoothing[i] = T(0);
    g.bandDetectors.gain[0] = T(0);
    g.bandDetectors.gain[1] = T(1);
    g.bandDetectors.gain[2] = T(0);
    EXPECT_NEAR(gatedGainDb(g, 200.0, 0.5), 0.0, 0.05);
    // With every band closed the same tone is gone.
    g.bandDetectors.gain[1] = T(0);
    // With the mid band closed as well, the 200 Hz tone must drop by more than 60 dB.
    EXPECT_LT(gatedGainDb(g, 200.0, 0.5), -60.0);
}

TYPED_TEST(NoiseGateTest, HighBandOpensTwentyDecibelsHigher) {
    using T = TypeParam;
    const double t = std::pow(10.0, -60 * 0.05);
    auto closed = this->make(2.0, T(48000), T(-60));
    // A 7777 Hz tone at 5 t sits 14 dB above the threshold, yet it must still stay below -20 dB.
    // At amplitude 0.5 it passes at unity.
    EXPECT_LT(gatedGainDb(closed, 7777.0, 5 * t), -20.0);
    auto open = this->make(2.0, T(48000), T(-60));
    EXPECT_NEAR(gatedGainDb(open, 7777.0, 0.5), 0.0, 0.1);
}

TYPED_TEST(NoiseGateTest, CornersAreHeldBelowNyquist) {
    using T = TypeParam;
    const auto at4000 = designFirstOrder(FirstOrderKind::kLowPass, T(2000), T(4000));
    const auto at4100 = designFirstOrder(FirstOrderKind::kLowPass, T(2000), T(4100));
    // Moving the third argument from 4000 to 4100 must not change either coefficient, down to the
    // last bit.
    EXPECT_EQ(at4000.b0, at4100.b0);
    EXPECT_EQ(at4000.pole, at4100.pole);
    // 1450 at 3000 must return exactly this value, and 500 at 1100 must stay below it.
    EXPECT_EQ(gateCornerAngle(T(1450), T(3000)), T(3.015928947446201));
    EXPECT_LT(gateCornerAngle(T(500), T(1100)), T(3.015928947446201));
}

TYPED_TEST(NoiseGateTest, OptionZeroDisablesWithoutTouchingModeOrFilters) {
    using T = TypeParam;
    auto g = this->make(2.0);
    auto x = test::sine<T>(700, 48000, 256, 0.5);
    g.process(x.data(), 256, false);
    // The crossover filter state is recorded after one block, so the test can see that option 0
    // leaves it alone.
    const T state = g.crossoverSections[0].s1[0];
    g.applyGateType(0.0, T(48000));
    EXPECT_FALSE(g.enabled);
    EXPECT_EQ(g.mode, kGateCrossover);
    EXPECT_EQ(g.crossoverSections[0].s1[0], state);
    g.applyGateType(2.0, T(48000));
    EXPECT_TRUE(g.enabled);
    // Option 4 maps to no mode, which gateModeForOption reports as -1.
    EXPECT_EQ(gateModeForOption(4.0), -1);
}

TYPED_TEST(NoiseGateTest, RecoversFromNonFiniteInput) {
    using T = TypeParam;
    for (double option : {1.0, 2.0, 3.0}) {
        auto g = this->make(option, T(48000), T(-60));
        std::vector<T> x(64, T(0.1));
        // One infinite sample sits in the first block. The 256-sample sine after it must come out
        // finite in every mode.
        x[5] = std::numeric_limits<T>::infinity();
        g.process(x.data(), 64, false);
        auto y = test::sine<T>(300, 48000, 256, 0.5);
        g.process(y.data(), 256, false);
        // ASSERT stops at the first non-finite sample, so a bad mode does not report 256 failures.
        for (T v : y) ASSERT_TRUE(std::isfinite(v)) << option;
    }
}

} // namespace
} // namespace Mirelo
