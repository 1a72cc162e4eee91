/*
 * Checks the free routing formulas against tables of known values. The pitch-step list turns an
 * index into semitones. A control position between a start and an end index picks a shift, which
 * semitoneRatio turns into a multiplier that clampRatio holds to 1/16 .. 16. The attack, gate and
 * custom-shift helpers map parameter values onto their ranges. Each test calls the formulas
 * directly, with no shared state.
 */
#include "dsp/frame/routing_formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Mirelo {
namespace {

// Octave steps sit at both ends (index 0 is -48, 51 is +36) and single semitones around index 26,
// which is 0. Indexes outside 0 .. 52, and NaN, give 0.
TEST(RoutingFormulas, PitchStepsCoverTheList) {
    struct Case {
        double index;
        double semitones;
    };
    // An index off the grid between the list's ends (only a damaged state holds one) keeps
    // its fraction.
    const Case cases[] = {{0, -48}, {1, -36}, {2, -24},     {25, -1},  {26, 0},
                          {27, 1},  {50, 24}, {51, 36},     {52, 48},  {53, 0},
                          {-1, 0},  {1.5, 0}, {25.5, -0.5}, {50.5, 0}, {51.5, 0}};
    for (const Case& c : cases) EXPECT_EQ(pitchStepSemitones(c.index), c.semitones) << c.index;
    EXPECT_EQ(pitchStepSemitones(std::numeric_limits<double>::quiet_NaN()), 0);
}

struct ShiftCase {
    // start and end index the pitch-step list and control runs 0 .. 100, so {25, 13, 50} lands
    // halfway between -1 and -13, at -7.
    double start, end, control;
    double semitones;
    double ratio; // after the clamp
};

class ControlShiftTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ControlShiftTest, ShiftAndRatioInBothPrecisions) {
    const ShiftCase c = GetParam();
    const double shift = controlShiftSemitones(c.start, c.end, c.control);
    EXPECT_DOUBLE_EQ(shift, c.semitones);
    // The tolerances are relative to the expected ratio, so 16 and 1/16 get the same slack. Float
    // gets 2e-6 and double 1e-12.
    EXPECT_NEAR(clampRatio(semitoneRatio<double>(shift)), c.ratio, 1e-12 * c.ratio);
    EXPECT_NEAR(clampRatio(semitoneRatio<float>(shift)), c.ratio, 2e-6 * c.ratio);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlShiftTest,
    ::testing::Values(
        // "Control Start" -1, "Control End" -13: the default "Half Down" sweep. The ratios are
        // 2^(semitones / 12) as known decimals.
        ShiftCase{25, 13, 0, -1, 0.943874312681694}, ShiftCase{25, 13, 100, -13, 0.471937156340847},
        ShiftCase{25, 13, 50, -7, 0.667419927085017}, ShiftCase{0, 52, 50, 0, 1.0},
        ShiftCase{52, 0, 0, 48, 16.0}, ShiftCase{0, 0, 0, -48, 0.0625},
        ShiftCase{26, 38, 50, 6, 1.414213562373095}, ShiftCase{26, 27, 100, 1, 1.059463094359295},
        ShiftCase{50, 50, 0, 24, 4.0}));

TEST(RoutingFormulas, MultiplierIsSlightlyAboveOneTwelfth) {
    // +12 semitones lands a hair above an octave, as the engines were tuned.
    EXPECT_GT(semitoneRatio<double>(12.0), 2.0);
    EXPECT_NEAR(semitoneRatio<double>(12.0), 2.0, 1e-12);
}

TEST(RoutingFormulas, ClampKeepsFourOctaves) {
    // Ratios are held to 1/16 .. 16, and NaN falls to the lower bound.
    EXPECT_EQ(clampRatio(32.0), 16.0);
    EXPECT_EQ(clampRatio(16.0), 16.0);
    EXPECT_EQ(clampRatio(0.01), 0.0625);
    EXPECT_EQ(clampRatio(1.5f), 1.5f);
    EXPECT_EQ(clampRatio(std::numeric_limits<double>::quiet_NaN()), 0.0625);
    // Harmonizer: harmony ratio 2 times base ratio 16.
    EXPECT_EQ(clampRatio(2.0 * 16.0), 16.0);
}

TEST(RoutingFormulas, AttackThresholdAndGateLevel) {
    // The three points lie on 1.45 - 0.4 * x / 100; for 50 that is 1.45 - 0.2 = 1.25.
    EXPECT_DOUBLE_EQ(attackThresholdFor<double>(0, 100), 1.45);
    EXPECT_DOUBLE_EQ(attackThresholdFor<double>(50, 100), 1.25);
    EXPECT_DOUBLE_EQ(attackThresholdFor<double>(100, 100), 1.05);
    EXPECT_FLOAT_EQ(attackThresholdFor<float>(100, 100), 1.05f);
    // Both gate points fit -155 + x dB.
    EXPECT_DOUBLE_EQ(gateThresholdDb<double>(0), -155.0);
    EXPECT_FLOAT_EQ(gateThresholdDb<float>(50), -105.0f);
}

TEST(RoutingFormulas, TableIndexesStayInRange) {
    // Index 0 .. 24 maps to -12 .. +12. Values beyond either end are held there, and NaN gives
    // -12.
    EXPECT_EQ(customShiftFor(0), -12);
    EXPECT_EQ(customShiftFor(12), 0);
    EXPECT_EQ(customShiftFor(24), 12);
    EXPECT_EQ(customShiftFor(99), 12);
    EXPECT_EQ(customShiftFor(-3), -12);
    EXPECT_EQ(customShiftFor(std::numeric_limits<double>::quiet_NaN()), -12);
    EXPECT_EQ(truncToRange(11.9, 0, 11), 11);
    // Truncation goes to the range first, so 1e300 gives 11 rather than an out-of-range integer
    // conversion.
    EXPECT_EQ(truncToRange(1e300, 0, 11), 11);
}

} // namespace
} // namespace Mirelo
