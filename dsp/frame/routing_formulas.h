#pragma once
// The arithmetic that turns parameter values into engine settings, in the precision of the
// frame that uses it.
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Mirelo {

// Semitones of a "Control Start" / "Control End" list index: -48, -36, -24 .. +24, +36, +48.
inline double pitchStepSemitones(double v) {
    if (v == 0.0) return -48.0;
    if (v == 1.0) return -36.0;
    if (v >= 2.0 && v <= 50.0) return v - 26.0;
    if (v == 51.0) return 36.0;
    if (v == 52.0) return 48.0;
    return 0.0;
}

// The interval swept by "Control" (0..100) from the start step to the end step, in semitones.
inline double controlShiftSemitones(double startIndex, double endIndex, double control) {
    const double s = pitchStepSemitones(startIndex);
    const double e = pitchStepSemitones(endIndex);
    return s + (e - s) * (control * 0.01);
}

inline constexpr double kRatioMin = 0.0625;
inline constexpr double kRatioMax = 16.0;

// Limits a pitch ratio to four octaves either way.
template <typename T>
inline T clampRatio(T x) {
    if (x >= static_cast<T>(kRatioMax)) return static_cast<T>(kRatioMax);
    return x > static_cast<T>(kRatioMin) ? x : static_cast<T>(kRatioMin);
}

// 2^(semitones/12), taken with a multiplier a hair above 1/12 as the engines were tuned with.
template <typename T>
inline T semitoneRatio(double semitones) {
    if constexpr (std::is_same_v<T, float>) {
        return std::exp2(static_cast<float>(semitones) * 0.0833334f);
    } else {
        return std::exp2(semitones * 0.0833333333333334);
    }
}

// "Attack Sens" 0..100 to the engine's attack threshold 1.45..1.05.
template <typename T>
inline T attackThresholdFor(double value, double range) {
    if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(value / range) * -0.4f + 1.45f;
    } else {
        return 1.45 - 0.4 * value / range;
    }
}

// "Gate Threshold" 0..100 to the gate's level in dB (-155..-55).
template <typename T>
inline T gateThresholdDb(double value) {
    return static_cast<T>(value) - static_cast<T>(155);
}

// A list value truncated to an integer and kept within lo..hi (NaN gives lo), so that a value
// from a damaged state can never index outside a table.
inline int32_t truncToRange(double v, int32_t lo, int32_t hi) {
    if (!(v >= lo)) return lo;
    if (v >= hi) return hi;
    return static_cast<int32_t>(v);
}

// Custom-scale list index 0..24 to a signed semitone shift -12..+12.
inline int32_t customShiftFor(double value) {
    return truncToRange(value, 0, 24) - 12;
}

} // namespace Mirelo
