/*
 * Tests CLinearRamp, a per-channel linear glide, and rampLengthSamples, which turns a duration at
 * a sample rate into a whole sample count. The ramp tests cover the state after construction,
 * exact arrival after length steps, no motion when the target equals the current value, and a
 * retarget restarting over the full length. They also cover length clamped to at least one, halt
 * and finish, independent channels, and a NaN target that still ends. step returns whether any
 * channel is still moving after it.
 */
#include "dsp/core/linear_ramp.h"

#include <gtest/gtest.h>

#include <limits>

namespace Mirelo {
namespace {

template <typename T>
class LinearRampTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(LinearRampTest, SampleTypes);

TYPED_TEST(LinearRampTest, ConstructedAtRestWithLengthOne) {
    CLinearRamp<TypeParam, 3> r;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.current[k], 0);
        EXPECT_EQ(r.target[k], 0);
        EXPECT_EQ(r.length[k], 1);
        EXPECT_EQ(r.count[k], 0);
        EXPECT_FALSE(r.isActive(k));
    }
    EXPECT_FALSE(r.step());
}

// A 48 kHz 10 ms fade from 1 to 0: 1 - i/480 after step i, exactly 0 at step 480.
TYPED_TEST(LinearRampTest, FadeReachesTargetExactlyAfterLength) {
    using T = TypeParam;
    CLinearRamp<T> r;
    r.jumpTo(0, 1);
    // 48000 samples per second over a 10 ms fade gives the 480 samples asserted next.
    r.setLength(0, rampLengthSamples<T>(T(48000), kFadeRampSeconds));
    ASSERT_EQ(r.length[0], 480);
    r.setTarget(0, 0);
    ASSERT_TRUE(r.isActive());
    const T tol = std::is_same_v<T, float> ? T(2e-5) : T(1e-12);
    for (int i = 1; i < 480; ++i) {
        EXPECT_TRUE(r.step());
        ASSERT_NEAR(r.current[0], T(1) - T(i) / T(480), tol) << i;
        EXPECT_EQ(r.count[0], i);
    }
    // Step 480 lands and returns false, and delta and count go back to zero so a later ramp starts
    // fresh.
    EXPECT_FALSE(r.step());
    EXPECT_EQ(r.current[0], T(0));
    EXPECT_EQ(r.delta[0], T(0));
    EXPECT_EQ(r.count[0], 0);
    EXPECT_FALSE(r.step());
    EXPECT_EQ(r.current[0], T(0));
}

TYPED_TEST(LinearRampTest, TargetEqualToCurrentDoesNotMove) {
    CLinearRamp<TypeParam> r;
    r.setLength(0, 10);
    r.jumpTo(0, TypeParam(0.25));
    r.setTarget(0, TypeParam(0.25));
    EXPECT_FALSE(r.isActive());
    EXPECT_EQ(r.delta[0], 0);
    EXPECT_EQ(r.count[0], 0);
    EXPECT_FALSE(r.step());
    EXPECT_EQ(r.current[0], TypeParam(0.25));
}

TYPED_TEST(LinearRampTest, RetargetMidwayStartsNewFullRamp) {
    using T = TypeParam;
    CLinearRamp<T> r;
    r.setLength(0, 4);
    r.setTarget(0, 1); // 0 -> 1 in 4
    r.step();
    r.step(); // at 0.5
    r.setTarget(0, T(-0.5));
    // From 0.5 to -0.5 over the full length of 4 gives a delta of -0.25, not a spread over the two
    // steps that were left.
    EXPECT_NEAR(r.delta[0], T(-0.25), T(1e-6));
    // Three steps report motion and the fourth lands, the full four-step length again.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.step());
    EXPECT_FALSE(r.step());
    EXPECT_EQ(r.current[0], T(-0.5));
}

TYPED_TEST(LinearRampTest, LengthOneReachesTargetOnFirstStep) {
    CLinearRamp<TypeParam> r;
    r.setLength(0, 1);
    r.setTarget(0, TypeParam(0.7));
    EXPECT_FALSE(r.step());
    EXPECT_EQ(r.current[0], TypeParam(0.7));
}

TYPED_TEST(LinearRampTest, SetLengthWhileMovingJumpsToTarget) {
    CLinearRamp<TypeParam> r;
    r.setLength(0, 100);
    r.setTarget(0, 1);
    r.step();
    // Changing the length mid-ramp snaps current to the target and stops, rather than rescaling
    // the ramp.
    r.setLength(0, 50);
    EXPECT_FALSE(r.isActive());
    EXPECT_EQ(r.current[0], TypeParam(1));
    EXPECT_EQ(r.length[0], 50);
}

// A length below one sample would never end; it is held at one.
TYPED_TEST(LinearRampTest, NonPositiveLengthActsAsOne) {
    CLinearRamp<TypeParam> r;
    r.setLength(0, 0);
    EXPECT_EQ(r.length[0], 1);
    r.setTarget(0, 2);
    EXPECT_FALSE(r.step());
    EXPECT_EQ(r.current[0], TypeParam(2));
    r.setLength(0, -5);
    EXPECT_EQ(r.length[0], 1);
}

TYPED_TEST(LinearRampTest, HaltStopsWhereItIsAndFinishLands) {
    CLinearRamp<TypeParam> r;
    r.setLength(0, 4);
    r.setTarget(0, 1);
    r.step();
    // After one of four steps current is 0.25; halt keeps that value, and finish then jumps to the
    // target.
    r.halt(0);
    EXPECT_FALSE(r.isActive());
    EXPECT_FALSE(r.step());
    EXPECT_EQ(r.current[0], TypeParam(0.25));
    r.finish(0);
    EXPECT_EQ(r.current[0], TypeParam(1));
}

// Channels 0 and 2 move with different lengths; inactive channels' counts advance while any
// channel moves, and a step with nothing active changes no count.
TYPED_TEST(LinearRampTest, ThreeChannelsRunIndependently) {
    using T = TypeParam;
    CLinearRamp<T, 3> r;
    r.setLength(0, 2);
    r.setLength(1, 7);
    r.setLength(2, 5);
    r.jumpTo(1, T(3));
    r.setTarget(0, T(1));
    r.setTarget(2, T(-1));
    // Bits 0 and 2 of active mark the moving channels; channel 1 only jumped, which leaves it
    // inactive.
    EXPECT_EQ(r.active, uint64_t{0b101});
    int steps = 0;
    while (r.step()) ++steps;
    EXPECT_EQ(steps, 4); // the fifth step ends channel 2 and returns false
    EXPECT_EQ(r.current[0], T(1));
    EXPECT_EQ(r.current[1], T(3));
    EXPECT_EQ(r.current[2], T(-1));
    // Channel 1 was idle, yet its count advanced on each of the five steps taken while other
    // channels moved.
    EXPECT_EQ(r.count[1], 5);
    EXPECT_FALSE(r.step());
    // With nothing active, step leaves every count alone.
    EXPECT_EQ(r.count[1], 5);
    // A later ramp on channel 1 starts from count 0 and takes its full length.
    r.setTarget(1, T(0));
    // With length 7, six steps report motion and the seventh lands at 0.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(r.step());
    EXPECT_FALSE(r.step());
    EXPECT_EQ(r.current[1], T(0));
}

TYPED_TEST(LinearRampTest, NanTargetDoesNotHang) {
    using T = TypeParam;
    CLinearRamp<T> r;
    r.setLength(0, 3);
    r.setTarget(0, std::numeric_limits<T>::quiet_NaN());
    int steps = 0;
    while (r.step() && steps < 10) ++steps;
    // With length 3 the NaN ramp still ends on its third step, like any other target.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(r.isActive());
    r.jumpTo(0, 0);
    EXPECT_EQ(r.current[0], T(0));
}

// Expected lengths at one rate, for the short duration and for the fade duration.
struct LengthCase {
    double rate;
    int shortLength;
    int fadeLength;
};

class RampLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RampLengthTest, SameInBothPrecisions) {
    const LengthCase c = GetParam();
    EXPECT_EQ(rampLengthSamples<double>(c.rate, kShortRampSeconds), c.shortLength);
    // Every listed rate is an integer below 2^24 and so exact in float, which means both
    // precisions must give the same count.
    EXPECT_EQ(rampLengthSamples<float>(float(c.rate), kShortRampSeconds), c.shortLength);
    EXPECT_EQ(rampLengthSamples<double>(c.rate, kFadeRampSeconds), c.fadeLength);
    EXPECT_EQ(rampLengthSamples<float>(float(c.rate), kFadeRampSeconds), c.fadeLength);
}

// The values show rounding to nearest: the short lengths are rate / 500, so 176400 gives 352.8,
// listed as 353, and 44100 gives 88.2, listed as 88; the fade lengths are rate / 100.
INSTANTIATE_TEST_SUITE_P(
    SupportedRates, RampLengthTest,
    ::testing::Values(LengthCase{44100, 88, 441}, LengthCase{48000, 96, 480},
                      LengthCase{88200, 176, 882}, LengthCase{96000, 192, 960},
                      LengthCase{176400, 353, 1764}, LengthCase{192000, 384, 1920},
                      LengthCase{352800, 706, 3528}, LengthCase{384000, 768, 3840},
                      LengthCase{705600, 1411, 7056}, LengthCase{768000, 1536, 7680}));

// Zero, negative and NaN rates fall back to one sample, and a huge rate must still give more than
// one sample.
TEST(RampLength, DegenerateRatesGiveOneSample) {
    EXPECT_EQ(rampLengthSamples<double>(0.0, kFadeRampSeconds), 1);
    EXPECT_EQ(rampLengthSamples<double>(-48000.0, kFadeRampSeconds), 1);
    EXPECT_EQ(rampLengthSamples<float>(std::numeric_limits<float>::quiet_NaN(), kFadeRampSeconds),
              1);
    EXPECT_GT(rampLengthSamples<double>(1e300, kFadeRampSeconds), 1);
}

} // namespace
} // namespace Mirelo
