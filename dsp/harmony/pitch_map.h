#pragma once
// The 13-point map from a pitch inside the octave above the tonic (as a ratio 1..2) to the ratio of
// the harmony voice, and the three ways of moving between its points.
#include <cstdint>

#include "dsp/harmony/harmony_scales.h"
#include "dsp/harmony/semitone_ratio_table.h"

namespace Mirelo {

template <typename T>
struct CPitchMap {
    T x[kHarmonyPositions] = {};         // 2^(k/12): the semitone positions of one octave
    T y[kHarmonyPositions] = {};         // harmony ratio at each position
    T slope[kHarmonyPositions - 1] = {}; // 1 / (x[k+1] - x[k]), kept only where y moves
    uint64_t segmentMask = 0;            // bit k: y[k] != y[k+1]

    void setPositions() {
        for (int32_t k = 0; k < kHarmonyPositions; ++k) x[k] = kSemitoneRatioTable<T>[0][k];
    }

    void updateSlopes() {
        for (int32_t k = 0; k < kHarmonyPositions - 1; ++k) {
            const uint64_t bit = uint64_t{1} << k;
            if (y[k] != y[k + 1]) {
                slope[k] = T(1) / (x[k + 1] - x[k]);
                segmentMask |= bit;
            } else {
                segmentMask &= ~bit;
            }
        }
    }
};

// Harmony ratio for a pitch ratio p in [1, 2]. Values outside (or NaN) are held to the octave's
// ends so that no index leaves the map.
template <typename T>
T mapPitchRatio(const CPitchMap<T>& map, T p, int32_t trackMode) {
    constexpr int32_t last = kHarmonyPositions - 1;
    if (trackMode == kTrackStepped) {
        int32_t k = 1;
        while (k < last && !(map.x[k] >= p)) ++k;
        return (p - map.x[k - 1] > map.x[k] - p) ? map.y[k] : map.y[k - 1];
    }
    if (trackMode != kTrackLinear && trackMode != kTrackCurve) return T(1);
    int32_t j = 0;
    while (j < last - 1 && !(map.x[j + 1] >= p)) ++j;
    if (!(map.segmentMask & (uint64_t{1} << j))) return map.y[j];
    T t = (p - map.x[j]) * map.slope[j];
    if (t == T(0) || !(t == t)) return map.y[j];
    t = t < T(0) ? T(0) : (t > T(1) ? T(1) : t);
    const T f = trackMode == kTrackLinear ? t : t * t * (T(3) - T(2) * t);
    return map.y[j] + f * (map.y[j + 1] - map.y[j]);
}

// Fills y from a fixed scale (kind 0..4) or from the custom notes (kind 5) and returns the ratio
// used while no pitch is known (the table's octave position). Indexes are held to the tables.
template <typename T>
T fillScaleMap(CPitchMap<T>& map, int32_t direction, int32_t scaleKind,
               const int32_t (&customInterval)[kHarmonyPositions],
               const int32_t (&customDirection)[kHarmonyPositions]) {
    auto ratio = [](int32_t dir, int32_t interval) {
        dir = dir == kHarmonyBelow ? 1 : 0;
        interval = interval < 0 ? 0 : (interval > 12 ? 12 : interval);
        return kSemitoneRatioTable<T>[dir][interval];
    };
    constexpr int32_t last = kHarmonyPositions - 1;
    map.setPositions();
    T harmonyRatio;
    if (scaleKind >= 0 && scaleKind < kHarmonyScaleKindCount) {
        const int32_t dir = direction == kHarmonyBelow ? 1 : 0;
        const int32_t(&iv)[kHarmonyPositions] = kHarmonyIntervals[dir][scaleKind];
        for (int32_t k = 0; k < last; ++k) map.y[k] = ratio(dir, iv[k]);
        harmonyRatio = ratio(dir, iv[last]);
    } else {
        for (int32_t k = 0; k < last; ++k) map.y[k] = ratio(customDirection[k], customInterval[k]);
        harmonyRatio = ratio(customDirection[last], customInterval[last]);
    }
    map.y[last] = map.y[0];
    map.updateSlopes();
    return harmonyRatio;
}

// Brings a positive pitch ratio into [1, 2] by whole octaves. A non-positive or non-finite value
// has no octave; the caller gets 0 back and must treat it as "no pitch".
template <typename T>
T foldIntoOctave(T p) {
    if (!(p > T(0)) || !(p < T(1e30))) return T(0);
    while (p > T(2)) p *= T(0.5);
    while (p < T(1)) p *= T(2);
    return p;
}

} // namespace Mirelo
