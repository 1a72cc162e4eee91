#pragma once
// The fixed harmony scales: for every note of the octave above the tonic, how many semitones the
// harmony voice lies above (direction 0) or below (direction 1) it.
#include <cstdint>

namespace Mirelo {

enum HarmonyScaleKind : int32_t {
    kScaleNaturalMinor = 0,
    kScaleHarmonicMinor = 1,
    kScaleMelodicMinor = 2,
    kScaleMinorTriad = 3,
    kScaleRelativeMajorTriad = 4,
    kScaleCustom = 5,
};

enum TrackMode : int32_t {
    kTrackLinear = 0,
    kTrackCurve = 1,
    kTrackStepped = 2,
};

enum HarmonyDirection : int32_t {
    kHarmonyAbove = 0,
    kHarmonyBelow = 1,
};

inline constexpr int32_t kHarmonyScaleKindCount = 5; // fixed kinds; kScaleCustom comes after
inline constexpr int32_t kHarmonyPositions = 13;     // 12 notes and the octave

// [direction][scale kind][position k semitones above the tonic]
inline constexpr int32_t kHarmonyIntervals[2][kHarmonyScaleKindCount][kHarmonyPositions] = {
    {
        {3, 3, 3, 4, 3, 3, 3, 3, 4, 4, 4, 3, 3},
        {3, 3, 3, 4, 3, 3, 3, 4, 4, 4, 4, 3, 3},
        {3, 3, 3, 4, 3, 4, 3, 3, 3, 3, 4, 3, 3},
        {3, 3, 3, 4, 3, 3, 3, 5, 4, 4, 4, 3, 3},
        {3, 3, 3, 4, 3, 3, 3, 3, 4, 4, 5, 3, 3},
    },
    {
        {4, 4, 4, 3, 3, 3, 4, 4, 3, 3, 3, 4, 4},
        {4, 4, 3, 3, 3, 3, 4, 4, 3, 3, 3, 4, 4},
        {3, 4, 3, 3, 3, 3, 4, 4, 3, 3, 3, 4, 4},
        {5, 4, 4, 3, 3, 3, 4, 4, 3, 3, 3, 4, 4},
        {4, 4, 4, 5, 3, 3, 4, 4, 3, 3, 3, 4, 4},
    },
};

// What each entry of the "Harmony Scale" list selects; -1 keeps the current direction.
struct HarmonyScaleSelection {
    int32_t direction;
    int32_t scaleKind;
};

inline constexpr int32_t kHarmonyScaleListSize = 11;

inline constexpr HarmonyScaleSelection kHarmonyScaleSelections[kHarmonyScaleListSize] = {
    {kHarmonyBelow, kScaleNaturalMinor},       // "Natural Minor -3rd"
    {kHarmonyBelow, kScaleHarmonicMinor},      // "Harm. Minor -3rd"
    {kHarmonyBelow, kScaleMelodicMinor},       // "Melodic Minor -3rd"
    {kHarmonyBelow, kScaleMinorTriad},         // "Minor Triad -"
    {kHarmonyBelow, kScaleRelativeMajorTriad}, // "Rel. Major Triad -"
    {kHarmonyAbove, kScaleNaturalMinor},       // "Natural Minor +3rd"
    {kHarmonyAbove, kScaleHarmonicMinor},      // "Harm. Minor +3rd"
    {kHarmonyAbove, kScaleMelodicMinor},       // "Melodic Minor +3rd"
    {kHarmonyAbove, kScaleMinorTriad},         // "Minor Triad +"
    {kHarmonyAbove, kScaleRelativeMajorTriad}, // "Rel. Major Triad +"
    {-1, kScaleCustom},                        // "Custom Scale"
};

} // namespace Mirelo
