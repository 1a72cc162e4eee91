#pragma once
// CPitchShifter: block processing. Frames are cut every hop, shifted and overlap-added; the
// wet signal then passes the two peaking filters and is mixed with the input delayed by the
// engine's latency. Included by pitch_shifter.h only.
#include "dsp/engine/engine_simd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Mirelo {

namespace detail {

// Copies samples, replacing anything not finite with 0 so one bad sample cannot poison the
// phase state for good.
template <typename T>
inline void copyFinite(T* out, const T* in, int32_t n) {
    using V = Simd<T>;
    constexpr int32_t kW = V::kWidth;
    int32_t i = 0;
    for (; i + kW <= n; i += kW) V::storeu(out + i, V::finiteOrZero(V::loadu(in + i)));
    for (; i < n; ++i) out[i] = std::isfinite(in[i]) ? in[i] : T(0);
}

} // namespace detail

template <typename T, DetectPitchType D, ConvType C>
bool CPitchShifter<T, D, C>::process(T* block, int32_t count, bool inputSilent) {
    if (!(flags & kShifterEnabled)) {
        if (!settled) {
            settled = true;
            silentCount = 0;
            reset();
        }
        return inputSilent;
    }
    if (inputSilent && settled) return true;
    // Not set up or not activated: nothing to work with, so the block passes untouched.
    if (!isReady() || (!block && count > 0)) return inputSilent;
    if (count < 0) count = 0;

    if (!inputSilent) {
        // Frames keep being cut from the ring until its last sound has left it, and each
        // frame's output then still sits in the accumulator.
        tailLength = frameSize + std::max(synthesisLength + outputOffset, accumulatorPending);
        settled = false;
        silentCount = 0;
    }
    // A host block above the size given at activation is taken in pieces that fit the buffers.
    const int32_t span = dryBuffer.count;
    for (int32_t done = 0; done < count;) {
        const int32_t n = std::min(count - done, span);
        processSpan(block + done, n);
        done += n;
    }

    if (!inputSilent) return false;
    silentCount = count > INT32_MAX - silentCount ? INT32_MAX : silentCount + count;
    if (silentCount >= tailLength) {
        settled = true;
        reset();
    }
    return false;
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::processSpan(T* block, int32_t count) {
    const int32_t n = fftSize, hop = hopSize, w = baseWindowLength;
    T* r = ring.data;
    T* acc = accumulator.data;
    T* dry = dryBuffer.data;
    for (int32_t p = 0; p < count;) {
        const int32_t c = std::min(count - p, hop);
        detail::copyFinite(r + (n - hop + ringFill), block + p, c);
        // Each input sample reappears in the dry line exactly w samples later.
        std::memcpy(dry + p, r + (n - w - outputOffset), sizeof(T) * c);
        if (ringFill + c < hop) {
            ringFill += c;
        } else {
            const int32_t fillBefore = ringFill;
            ringFill = c - (hop - fillBefore);
            processFrame(fillBefore);
        }
        mixChunk(block + p, dry + p, c);

        const int32_t used =
            std::min(std::max(accumulatorLength, accumulatorPending), accumulator.count);
        std::memmove(acc, acc + c, sizeof(T) * (used - c));
        std::memset(static_cast<void*>(acc + (used - c)), 0, sizeof(T) * c);
        accumulatorPending = std::max(accumulatorLength, used - c);
        outputOffset = hop - ringFill;
        p += c;
    }
    filterAndDry(block, count);
}

template <typename T, DetectPitchType D, ConvType C>
bool CPitchShifter<T, D, C>::isTransient() {
    const T r = attackRatio;
    if (r <= 1) return r == static_cast<T>(-1); // sound after a reset or true silence
    using S = Spectral;
    using V = Simd<S>;
    constexpr int32_t kW = V::kWidth;
    const bool large = (flags & (kShifterLargeFrame | kShifterDenseHop)) != 0;
    const int32_t bins = std::min(large ? 2048 : 1024, halfSize);
    const S* mag = magnitude.data;
    const S* prev = previousMagnitude.data;
    // Bins that grew count with their growth factor; 0 over 0 does not count, x over 0 does.
    const auto one = V::set1(S(1));
    auto sum = V::zero();
    int32_t k = 0;
    for (; k + kW <= bins; k += kW) {
        const auto q = V::div(V::load(mag + k), V::load(prev + k));
        sum = V::add(sum, V::selectGe(q, one, q));
    }
    S flux = V::sum(sum);
    for (; k < bins; ++k) {
        const S q = mag[k] / prev[k];
        if (q >= 1) flux += q;
    }
    return static_cast<double>(flux) >= fluxThreshold && r >= attackThreshold;
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::processFrame(int32_t fillBefore) {
    using V = Simd<T>;
    constexpr int32_t kW = V::kWidth;
    const int32_t n = fftSize, hop = hopSize;
    T* f = frame.data;
    T* r = ring.data;
    const T* window = analysisWindow.data;

    // Window the frame and sum its level; the otfft back end of a float engine takes the
    // windowed frame widened to double straight away.
    auto levelSum = V::zero();
    int32_t i = 0;
    if constexpr (!kPacked && std::is_same_v<T, float>) {
        double* wide = targetPhase.data;
        for (; i + kW <= n; i += kW) {
            const auto x = V::mul(V::load(r + i), V::load(window + i));
            levelSum = V::add(levelSum, V::abs(x));
            V::widen(wide + i, x);
        }
        T level = V::sum(levelSum);
        for (; i < n; ++i) {
            const T x = r[i] * window[i];
            wide[i] = static_cast<double>(x);
            level += std::fabs(x);
        }
        updateLevel(level);
        fft.forward(wide, spectrum);
    } else {
        for (; i + kW <= n; i += kW) {
            const auto x = V::mul(V::load(r + i), V::load(window + i));
            V::store(f + i, x);
            levelSum = V::add(levelSum, V::abs(x));
        }
        T level = V::sum(levelSum);
        for (; i < n; ++i) {
            f[i] = r[i] * window[i];
            level += std::fabs(f[i]);
        }
        updateLevel(level);
        if constexpr (kPacked)
            fft.forward(f);
        else
            fft.forward(f, spectrum);
    }
    analyzeSpectrum();
    findPeaks();
    if (isTransient())
        flags |= kShifterTransient;
    else
        flags &= ~uint64_t{kShifterTransient};
    if constexpr (kMonophonic) {
        detectPitch();
        shiftTarget();
    }
    resynthesize();
    if (flags & kShifterShiftUp) {
        Spectral* s = spectralData();
        std::fill(s + 2 * highestBin, s + n, Spectral(0));
    }
    // Only the last L samples of the frame are used from here on.
    const int32_t first = n - windowLength;
    if constexpr (kPacked) {
        fft.inverse(f);
    } else if constexpr (std::is_same_v<T, double>) {
        fft.inverse(spectrum, f);
    } else {
        double* wide = targetPhase.data;
        fft.inverse(spectrum, wide);
        for (int32_t k = first; k < n; ++k) f[k] = static_cast<T>(wide[k]);
    }
    if (flags & kShifterTransient) {
        // An attack goes out as it came in, so it is not smeared by the phase vocoder.
        const T gain = inverseGain();
        for (int32_t k = first; k < n; ++k) f[k] = r[k] * gain;
    }
    resampleFrame();

    const int32_t length = synthesisLength;
    T* out = accumulator.data + outputOffset;
    for (int32_t k = 0; k < length; ++k) out[k] += f[k];
    accumulatorPending = std::max(accumulatorPending, outputOffset + length);

    std::memmove(r, r + hop, sizeof(T) * (n - hop + ringFill));
    (void)fillBefore;
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::updateLevel(T level) {
    const T smoothed = smoothedLevel;
    if (smoothed != 0)
        attackRatio = level / smoothed;
    else
        attackRatio = level != 0 ? T(-1) : T(0);
    smoothedLevel = smoothed + static_cast<T>(0.3) * (level - smoothed);
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::mixChunk(T* out, T* dry, int32_t count) {
    const T* acc = accumulator.data;
    auto wetGain = [](T x) { return std::min(x + x, T(1)); };
    auto dryGain = [](T x) { return std::min(T(2) - (x + x), T(1)); };
    if (mix.isActive()) {
        for (int32_t i = 0; i < count; ++i) {
            mix.step();
            const T x = mix.current[0];
            out[i] = wetGain(x) * acc[i];
            dry[i] *= dryGain(x);
        }
    } else {
        const T wet = wetGain(mix.current[0]), direct = dryGain(mix.current[0]);
        for (int32_t i = 0; i < count; ++i) {
            out[i] = wet * acc[i];
            dry[i] *= direct;
        }
    }
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::filterAndDry(T* block, int32_t count) {
    // The blow-up guard compares the filter states with the recent peak of the wet signal.
    // The peak is held and decays over about 50 ms rather than being this block's alone: in
    // small blocks near a zero crossing the healthy states would otherwise trip it.
    T peak = guardPeak;
    for (int32_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(block[i]));
    const T guard = 2 * peak;
    guardPeak = peak * std::exp(-static_cast<T>(count) * guardDecay);
    T* wet = wetBuffer.data;
    bool blown = false;
    for (int32_t i = 0; i < count; ++i) {
        wet[i] = boostFilter.processSample(cutFilter.processSample(block[i]));
        if (std::fabs(cutFilter.s1) > guard || std::fabs(boostFilter.s1) > guard) {
            blown = true;
            break;
        }
    }
    if (blown) {
        cutFilter.reset();
        boostFilter.reset();
        guardPeak = 0;
    } else {
        std::memcpy(block, wet, sizeof(T) * count);
    }
    const T* dry = dryBuffer.data;
    for (int32_t i = 0; i < count; ++i) block[i] += dry[i];
}

} // namespace Mirelo
