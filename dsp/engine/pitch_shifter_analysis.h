#pragma once
// CPitchShifter: per-bin magnitudes and phases of a frame, its strongest bin and its peaks.
// Included by pitch_shifter.h only.
#include "dsp/engine/engine_simd.h"
#include "dsp/engine/spectral_peaks.h"

#include <algorithm>
#include <cmath>

namespace Mirelo {

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::analyzeSpectrum() {
    using S = Spectral;
    using V = Simd<S>;
    constexpr int32_t kW = V::kWidth;
    S* s = spectralData();
    S* mag = magnitude.data;
    S* ph = phase.data;
    const int32_t half = halfSize;
    const bool up = (flags & kShifterShiftUp) != 0;
    // Every phase is refreshed in every frame, shift-up frames included: a locked region can
    // reach from a peak above the kept band down into it, and a stale peak phase there would
    // make the output depend on the vector width of the build.
    const int32_t phaseLimit = half;
    dcValue = s[0];

    int32_t k = 0;
    for (; k + kW <= half; k += kW) {
        typename V::V re, im;
        V::deinterleave(s + 2 * k, re, im);
        const auto power = V::fmadd(re, re, V::mul(im, im));
        V::store(mag + k, kMonophonic ? power : V::sqrt(power));
        if (k < phaseLimit) V::store(ph + k, V::atan2(im, re));
    }
    for (; k < half; ++k) {
        const S re = s[2 * k], im = s[2 * k + 1];
        mag[k] = kMonophonic ? re * re + im * im : std::hypot(re, im);
        if (k < phaseLimit) ph[k] = std::atan2(im, re);
    }
    if constexpr (kPacked) {
        // Position 1 holds the Nyquist bin here, not an imaginary part.
        mag[0] = kMonophonic ? s[0] * s[0] : std::fabs(s[0]);
        ph[0] = 0;
    }

    if (up) {
        const int32_t h = highestBin;
        const int32_t t = std::min(taperLength, h);
        if (t >= 2) {
            const T inverse = static_cast<T>(1) / static_cast<T>(t);
            for (int32_t c = 1; c < t; ++c)
                mag[h - c] *= static_cast<S>(static_cast<T>(c) * inverse);
        }
    }

    if constexpr (kMonophonic) {
        // The detector's inverse transform turns the zero-phase power spectrum into the
        // autocorrelation.
        for (int32_t b = 0; b < half; ++b) {
            s[2 * b] = mag[b];
            s[2 * b + 1] = 0;
        }
        for (int32_t b = 0; b < half; ++b) mag[b] = std::sqrt(mag[b]);
    }
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::findPeaks() {
    using S = Spectral;
    using V = Simd<S>;
    constexpr int32_t kW = V::kWidth;
    S* mag = magnitude.data;
    const int32_t half = halfSize;
    if constexpr (kMonophonic) targetPhase[0] = mag[0];
    mag[0] = 0;

    auto best = V::zero();
    int32_t k = 0;
    for (; k + kW <= half; k += kW) best = V::max(best, V::load(mag + k));
    S strongest = V::hmax(best);
    for (; k < half; ++k) strongest = std::max(strongest, mag[k]);
    int32_t bin = 0;
    if (strongest > 0)
        while (bin < half - 1 && !(mag[bin] == strongest)) ++bin;
    else
        strongest = 0;
    strongestMagnitude = strongest;
    strongestBin = bin;

    const S threshold = static_cast<S>(static_cast<T>(0.01)) * strongest;
    peakCount = pickSpectralPeaks(peakBins.data, regionBegins.data, mag, half, aboveThreshold.data,
                                  threshold);
    regionBegins[peakCount] = half;
    regionBegins[0] = 1;
    if constexpr (kMonophonic) {
        if (targetPhase[0] > strongestMagnitude)
            flags |= kShifterDcDominant;
        else
            flags &= ~uint64_t{kShifterDcDominant};
    }
}

} // namespace Mirelo
