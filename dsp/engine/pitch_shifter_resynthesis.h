#pragma once
// CPitchShifter: phase-vocoder resynthesis with phases locked to spectral peaks, and the frame
// resampling that turns the phase-scaled frame into a pitch-shifted one.
// Included by pitch_shifter.h only.
#include "dsp/engine/engine_simd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Mirelo {

namespace detail {

template <typename S>
inline S principalArgument(S x) {
    constexpr S kTwoPi = static_cast<S>(6.283185307179586);
    constexpr S kInverseTwoPi = static_cast<S>(0.15915494309189535);
    return x - kTwoPi * std::round(x * kInverseTwoPi);
}

// out[k] = principal value of in[k] for k in [begin, end).
template <typename S>
inline void wrapPhases(S* out, const S* in, int32_t begin, int32_t end) {
    using V = Simd<S>;
    constexpr int32_t kW = V::kWidth;
    const auto twoPi = V::set1(static_cast<S>(6.283185307179586));
    const auto inverse = V::set1(static_cast<S>(0.15915494309189535));
    int32_t k = begin;
    for (; k < end && k % kW != 0; ++k) out[k] = principalArgument(in[k]);
    for (; k + kW <= end; k += kW) {
        const auto x = V::load(in + k);
        V::store(out + k, V::fnmadd(twoPi, V::roundNearest(V::mul(x, inverse)), x));
    }
    for (; k < end; ++k) out[k] = principalArgument(in[k]);
}

} // namespace detail

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::resynthesize() {
    using S = Spectral;
    using V = Simd<S>;
    constexpr int32_t kW = V::kWidth;
    const int32_t half = halfSize;
    const int32_t h = std::min(highestBin, half);
    // The low band is advanced bin by bin, which keeps its bins' phase offsets to each other
    // from the frame it started from. Until the analysis frame is full of a new note those
    // offsets describe a cut-off note (after an abrupt onset they can cancel the fundamental
    // for good), so meanwhile the band is locked to its peaks like the rest of the spectrum.
    const bool lockBand = bandLockFrames > 0;
    const int32_t hi = lockBand ? 0 : std::min(perBinBandHigh, h);
    const int32_t lo = lockBand ? 0 : std::min(perBinBandLow, hi);
    const S* ph = phase.data;
    const S* mag = magnitude.data;
    const S* adv = phaseAdvance.data;
    S* prev = previousPhase.data;
    S* syn = synthesisPhase.data;
    S* tgt = targetPhase.data;
    const S eff = static_cast<S>(effectiveRatio);
    constexpr S kTwoPi = static_cast<S>(6.283185307179586);

    if ((flags & kShifterTransient) || peakCount == 0) {
        // Start over from the analysis phases; the spectrum stays as analysed.
        if (flags & kShifterTransient) bandLockFrames = hopSize > 0 ? fftSize / hopSize : 0;
        std::memcpy(syn, ph, sizeof(S) * h);
        std::fill(syn + h, syn + half, S(0));
        if constexpr (kMonophonic) {
            // The monophonic analysis left the power spectrum there and the detector then used
            // it; a frame that is not replaced by the input gets its analysed spectrum back.
            if (!(flags & kShifterTransient)) {
                S* s = spectralData();
                for (int32_t k = 0; k < h; ++k) {
                    s[2 * k] = mag[k] * std::cos(syn[k]);
                    s[2 * k + 1] = mag[k] * std::sin(syn[k]);
                }
                s[0] = dcValue;
                s[1] = 0;
                if constexpr (!kPacked) s[2 * half] = s[2 * half + 1] = 0;
            }
        }
    } else {
        if (lockBand) --bandLockFrames;
        if constexpr (!kMonophonic) tgt[0] = 0;
        const int32_t* peaks = peakBins.data;
        const int32_t* begins = regionBegins.data;
        const int32_t* above = aboveThreshold.data;
        int32_t j = 0, p = 0;
        while (j < peakCount) {
            int32_t i = j;
            while (i < peakCount && !above[peaks[i]]) ++i;
            int32_t end = h;
            if (i < peakCount) {
                p = peaks[i];
                end = begins[i + 1];
            }
            const int32_t begin = begins[j];
            if (begin < lo || end > hi) {
                // The peak's measured advance over one hop, scaled by the ratio; the region's
                // bins keep their analysed phase offsets to the peak.
                const S d = ph[p] - (adv[p] + prev[p]);
                const S w = d + adv[p] - kTwoPi * std::round(d / kTwoPi);
                if (end > begin) {
                    const S offset = eff * w + (syn[p] - ph[p]);
                    for (int32_t k = begin; k < end; ++k) tgt[k] = offset + ph[k];
                }
            }
            j = i + 1;
        }
        // Low bins advance one by one: the peaks there are too close for locking. Wrapped, so
        // the phases keep their precision in float.
        for (int32_t k = lo; k < hi; ++k) {
            const S w = adv[k] + detail::principalArgument(ph[k] - prev[k] - adv[k]);
            syn[k] = detail::principalArgument(syn[k] + eff * w);
        }
        // Locked bins take their wrapped target phases; from the first whole vector above the
        // band on, wrapping and rebuilding the spectrum share one pass.
        const int32_t fused = std::min(h, (hi + kW - 1) / kW * kW);
        detail::wrapPhases(syn, tgt, 0, lo);
        detail::wrapPhases(syn, tgt, hi, fused);
        S* s = spectralData();
        const auto twoPi = V::set1(kTwoPi);
        const auto inverseTwoPi = V::set1(static_cast<S>(0.15915494309189535));
        int32_t k = 0;
        for (; k + kW <= fused; k += kW) {
            typename V::V sn, cs;
            V::sincos(V::load(syn + k), sn, cs);
            const auto m = V::load(mag + k);
            V::interleave(s + 2 * k, V::mul(m, cs), V::mul(m, sn));
        }
        for (; k + kW <= h; k += kW) {
            const auto x = V::load(tgt + k);
            const auto wrapped = V::fnmadd(twoPi, V::roundNearest(V::mul(x, inverseTwoPi)), x);
            V::store(syn + k, wrapped);
            typename V::V sn, cs;
            V::sincos(wrapped, sn, cs);
            const auto m = V::load(mag + k);
            V::interleave(s + 2 * k, V::mul(m, cs), V::mul(m, sn));
        }
        for (; k < h; ++k) {
            if (k >= fused) syn[k] = detail::principalArgument(tgt[k]);
            s[2 * k] = mag[k] * std::cos(syn[k]);
            s[2 * k + 1] = mag[k] * std::sin(syn[k]);
        }
        s[0] = dcValue;
        s[1] = 0;
        if constexpr (!kPacked) {
            s[2 * half] = 0;
            s[2 * half + 1] = 0;
        }
    }

    std::memcpy(previousMagnitude.data, mag, sizeof(S) * half);
    std::memcpy(prev, ph, sizeof(S) * h);
    std::fill(prev + h, prev + half, S(0));
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::cutAndWindow() {
    const int32_t length = windowLength;
    T* f = frame.data;
    const T* w = scaledSynthesisWindow.data;
    const T* src = f + (fftSize - length);
    for (int32_t i = 0; i < length; ++i) f[i] = w[i] * src[i];
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::resampleFrame() {
    const bool unity = effectiveRatio == 1.0;
    if constexpr (!kMonophonic) {
        // Only while the synthesised frame is as long as the crossfade window (at a unity ratio
        // in "Maximum" it can be twice that).
        if (unity && holdCount >= holdLength && windowLength == baseWindowLength) {
            // A long unshifted stretch: the windowed input itself, delayed like the dry line.
            const int32_t w = baseWindowLength;
            const T* src = ring.data + (fftSize - w);
            const T* window = halfCrossfadeWindow.data;
            T* f = frame.data;
            for (int32_t i = 0; i < w; ++i) f[i] = window[i] * src[i];
            return;
        }
    }
    cutAndWindow();
    if (!unity) {
        frameResampler.process(wetBuffer.data, frame.data);
        std::memcpy(frame.data, wetBuffer.data, sizeof(T) * frameResampler.outCount);
        if constexpr (!kMonophonic) holdCount = 0;
    } else if constexpr (!kMonophonic) {
        holdCount = std::min(holdCount + hopSize, holdLength);
    }
}

} // namespace Mirelo
