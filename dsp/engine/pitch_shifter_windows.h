/*
 * Builds raised-cosine windows in two steps. The builders first write angles scaled from piRamp
 * and piRampReversed, so both ramps must be filled before any window is built. fillCosineWindow
 * then maps each angle x to 0.5 - 0.5 cos x, in whole vectors with a scalar tail.
 */
#pragma once
// CPitchShifter: raised-cosine windows from the pi ramps, cosines in full vectors.
// Included by pitch_shifter.h only.
#include "dsp/engine/engine_simd.h"

#include <cmath>

namespace Mirelo {

// w = 0.5 - 0.5 cos(w) in place over n values.
template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::fillCosineWindow(T* w, int32_t n) {
    using V = Simd<T>;
    constexpr int32_t kW = V::kWidth;
    const auto half = V::set1(static_cast<T>(0.5));
    const auto minusHalf = V::set1(static_cast<T>(-0.5));
    int32_t i = 0;
    for (; i + kW <= n; i += kW)
        V::storeu(w + i, V::fmadd(minusHalf, V::cos(V::loadu(w + i)), half));
    for (; i < n; ++i) w[i] = static_cast<T>(0.5) - static_cast<T>(0.5) * std::cos(w[i]);
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::buildHannWindow(T* buffer, int32_t n, int32_t c) {
    if (!buffer || c <= 0 || n <= 0) return;
    const T inverse = static_cast<T>(1) / static_cast<T>(c);
    // Hann angles i pi / c rise from 0 to pi at the centre and are mirrored after it, so buffer[c
    // + i] = buffer[c - i].
    for (int32_t i = 0; i <= c && i < n; ++i) buffer[i] = piRamp[i] * inverse;
    for (int32_t i = 1; i < c && c + i < n; ++i) buffer[c + i] = buffer[c - i];
    fillCosineWindow(buffer, n);
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::buildAnalysisWindow(T* buffer, int32_t n, int32_t d, int32_t e) {
    if (!buffer || d <= 0 || e <= 0 || d + e != n) return;
    const int32_t p = piRampReversed.count;
    const T riseInverse = static_cast<T>(1) / static_cast<T>(d);
    const T fallInverse = static_cast<T>(1) / static_cast<T>(e);
    for (int32_t i = 0; i <= d; ++i) buffer[i] = piRamp[i] * riseInverse;
    // piRampReversed at p - e + j - 1 is (e - j) pi, so the angles fall from pi toward pi / e.
    for (int32_t j = 1; j < e; ++j) buffer[d + j] = piRampReversed[p - e + j - 1] * fallInverse;
    fillCosineWindow(buffer, n);
}

} // namespace Mirelo
