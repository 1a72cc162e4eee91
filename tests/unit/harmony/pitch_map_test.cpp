// The harmony tables and the pitch map, in both sample types.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

#include "dsp/harmony/harmonizer.h"
#include "dsp/harmony/pitch_map.h"

namespace Mirelo {
namespace {

// customInterval and customDirection hold the per-position custom scale that fillScaleMap reads.
// Tests fill them before calling mapFor.
template <typename T>
class PitchMapTest : public ::testing::Test {
protected:
    int32_t customInterval[kHarmonyPositions] = {};
    int32_t customDirection[kHarmonyPositions] = {};

    // Lays out the positions and fills y from the scale. Writes the ratio used while no pitch is
    // known through harmonyRatio when it is not null.
    CPitchMap<T> mapFor(int32_t direction, int32_t kind, T* harmonyRatio = nullptr) {
        CPitchMap<T> map;
        map.setPositions();
        const T r = fillScaleMap(map, direction, kind, customInterval, customDirection);
        if (harmonyRatio) *harmonyRatio = r;
        return map;
    }
    // This is the reference ratio 2^(s/12), which the tests compare exactly with the map's
    // entries.
    static T semitones(int32_t s) { return static_cast<T>(std::exp2(s / 12.0)); }
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(PitchMapTest, SampleTypes);

TYPED_TEST(PitchMapTest, SemitoneRatiosAreTheNearestValuesOfTheType) {
    using T = TypeParam;
    // Row 0 holds 2^(k/12) and row 1 holds 2^(-k/12). A value whose error is no larger than either
    // neighbour's is the nearest value the type can hold.
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k <= 12; ++k) {
            const long double exact = std::exp2((row == 0 ? k : -k) / 12.0L);
            const T v = kSemitoneRatioTable<T>[row][k];
            const long double err = std::fabs(static_cast<long double>(v) - exact);
            EXPECT_LE(err, std::fabs(std::nextafter(v, T(4)) - exact)) << row << " " << k;
            EXPECT_LE(err, std::fabs(std::nextafter(v, T(0)) - exact)) << row << " " << k;
        }
    }
}

// Harmony interval in signed semitones (below: negative) for the note k semitones above the tonic,
// k = 0 .. 12, for each fixed entry of the "Harmony Scale" list, written out by hand from the scale
// definitions. Position 12 is the octave, whose interval is the one used while no pitch is known.
struct ScaleRow {
    const char* listEntry;
    int32_t semitones[kHarmonyPositions];
};
// The rows follow the list order, so a row's index is the value passed to selectHarmonyScale.
const ScaleRow kScaleRows[10] = {
    {"Natural Minor -3rd", {-4, -4, -4, -3, -3, -3, -4, -4, -3, -3, -3, -4, -4}},
    {"Harm. Minor -3rd", {-4, -4, -3, -3, -3, -3, -4, -4, -3, -3, -3, -4, -4}},
    {"Melodic Minor -3rd", {-3, -4, -3, -3, -3, -3, -4, -4, -3, -3, -3, -4, -4}},
    {"Minor Triad -", {-5, -4, -4, -3, -3, -3, -4, -4, -3, -3, -3, -4, -4}},
    {"Rel. Major Triad -", {-4, -4, -4, -5, -3, -3, -4, -4, -3, -3, -3, -4, -4}},
    {"Natural Minor +3rd", {3, 3, 3, 4, 3, 3, 3, 3, 4, 4, 4, 3, 3}},
    {"Harm. Minor +3rd", {3, 3, 3, 4, 3, 3, 3, 4, 4, 4, 4, 3, 3}},
    {"Melodic Minor +3rd", {3, 3, 3, 4, 3, 4, 3, 3, 3, 3, 4, 3, 3}},
    {"Minor Triad +", {3, 3, 3, 4, 3, 3, 3, 5, 4, 4, 4, 3, 3}},
    {"Rel. Major Triad +", {3, 3, 3, 4, 3, 3, 3, 3, 4, 4, 5, 3, 3}},
};

// Every list entry as the user picks it, through the engine: the map at all 13 positions and the
// ratio without a pitch. The custom scale follows its twelve notes (shifts -12 .. +12).
TYPED_TEST(PitchMapTest, EveryScaleGivesItsIntervalsAtEveryPosition) {
    using T = TypeParam;
    auto h = std::make_unique<CHarmonizer<T>>();
    auto expectMap = [&](const char* what, const int32_t(&semitones)[kHarmonyPositions]) {
        // Positions 0 .. 11 follow the row, and position 12 must repeat position 0. The row's
        // thirteenth entry checks only harmonyRatio: for "Melodic Minor -3rd" y[12] is -3
        // semitones while harmonyRatio is -4.
        for (int k = 0; k < kHarmonyPositions - 1; ++k)
            EXPECT_EQ(h->pitchMap.y[k], this->semitones(semitones[k])) << what << " position " << k;
        EXPECT_EQ(h->pitchMap.y[12], h->pitchMap.y[0]) << what;
        EXPECT_EQ(h->harmonyRatio, this->semitones(semitones[12])) << what << " without pitch";
    };
    for (int32_t entry = 0; entry < 10; ++entry) {
        h->selectHarmonyScale(entry);
        expectMap(kScaleRows[entry].listEntry, kScaleRows[entry].semitones);
    }

    const int32_t flatPitch[12] = {0, -1, -2, -3, -4, -5, -6, 5, 4, 3, 2, 1};
    const int32_t extremes[12] = {-12, 12, 7, -7, 0, 1, -1, 11, -11, 5, -5, 2};
    for (const auto* notes : {&flatPitch, &extremes}) {
        // The custom notes are set first and the scale selected after. The thirteenth interval
        // repeats note 0 because the custom octave repeats the tonic.
        h->setCustomScaleShifts(*notes);
        h->selectHarmonyScale(10);
        int32_t semitones[kHarmonyPositions];
        std::copy(std::begin(*notes), std::end(*notes), semitones);
        semitones[12] = (*notes)[0];
        expectMap("Custom Scale", semitones);
    }
}

// The no-pitch ratio comes from the octave entry, which differs from position 0 in the melodic
// minor row.
TYPED_TEST(PitchMapTest, RatioWithoutPitchComesFromTheOctavePosition) {
    using T = TypeParam;
    T ratio = 0;
    this->mapFor(kHarmonyBelow, kScaleMelodicMinor, &ratio);
    EXPECT_EQ(ratio, this->semitones(-4)); // position 0 says 3, the octave says 4
    this->mapFor(kHarmonyBelow, kScaleMinorTriad, &ratio);
    EXPECT_EQ(ratio, this->semitones(-4));
    this->mapFor(kHarmonyAbove, kScaleNaturalMinor, &ratio);
    EXPECT_EQ(ratio, this->semitones(3));
}

TYPED_TEST(PitchMapTest, CustomNotesSetEveryPosition) {
    using T = TypeParam;
    // Direction 1 means below, so odd positions go down: position 7 gives -(7 % 5) = -2.
    for (int k = 0; k < 12; ++k) {
        this->customInterval[k] = k % 5;
        this->customDirection[k] = k % 2;
    }
    this->customInterval[12] = this->customInterval[0];
    this->customDirection[12] = this->customDirection[0];
    T ratio = 0;
    const auto map = this->mapFor(kHarmonyBelow, kScaleCustom, &ratio);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(map.y[k], this->semitones(k % 2 ? -(k % 5) : k % 5)) << k;
    EXPECT_EQ(map.y[12], map.y[0]);
    // Position 12 copies position 0, whose interval is 0, so the no-pitch ratio is 1.
    EXPECT_EQ(ratio, T(1));
}

TYPED_TEST(PitchMapTest, AllZeroCustomNotesKeepThePitchEverywhere) {
    using T = TypeParam;
    const auto map = this->mapFor(kHarmonyAbove, kScaleCustom);
    for (int mode : {kTrackLinear, kTrackCurve, kTrackStepped})
        for (T p = 1; p <= 2; p += T(0.0625)) EXPECT_EQ(mapPitchRatio(map, p, mode), T(1));
}

TYPED_TEST(PitchMapTest, PositionsAndOctaveEndsAgreeInEveryMode) {
    using T = TypeParam;
    const auto map = this->mapFor(kHarmonyAbove, kScaleMinorTriad);
    for (int mode : {kTrackLinear, kTrackCurve, kTrackStepped}) {
        for (int k = 0; k <= 12; ++k)
            EXPECT_EQ(mapPitchRatio(map, map.x[k], mode), map.y[k]) << mode << " " << k;
        EXPECT_EQ(mapPitchRatio(map, T(1), mode), map.y[0]);
        // The octave ends 1 and 2 both return y[0], which equals y[12].
        EXPECT_EQ(mapPitchRatio(map, T(2), mode), map.y[0]);
    }
}

TYPED_TEST(PitchMapTest, TrackModesMoveDifferentlyBetweenPositions) {
    using T = TypeParam;
    const auto map = this->mapFor(kHarmonyAbove, kScaleNaturalMinor); // y: 3 at 2, 4 at 3, 3 at 4
    const T lo = map.x[2], hi = map.x[3];
    const T quarter = lo + T(0.25) * (hi - lo);
    const T mid = lo + T(0.5) * (hi - lo);

    const T lin = mapPitchRatio(map, quarter, kTrackLinear);
    const T curve = mapPitchRatio(map, quarter, kTrackCurve);
    EXPECT_NEAR(lin, map.y[2] + T(0.25) * (map.y[3] - map.y[2]), 1e-6);
    // The smoothstep 3t^2 - 2t^3 at t = 0.25 is 0.1875 - 0.03125 = 0.15625. At t = 0.5 it is 0.5,
    // matching linear.
    EXPECT_NEAR(curve, map.y[2] + T(0.15625) * (map.y[3] - map.y[2]), 1e-6); // 3t^2 - 2t^3
    EXPECT_LT(curve, lin);
    EXPECT_NEAR(mapPitchRatio(map, mid, kTrackCurve), mapPitchRatio(map, mid, kTrackLinear), 1e-6);

    // Stepped takes the nearest position; exactly half way it keeps the lower one.
    EXPECT_EQ(mapPitchRatio(map, quarter, kTrackStepped), map.y[2]);
    EXPECT_EQ(mapPitchRatio(map, lo + T(0.75) * (hi - lo), kTrackStepped), map.y[3]);
    CPitchMap<T> even = map;
    // With spacing 1/16 the midpoint 2.5/16 is exact, so the tie in stepped mode is a true tie.
    for (int k = 0; k <= 12; ++k) even.x[k] = T(1) + T(k) / T(16); // exact midpoints
    EXPECT_EQ(mapPitchRatio(even, T(1) + T(2.5) / T(16), kTrackStepped), even.y[2]);

    // A segment whose ends are equal stays flat in every mode.
    const T flat = map.x[0] + T(0.3) * (map.x[1] - map.x[0]);
    for (int mode : {kTrackLinear, kTrackCurve, kTrackStepped})
        EXPECT_EQ(mapPitchRatio(map, flat, mode), map.y[0]);
}

TYPED_TEST(PitchMapTest, UnknownTrackModeKeepsThePitch) {
    using T = TypeParam;
    const auto map = this->mapFor(kHarmonyAbove, kScaleNaturalMinor);
    // Mode values other than the three known ones give a ratio of 1.
    EXPECT_EQ(mapPitchRatio(map, T(1.3), 3), T(1));
    EXPECT_EQ(mapPitchRatio(map, T(1.3), -1), T(1));
}

TYPED_TEST(PitchMapTest, SlopesOnlyWhereTheMapMoves) {
    using T = TypeParam;
    CPitchMap<T> map;
    map.setPositions();
    map.segmentMask = uint64_t{1} << 40; // bits above the 12 segments are not ours
    for (int k = 0; k <= 12; ++k) map.y[k] = T(1);
    map.y[5] = T(2);
    map.slope[0] = T(-7);
    map.updateSlopes();
    // A segment's bit is set only where y[k] differs from y[k+1]. Raising y[5] sets bits 4 and 5
    // and leaves bit 40 alone. The flat segment 0 keeps its old slope.
    EXPECT_EQ(map.segmentMask, (uint64_t{1} << 40) | (uint64_t{1} << 4) | (uint64_t{1} << 5));
    EXPECT_EQ(map.slope[0], T(-7));
    // Slope 4 is (y[5] - y[4]) / (x[5] - x[4]) with a rise of 1.
    EXPECT_EQ(map.slope[4], T(1) / (map.x[5] - map.x[4]));
}

TYPED_TEST(PitchMapTest, FarPitchesFoldIntoOneOctave) {
    using T = TypeParam;
    const T fourOctavesUp = T(16) * T(1.5);
    // Pitches fold by factors of 2 into 1 .. 2, both ends included: 24 folds to 1.5, and 4 folds
    // to 2, not 1. Zero, negatives, infinity and NaN give 0.
    EXPECT_EQ(foldIntoOctave(fourOctavesUp), T(1.5));
    EXPECT_EQ(foldIntoOctave(T(1.25) / T(32)), T(1.25));
    EXPECT_EQ(foldIntoOctave(T(2)), T(2));
    EXPECT_EQ(foldIntoOctave(T(1)), T(1));
    EXPECT_EQ(foldIntoOctave(T(4)), T(2));
    EXPECT_EQ(foldIntoOctave(T(0)), T(0));
    EXPECT_EQ(foldIntoOctave(T(-3)), T(0));
    EXPECT_EQ(foldIntoOctave(std::numeric_limits<T>::infinity()), T(0));
    EXPECT_EQ(foldIntoOctave(std::numeric_limits<T>::quiet_NaN()), T(0));
}

TYPED_TEST(PitchMapTest, OutOfRangeInputsStayInsideTheTables) {
    using T = TypeParam;
    this->customInterval[0] = 40; // a damaged state
    this->customDirection[0] = 7;
    this->customInterval[12] = 40;
    this->customDirection[12] = 7;
    T ratio = 0;
    const auto map = this->mapFor(kHarmonyBelow, kScaleCustom, &ratio);
    // The interval 40 is held to 12. Direction 7 is not 1, so it counts as above, giving 2 at
    // position 0 and as the no-pitch ratio.
    EXPECT_EQ(map.y[0], T(2));
    EXPECT_EQ(ratio, T(2));
    const auto below = this->mapFor(9, 2); // direction other than 1 counts as above
    // Kind 2 counted as above matches the "Melodic Minor +3rd" row, whose position 5 is 4.
    EXPECT_EQ(below.y[5], this->semitones(4));
    for (int mode : {kTrackLinear, kTrackCurve, kTrackStepped}) {
        // Pitches below 1 take the first position and pitches above 2 take the last. NaN still
        // yields a finite ratio.
        EXPECT_EQ(mapPitchRatio(map, T(0.5), mode), map.y[0]);
        EXPECT_EQ(mapPitchRatio(map, T(3), mode), map.y[12]);
        const T nan = mapPitchRatio(map, std::numeric_limits<T>::quiet_NaN(), mode);
        EXPECT_TRUE(std::isfinite(nan));
    }
}

} // namespace
} // namespace Mirelo
