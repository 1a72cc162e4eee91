// How parameter values reach the engines and the gate through the frame.
#include "tests/unit/frame/frame_harness.h"

#include "dsp/frame/routing_formulas.h"
#include "dsp/harmony/semitone_ratio_table.h"

#include <cmath>
#include <type_traits>

namespace Mirelo::test {
namespace {

template <typename T>
class FrameRoutingTest : public ::testing::Test {
protected:
    FrameRoutingTest() { h.prepare(48000, 256); }
    CDSP<T>& d() { return *h.dsp; }
    // Option changes take effect at the next option pass.
    void setOption(int32_t index, double value) {
        h.set(index, value);
        d().applyPendingOptions();
    }
    FrameHarness<T> h;
};
TYPED_TEST_SUITE(FrameRoutingTest, SampleTypes);

// The control value moves the ratio between the start and end positions: control 0 gives start's
// ratio, 100 gives end's and 50 the midpoint. So 0 to 52 at 50 lands on ratio 1, the same as 26 at
// control 0. The extremes 52 and 0 give 16 and 0.0625.
TYPED_TEST(FrameRoutingTest, ControlSweepSetsTheWorkingEngineRatio) {
    using T = TypeParam;
    struct Case {
        double type, start, end, control;
        double ratio; // of the control interval, 2^(semitones / 12) as a known decimal
    };
    const Case cases[] = {{0, 25, 13, 0, 0.943874312681694},
                          {0, 25, 13, 100, 0.471937156340847},
                          {0, 0, 52, 50, 1.0},
                          {0, 52, 0, 0, 16.0},
                          {0, 0, 0, 0, 0.0625},
                          {1, 26, 38, 0, 1.0},
                          {1, 52, 52, 0, 16.0},
                          {1, 14, 38, 50, 1.0},
                          {1, 25, 13, 100, 0.471937156340847}};
    // The float frame's multiplier 0.0833334 lies 7e-8 above 1/12: 2.3e-6 off at 48 semitones.
    const double tolerance = std::is_same_v<T, float> ? 3e-6 : 1e-12;
    // setOption runs first so the chosen engine is already the working one when the control
    // parameters arrive; otherwise they would be held back as in
    // EngineParametersHeldBackWhileOptionsPending.
    for (const Case& c : cases) {
        this->setOption(kParamType, c.type);
        this->h.set(kParamControlStart, c.start);
        this->h.set(kParamControlEnd, c.end);
        this->h.set(kParamControl, c.control);
        if (c.type == 0) {
            // The tolerance is relative, scaled by the expected ratio, so the 16 and 0.0625 cases
            // are held to the same precision.
            EXPECT_NEAR(this->d().pitchShifter.ratio, c.ratio, tolerance * c.ratio);
        } else {
            const auto& hz = this->d().harmonizer;
            EXPECT_NEAR(hz.baseRatio, c.ratio, tolerance * c.ratio);
            // The harmonizer's applied ratio is the swept base ratio times its harmony ratio,
            // passed through clampRatio.
            EXPECT_EQ(hz.ratio, clampRatio(hz.baseRatio * hz.harmonyRatio));
        }
    }
}

TYPED_TEST(FrameRoutingTest, AttackAndMixGoToTheWorkingEngineOnly) {
    using T = TypeParam;
    // Attack sensitivity maps inversely onto the threshold: 0 gives 1.45 and 100 gives 1.05.
    this->h.set(kParamAttackSens, 0);
    EXPECT_NEAR(this->d().pitchShifter.attackThreshold, T(1.45), T(1e-6));
    this->h.set(kParamAttackSens, 100);
    EXPECT_NEAR(this->d().pitchShifter.attackThreshold, T(1.05), T(1e-6));
    this->h.set(kParamMix, 25);
    EXPECT_EQ(this->d().pitchShifter.mix.target[0], T(0.25));
    // With the default type the pitch shifter is the working engine, so the harmonizer's mix
    // target keeps its old value.
    EXPECT_NE(this->d().harmonizer.mix.target[0], T(0.25));
}

// Engine parameters wait while an option is pending, then the option pass applies them all.
TYPED_TEST(FrameRoutingTest, EngineParametersHeldBackWhileOptionsPending) {
    using T = TypeParam;
    // Type 1 is only pending here, so the mix of 30 and the attack of 0 are not routed yet. The
    // pitch shifter keeps mix 1 and the harmonizer keeps its default threshold of 1.25.
    this->h.set(kParamType, 1);
    this->h.set(kParamMix, 30);
    this->h.set(kParamAttackSens, 0);
    EXPECT_EQ(this->d().pitchShifter.mix.target[0], T(1));
    EXPECT_EQ(this->d().harmonizer.attackThreshold, T(1.25));
    // The option pass switches the engines and then hands the held values to the new working
    // engine: 30 becomes 0.3, and attack 0 becomes 1.45 as above.
    this->d().applyPendingOptions();
    EXPECT_TRUE(this->d().harmonizer.flags & kShifterEnabled);
    EXPECT_FALSE(this->d().pitchShifter.flags & kShifterEnabled);
    EXPECT_EQ(this->d().harmonizer.mix.target[0], T(0.3));
    EXPECT_NEAR(this->d().harmonizer.attackThreshold, T(1.45), T(1e-6));
}

TYPED_TEST(FrameRoutingTest, HarmonySettingsWaitForTheHarmonizer) {
    using T = TypeParam;
    // The harmonizer is not the working engine yet, so key 3 and track mode 2 are stored but not
    // passed on.
    this->h.set(kParamHarmonyKey, 3);
    this->h.set(kParamTrackMode, 2);
    EXPECT_EQ(this->d().harmonizer.key, 0);
    EXPECT_EQ(this->d().harmonizer.trackMode, 1);
    this->setOption(kParamType, 1);
    EXPECT_EQ(this->d().harmonizer.key, 3);
    EXPECT_EQ(this->d().harmonizer.trackMode, 2);
    // The tonic frequency is 440 scaled by the ratio-table entry for the key, and the tonic period
    // follows from the detector rate.
    EXPECT_EQ(this->d().harmonizer.tonicFrequency, kSemitoneRatioTable<T>[0][3] * T(440));
    EXPECT_EQ(this->d().harmonizer.tonicPeriod,
              this->d().harmonizer.detectorRate / this->d().harmonizer.tonicFrequency);
    // A damaged value cannot index outside the ratio table.
    this->h.set(kParamHarmonyKey, 40);
    EXPECT_EQ(this->d().harmonizer.key, 11);
}

// Values 0 to 4 select direction 1 with kind equal to the value; 5 to 9 select direction 0 with
// kind value minus 5; 10 gives kind 5; 11 is outside the list and leaves the previous selection in
// place.
TYPED_TEST(FrameRoutingTest, HarmonyScaleListSelectsDirectionAndKind) {
    this->setOption(kParamType, 1);
    struct Case {
        double value;
        int32_t direction, kind;
    };
    const Case cases[] = {{0, 1, 0}, {4, 1, 4},  {5, 0, 0},
                          {9, 0, 4}, {10, 0, 5}, {11, 0, 5} /* out of list: unchanged */};
    for (const Case& c : cases) {
        this->h.set(kParamHarmonyScale, c.value);
        EXPECT_EQ(this->d().harmonizer.direction, c.direction) << c.value;
        EXPECT_EQ(this->d().harmonizer.scaleKind, c.kind) << c.value;
    }
}

// Each custom note is stored as a magnitude in customInterval and a direction flag. Tonic 24
// becomes 12 with direction 0, the 3rd at 0 becomes 12 with direction 1, and the 5th at 12 becomes
// 0. Index 12 carries the same interval as index 0.
TYPED_TEST(FrameRoutingTest, CustomNotesBecomeSignedShifts) {
    this->setOption(kParamType, 1);
    this->h.set(kParamCustomTonic, 24);
    this->h.set(kParamCustom3rd, 0);
    this->h.set(kParamCustom5th, 12);
    const auto& hz = this->d().harmonizer;
    EXPECT_EQ(hz.customInterval[0], 12);
    EXPECT_EQ(hz.customDirection[0], 0);
    EXPECT_EQ(hz.customInterval[12], 12);
    EXPECT_EQ(hz.customInterval[4], 12);
    EXPECT_EQ(hz.customDirection[4], 1);
    EXPECT_EQ(hz.customInterval[7], 0);
}

TYPED_TEST(FrameRoutingTest, ProcessModeFollowsTheWorkingEngine) {
    // Mode 1 sets only the large-frame flag. Mode 2 adds the dense-hop flag, as the harmonizer's
    // flags show once it takes the mode over.
    this->setOption(kParamProcessMode, 1);
    EXPECT_TRUE(this->d().pitchShifter.flags & kShifterLargeFrame);
    EXPECT_FALSE(this->d().pitchShifter.flags & kShifterDenseHop);
    EXPECT_FALSE(this->d().harmonizer.flags & kShifterLargeFrame);
    this->setOption(kParamProcessMode, 2);
    EXPECT_TRUE(this->d().pitchShifter.flags & kShifterDenseHop);
    // The engine switched on later takes the mode over.
    this->setOption(kParamType, 1);
    EXPECT_TRUE(this->d().harmonizer.flags & kShifterLargeFrame);
    EXPECT_TRUE(this->d().harmonizer.flags & kShifterDenseHop);
    // Only the working engine follows the mode. Mode 0 clears the harmonizer's flags, while the
    // pitch shifter keeps the large frame it had when it last worked.
    this->setOption(kParamProcessMode, 0);
    EXPECT_FALSE(this->d().harmonizer.flags & kShifterLargeFrame);
    EXPECT_TRUE(this->d().pitchShifter.flags & kShifterLargeFrame);
}

TYPED_TEST(FrameRoutingTest, GateTypeChangeReappliesTheThreshold) {
    using T = TypeParam;
    // The threshold is set before the gate type, and the gate-type change applies it again. The
    // detector threshold is the linear amplitude 10^(dB/20) of gateThresholdDb(30).
    this->h.set(kParamGateThreshold, 30);
    this->setOption(kParamGateType, 3);
    EXPECT_TRUE(this->d().gate.enabled);
    EXPECT_EQ(this->d().gate.mode, kGateAttenuate);
    const T expected = std::pow(T(10), gateThresholdDb<T>(30) * T(0.05));
    EXPECT_NEAR(this->d().gate.detectors[0].threshold, expected, expected * T(1e-5));
    // Turning the gate off keeps its last mode.
    this->setOption(kParamGateType, 0);
    EXPECT_FALSE(this->d().gate.enabled);
    EXPECT_EQ(this->d().gate.mode, kGateAttenuate);
    // A disabled gate ignores the threshold.
    this->h.set(kParamGateThreshold, 90);
    EXPECT_NEAR(this->d().gate.detectors[0].threshold, expected, expected * T(1e-5));
}

TYPED_TEST(FrameRoutingTest, OptionWritesWithTheAppliedValueRequestNothing) {
    CDSP<TypeParam>& d = this->d();
    // The fade state is cleared by hand. Writing input source 0, which equals the applied value,
    // then raises no request. Index kParamSrc has no option slot, so it changes nothing either.
    d.optionFadeState = 0;
    this->h.set(kParamInputSource, 0);
    this->h.set(kParamSrc, 2); // a record without a slot
    EXPECT_EQ(d.optionFadeState, 0u);
    EXPECT_FALSE(d.flags & kDspOptionsPending);
    this->h.set(kParamInputSource, 2);
    EXPECT_TRUE(d.optionFadeState & kFadeRequested);
    EXPECT_TRUE(d.flags & kDspOptionsPending);
    EXPECT_EQ(d.inputSourceApplied(), 0.0);
    // A real change stays pending until the option pass. That pass returns false for an
    // input-source change, and a second pass has nothing left to apply.
    EXPECT_FALSE(d.applyPendingOptions());
    EXPECT_EQ(d.inputSourceApplied(), 2.0);
    EXPECT_FALSE(d.applyPendingOptions());
}

TYPED_TEST(FrameRoutingTest, SettingsOtherThanSrcPhaseAreIgnored) {
    CDSP<TypeParam>& d = this->d();
    // Every setting index except kParamSrcPhase is written with 1 and none marks an option
    // pending. Indices 0, 50 and 1000 passed straight to setParameter are ignored the same way.
    for (int32_t i = kFirstSettingParam; i < kParamCount; ++i) {
        if (i == kParamSrcPhase) continue;
        this->h.set(i, 1);
    }
    EXPECT_FALSE(d.flags & kDspOptionsPending);
    d.setParameter(0);
    d.setParameter(50);
    d.setParameter(1000);
    EXPECT_FALSE(d.flags & kDspOptionsPending);
}

} // namespace
} // namespace Mirelo::test
