// Construction, rate set-up, activation buffers and the latency sum of the processing frame.
#include "tests/unit/frame/frame_harness.h"

#include <cmath>

namespace Mirelo::test {
namespace {

template <typename T>
class FrameSetupTest : public ::testing::Test {};
TYPED_TEST_SUITE(FrameSetupTest, SampleTypes);

TYPED_TEST(FrameSetupTest, ConstructedUnpreparedSilentFadeAndEveryOptionChanged) {
    // handOver false skips the constructor's setParameter calls, so the frame is seen as built.
    FrameHarness<TypeParam> h(false);
    CDSP<TypeParam>& d = *h.dsp;
    EXPECT_FALSE(d.isPrepared());
    EXPECT_EQ(d.optionFade.current[0], TypeParam(0));
    EXPECT_FALSE(d.optionFade.isActive());
    // Every slot starts at -1 for both pending and applied, so any real value handed over differs
    // from the applied one and counts as a change.
    for (const OptionSlot& slot : d.options) {
        EXPECT_EQ(slot.pending, -1.0);
        EXPECT_EQ(slot.applied, -1.0);
    }
    EXPECT_EQ(d.oversampling, 1u);
    EXPECT_EQ(d.latency, 0.0f);
    EXPECT_EQ(d.harmonizer.tonicFrequency, TypeParam(440));
    EXPECT_EQ(d.harmonizer.tonicPeriod, TypeParam(0));

    // Handing over the parameter values marks every option as changed.
    for (uint32_t i = 1; i < static_cast<uint32_t>(kParamCount); ++i) d.setParameter(i);
    EXPECT_TRUE(d.flags & kDspOptionsPending);
    EXPECT_TRUE(d.optionFadeState & kFadeRequested);
    // Handing over fills pending with the defaults, gate type 2 and effect on 1, while applied
    // stays at -1 until an option pass.
    EXPECT_EQ(d.options[kOptionGateType].pending, 2.0);
    EXPECT_EQ(d.options[kOptionEffectOn].pending, 1.0);
    EXPECT_EQ(d.options[kOptionGateType].applied, -1.0);
}

TYPED_TEST(FrameSetupTest, ActivationAppliesDefaults) {
    FrameHarness<TypeParam> h;
    h.prepare(48000, 512);
    CDSP<TypeParam>& d = *h.dsp;
    EXPECT_TRUE(d.isPrepared());
    EXPECT_FALSE(d.flags & kDspOptionsPending);
    EXPECT_EQ(d.optionFade.current[0], TypeParam(1));
    EXPECT_FALSE(d.optionFade.isActive());
    // At 48 kHz the option fade spans 480 samples (10 ms) and the level smoothing spans 96 samples
    // (2 ms).
    EXPECT_EQ(d.optionFade.length[0], 480);
    EXPECT_EQ(d.levels.length[0], 96);
    EXPECT_EQ(d.levels.length[1], 96);
    EXPECT_FALSE(d.bypassApplied());
    EXPECT_EQ(d.inputSourceApplied(), 0.0);
    EXPECT_EQ(d.srcPhaseApplied(), 0.0);
    for (const RateState& r : d.rates) {
        EXPECT_EQ(r.rate, 48000);
        EXPECT_EQ(r.appliedRate, 48000);
    }
    EXPECT_TRUE(d.pitchShifter.flags & kShifterEnabled);
    EXPECT_FALSE(d.harmonizer.flags & kShifterEnabled);
    EXPECT_EQ(d.engineLatency(), d.pitchShifter.latency);
    EXPECT_TRUE(d.gate.enabled);
    EXPECT_EQ(d.gate.mode, kGateCrossover);
    // At 48 kHz no converter stage runs, so the reported latency is zero.
    EXPECT_EQ(d.latency, 0.0f);
    EXPECT_EQ(d.pitchShifter.attackThreshold, TypeParam(1.25));
    EXPECT_EQ(d.pitchShifter.mix.target[0], TypeParam(1));
    // The harmonizer's tonic period follows the detector rate once a rate is set.
    EXPECT_EQ(d.harmonizer.tonicPeriod, d.harmonizer.detectorRate / d.harmonizer.tonicFrequency);
}

TYPED_TEST(FrameSetupTest, FirstRateRefreshesParametersLaterRatesDoNot) {
    FrameHarness<TypeParam> h(false);
    CDSP<TypeParam>& d = *h.dsp;
    // A zero rate leaves the frame unprepared.
    d.setSampleRate(0);
    EXPECT_FALSE(d.isPrepared());
    // The value is written to the array without setParameter. The first nonzero rate reads the
    // array again, so bypass shows up as pending.
    h.values[kParamBypass] = 1;
    d.setSampleRate(48000);
    EXPECT_EQ(d.options[kOptionBypass].pending, 1.0);
    EXPECT_TRUE(d.isPrepared());

    h.values[kParamInputSource] = 3; // stored but never handed over
    // Later rates, whether the same or different, do not read the array again, so the unhanded
    // input source stays at its default 0.
    d.setSampleRate(48000);
    EXPECT_EQ(d.options[kOptionInputSource].pending, 0.0);
    d.setSampleRate(44100);
    EXPECT_EQ(d.options[kOptionInputSource].pending, 0.0);
    EXPECT_EQ(d.hostRate(), 44100);
    // At 44.1 kHz the fade is 441 samples; the level length is 88, since 2 ms would be 88.2.
    EXPECT_EQ(d.optionFade.length[0], 441);
    EXPECT_EQ(d.levels.length[0], 88);
}

// A cache clearing before the first rate (the controller's "Clear" can come that early) must
// not leave the engines and the gate switched off once the rate arrives.
TYPED_TEST(FrameSetupTest, OptionPassBeforeAnyRateKeepsEngineAndGateOptions) {
    FrameHarness<TypeParam> h;
    // The option pass runs before any rate, so the engine and the gate stay off and only input
    // source is applied.
    h.clearCaches();
    CDSP<TypeParam>& d = *h.dsp;
    EXPECT_FALSE(d.pitchShifter.flags & kShifterEnabled);
    EXPECT_FALSE(d.gate.enabled);
    EXPECT_EQ(d.inputSourceApplied(), 0.0);
    // Preparing with a rate applies the engine and gate options again: effect type 0, and gate
    // type 2 in crossover mode.
    h.prepare(48000, 128);
    EXPECT_TRUE(d.pitchShifter.flags & kShifterEnabled);
    EXPECT_TRUE(d.gate.enabled);
    EXPECT_EQ(d.gate.mode, kGateCrossover);
    EXPECT_EQ(d.options[kOptionEffectType].applied, 0.0);
    EXPECT_EQ(d.options[kOptionGateType].applied, 2.0);
}

TYPED_TEST(FrameSetupTest, WorkBufferFollowsTheBlockSize) {
    FrameHarness<TypeParam> h;
    // A maximum block of 0 leaves the work buffer empty with no storage.
    h.prepare(48000, 0);
    CDSP<TypeParam>& d = *h.dsp;
    EXPECT_EQ(d.workBufferSize, 0u);
    EXPECT_EQ(d.workBuffer.data(), nullptr);
    d.allocate(256);
    EXPECT_EQ(d.workBufferSize, 256u);
    EXPECT_EQ(d.blockCapacity(), 256u);
    // allocate resizes down as well as up. After release it can allocate again, and blockCapacity
    // tracks the size.
    d.allocate(128);
    EXPECT_EQ(d.workBufferSize, 128u);
    d.release();
    EXPECT_EQ(d.workBufferSize, 0u);
    EXPECT_EQ(d.blockCapacity(), 0u);
    d.allocate(64);
    EXPECT_EQ(d.workBufferSize, 64u);
}

struct LatencyCase {
    uint32_t rate;
    double srcPhase;
    int32_t processingRate;
    // latency is kept in seconds, so the check multiplies it by the host rate to get these
    // samples.
    double samples; // converter delay in host samples
};

template <typename T>
void checkLatency(const LatencyCase& c) {
    FrameHarness<T> h;
    // The phase is handed over before prepare, so the first rate sets up the converter with it.
    h.values[kParamSrcPhase] = c.srcPhase;
    h.dsp->setParameter(kParamSrcPhase);
    h.prepare(c.rate, 512);
    // Higher host rates are reduced to 48000 or 44100 for processing. Delay grows with the ratio:
    // at 96 kHz phase 1 gives 62 samples and phase 0 gives 8, and 44.1 or 48 kHz give 0.
    EXPECT_EQ(h.dsp->rates[kRateProcessing].rate, c.processingRate);
    EXPECT_NEAR(h.dsp->latency * static_cast<float>(c.rate), c.samples, 1e-3) << c.rate;
}

class FrameLatencyTest : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(FrameLatencyTest, ConverterDelaySum) {
    checkLatency<float>(GetParam());
    checkLatency<double>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FrameLatencyTest,
    ::testing::Values(LatencyCase{44100, 0, 44100, 0}, LatencyCase{48000, 1, 48000, 0},
                      LatencyCase{96000, 1, 48000, 62}, LatencyCase{96000, 0, 48000, 8},
                      LatencyCase{192000, 1, 48000, 126}, LatencyCase{176400, 0, 44100, 18},
                      LatencyCase{384000, 1, 48000, 254}, LatencyCase{768000, 1, 48000, 510},
                      LatencyCase{705600, 0, 44100, 76}));

TYPED_TEST(FrameSetupTest, SrcPhaseChangeResumsTheLatency) {
    FrameHarness<TypeParam> h;
    h.prepare(96000, 512);
    CDSP<TypeParam>& d = *h.dsp;
    // The default phase 0 at 96 kHz gives 8 samples of converter delay.
    EXPECT_NEAR(d.latency * 96000.0f, 8.0, 1e-3);
    h.set(kParamSrcPhase, 1);
    EXPECT_TRUE(d.optionFadeState & kFadeRequested);
    // The new phase takes effect only in the option pass. The latency becomes 62 samples and the
    // change flag is raised.
    d.applyPendingOptions();
    EXPECT_NEAR(d.latency * 96000.0f, 62.0, 1e-3);
    EXPECT_TRUE(d.latencyChanged());
}

// Bypass changes the reported latency only when the converter stages have one.
TYPED_TEST(FrameSetupTest, BypassMarksLatencyChangeOnlyWithConverterDelay) {
    for (uint32_t rate : {48000u, 96000u}) {
        FrameHarness<TypeParam> h;
        h.prepare(rate, 512);
        h.set(kParamBypass, 1);
        // The bypass option pass returns true at both rates. The latency flag is raised only at 96
        // kHz, where bypass removes the 8-sample converter delay; at 48 kHz that delay is zero.
        EXPECT_TRUE(h.dsp->applyPendingOptions());
        EXPECT_TRUE(h.dsp->bypassApplied());
        EXPECT_EQ(h.dsp->latencyChanged(), rate == 96000u) << rate;
    }
}

TYPED_TEST(FrameSetupTest, ResetRestsTheFadeAtUnityAndFlushIsIdempotent) {
    FrameHarness<TypeParam> h;
    h.prepare(48000, 64);
    CDSP<TypeParam>& d = *h.dsp;
    h.set(kParamInputSource, 1);
    std::vector<TypeParam> block(64, TypeParam(1));
    // The input-source change starts the fade, and one 64-sample block leaves it mid-way.
    d.fadeAndApplyOptionsMono(block.data(), 64);
    EXPECT_TRUE(d.optionFade.isActive());
    // reset drops the running fade: gain back at 1, inactive, no request left.
    d.reset();
    EXPECT_EQ(d.optionFade.current[0], TypeParam(1));
    EXPECT_FALSE(d.optionFade.isActive());
    EXPECT_EQ(d.optionFadeState, 0u);
    // A second flush must leave every element settled just like the first.
    d.flush();
    d.flush();
    EXPECT_TRUE(d.gate.settled);
    EXPECT_TRUE(d.pitchShifter.settled);
    EXPECT_TRUE(d.harmonizer.settled);
    for (const auto& stage : d.stages) EXPECT_TRUE(stage.settled);
}

} // namespace
} // namespace Mirelo::test
