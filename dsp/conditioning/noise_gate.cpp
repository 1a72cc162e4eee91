/*
 * Gates one channel in one of three modes. Attenuate scales the signal by a single detector's
 * opening. Phase-keep peels off a high and then a mid band with one-pole low-passes, scales each
 * band by its own detector, then applies a broadband detector. Crossover sends four lanes through
 * a split filter bank, turns three lanes' levels into openings and recombines the gated bands.
 * setMode and setSampleRate design filters and slopes and setThreshold sets detector offsets;
 * process runs the chosen path and, after tailLength silent samples, settles so that later silent
 * blocks are skipped.
 */
#include "dsp/conditioning/noise_gate.h"

#include <algorithm>

namespace Mirelo {

namespace {

// Section factors 2cos(80), 2cos(60), 2cos(40), 2cos(20) degrees: with the first-order section a
// ninth-order Butterworth pair.
constexpr double kCrossoverQ[4] = {0.3472963553338606, 1.0, 1.5320888862379558, 1.8793852415718166};
// q enters designSecondOrder as 1/Q, so √2 gives Q = 0.707, the Butterworth response of the high
// detector filter.
constexpr double kSqrt2 = 1.414213562373095;

// Gain applied to a band for a detector opening m at depth d.
template <typename T>
inline T bandGain(T m, T d) {
    // An opening of 1 passes the band at full level and an opening of 0 leaves 1 − d; at d = 0.8,
    // m = 0 gives 0.2 and m = 0.5 gives 0.6.
    return (1 - d) + d * m;
}

} // namespace

template <typename T>
void CNoiseGate<T>::designBandSplit(T rate) {
    // The splits are low-passes: processBandSplit keeps each low part and gates only the remainder
    // above the corner.
    const auto high = designFirstOrder(FirstOrderKind::kLowPass, kHighSplitFrequency, rate);
    for (auto& s : highSplits) s.set(high);
    const auto mid = designFirstOrder(FirstOrderKind::kLowPass, kLowSplitFrequency, rate);
    for (auto& s : midSplits) s.set(mid);
    // Detectors get high-passed signal, so each reacts to the band it gates; only the first high
    // detector filter is designed and run.
    midDetectorFilter.set(designFirstOrder(FirstOrderKind::kHighPass, kLowSplitFrequency, rate));
    highDetectorFilters[0].set(designSecondOrder(true, kHighSplitFrequency, rate, T(kSqrt2)));
}

template <typename T>
void CNoiseGate<T>::designCrossover(T rate) {
    const auto lp = designFirstOrder(FirstOrderKind::kLowPass, kCrossoverFrequency, rate);
    const auto hp = designFirstOrder(FirstOrderKind::kHighPass, kCrossoverFrequency, rate);
    // Lanes 0 and 1 take the low-pass and lane 2 the high-pass at the crossover; lane 3 is never
    // set.
    crossoverSplit.setLane(0, lp);
    crossoverSplit.setLane(1, lp);
    crossoverSplit.setLane(2, hp);
    for (int k = 0; k < 4; ++k) {
        const T q = static_cast<T>(kCrossoverQ[k]);
        const auto lp2 = designSecondOrder(false, kCrossoverFrequency, rate, q);
        crossoverSections[k].setLane(0, lp2);
        crossoverSections[k].setLane(1, lp2);
        crossoverSections[k].setLane(2, designSecondOrder(true, kCrossoverFrequency, rate, q));
    }
    const auto lowLp = designFirstOrder(FirstOrderKind::kLowPass, kLowSplitFrequency, rate);
    const auto lowHp = designFirstOrder(FirstOrderKind::kHighPass, kLowSplitFrequency, rate);
    // At the low split, lane 0 is low-passed, lane 1 high-passed and lane 2 all-passed at the same
    // corner.
    lowSplitA.setLane(0, lowLp);
    lowSplitA.setLane(1, lowHp);
    lowSplitA.setLane(2, designFirstOrder(FirstOrderKind::kAllPass, kLowSplitFrequency, rate));
    lowSplitB.setLane(0, lowLp);
    lowSplitB.setLane(1, lowHp);
    // The gate keeps filtering for 6 ms of silence before it settles, which is 288 samples at
    // 48000 Hz.
    tailLength = static_cast<int32_t>(rate * T(0.006));
    silentCount = 0;
}

template <typename T>
void CNoiseGate<T>::setSampleRate(T rate) {
    if (mode == kGateCrossover) {
        designCrossover(rate);
    } else if (mode == kGatePhaseKeep) {
        designBandSplit(rate);
        tailLength = static_cast<int32_t>(rate * T(0.003));
        silentCount = 0;
    } else {
        tailLength = 0;
        silentCount = 0;
    }
    // One-pole smoothing factor: rate/detectorFrequency = 99 gives 0.0101; lane 3 of bandDetectors
    // keeps its zero smoothing.
    const T smoothing = T(1.01) / (rate / detectorFrequency + 1);
    for (auto& d : detectors) d.smoothing = smoothing;
    for (int i = 0; i < 3; ++i) bandDetectors.smoothing[i] = smoothing;
    depth.setLength(0, rampLengthSamples(rate, static_cast<double>(depthRampTime)));
    // Clears the filters only if the gate was not already settled.
    settle();
}

template <typename T>
void CNoiseGate<T>::setMode(int32_t newMode, T rate) {
    mode = newMode;
    // Attenuate uses only detector 0, so only its slope changes.
    if (newMode == kGateAttenuate) {
        detectors[0].setSlope(T(1600));
    } else if (newMode == kGatePhaseKeep) {
        detectors[0].setSlope(T(20000));
        detectors[1].setSlope(T(9000));
        detectors[2].setSlope(T(20000));
        designBandSplit(rate);
        tailLength = static_cast<int32_t>(rate * T(0.003));
        silentCount = 0;
    } else if (newMode == kGateCrossover) {
        for (auto& d : detectors) d.setSlope(T(3000));
        for (int i = 0; i < 3; ++i) {
            bandDetectors.slope[i] = T(3000);
            bandDetectors.thresholdSlope[i] = T(3000);
        }
        designCrossover(rate);
    }
    // Any valid mode enables the gate and starts with cleared filters.
    enabled = true;
    clearFilterState();
}

template <typename T>
void CNoiseGate<T>::applyGateType(double optionValue, T rate) {
    // A negative mode from the option turns the gate off.
    const int32_t newMode = gateModeForOption(optionValue);
    if (newMode < 0) {
        disable();
        return;
    }
    setMode(newMode, rate);
}

template <typename T>
void CNoiseGate<T>::setThreshold(T levelDb) {
    // dB to linear amplitude: −60 dB gives 0.001. The detector then sees slope·|v| −
    // slope·threshold, which is positive only above the threshold.
    const T t = std::pow(T(10), levelDb * T(0.05));
    detectors[0].setThreshold(t);
    detectors[1].setThreshold(t);
    // Outside crossover mode, detector 2 follows the same threshold and the band offsets stay as
    // they are.
    if (mode != kGateCrossover) {
        detectors[2].setThreshold(t);
        return;
    }
    // The high band opens 20 dB above the others.
    bandDetectors.offset[0] = -t * bandDetectors.thresholdSlope[0];
    bandDetectors.offset[1] = -t * bandDetectors.thresholdSlope[1];
    bandDetectors.offset[2] = -10 * t * bandDetectors.thresholdSlope[2];
}

template <typename T>
void CNoiseGate<T>::settle() {
    // Repeated calls do nothing, so the filters are cleared once for each settling.
    if (settled) return;
    settled = true;
    silentCount = 0;
    clearFilterState();
}

// Both filter sets are cleared whatever the mode, so that no stale tail of either comes out
// when signal returns.
template <typename T>
void CNoiseGate<T>::clearFilterState() {
    for (auto& s : highSplits) s.state = 0;
    for (auto& s : midSplits) s.state = 0;
    midDetectorFilter.state = 0;
    for (auto& s : highDetectorFilters) s.s1 = s.s2 = 0;
    crossoverSplit.clear();
    lowSplitA.clear();
    lowSplitB.clear();
    for (auto& s : crossoverSections) s.clear();
}

template <typename T>
bool CNoiseGate<T>::filterStateFinite() const {
    // A NaN or infinity anywhere makes the sum non-finite, so one test covers every value.
    T sum = midDetectorFilter.state;
    for (const auto& s : highSplits) sum += s.state;
    for (const auto& s : midSplits) sum += s.state;
    sum += highDetectorFilters[0].s1 + highDetectorFilters[0].s2;
    for (int i = 0; i < 4; ++i) {
        sum += crossoverSplit.state[i] + lowSplitA.state[i] + lowSplitB.state[i];
        for (const auto& s : crossoverSections) sum += s.s1[i] + s.s2[i];
    }
    for (const auto& d : detectors) sum += d.gain;
    for (int i = 0; i < 4; ++i) sum += bandDetectors.gain[i];
    return std::isfinite(sum);
}

template <typename T>
void CNoiseGate<T>::updateBandGains(const T (&bands)[4], T (&openings)[4]) {
    for (int i = 0; i < 4; ++i) {
        // Lane 3 has slope, offset and smoothing 0, so its gain never changes.
        const T e = bandDetectors.slope[i] * std::fabs(bands[i]) + bandDetectors.offset[i];
        bandDetectors.gain[i] =
            gateDetectorStep(bandDetectors.gain[i], e, bandDetectors.smoothing[i]);
        openings[i] = std::min(bandDetectors.gain[i], T(1));
    }
}

template <typename T>
void CNoiseGate<T>::processAttenuate(T* block, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // The depth ramp advances once per sample.
        depth.step();
        const T d = depth.current[0];
        const T x = block[i];
        block[i] = bandGain(detectors[0].run(x), d) * x;
    }
}

template <typename T>
void CNoiseGate<T>::processBandSplit(T* block, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        depth.step();
        const T d = depth.current[0];
        const T x = block[i];
        // Detector 2 hears the high-passed input, and g2 scales only what lies above each high
        // split's low-pass.
        const T g2 = bandGain(detectors[2].run(highDetectorFilters[0].run(x)), d);
        T y = x;
        for (auto& s : highSplits) {
            const T l = s.run(y);
            // The low part passes and the remainder is scaled by g2, so g2 = 1 returns y
            // unchanged.
            y = l + g2 * (y - l);
        }
        // The mid band is judged on the y already gated in the high band.
        const T g1 = bandGain(detectors[1].run(midDetectorFilter.run(y)), d);
        for (auto& s : midSplits) {
            const T l = s.run(y);
            y = l + g1 * (y - l);
        }
        // A broadband detector finally scales the whole result.
        block[i] = bandGain(detectors[0].run(y), d) * y;
    }
}

template <typename T>
void CNoiseGate<T>::processCrossover(T* block, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        depth.step();
        const T d = depth.current[0];
        const T x = block[i];
        T v[4] = {x, x, x, x};
        crossoverSplit.run(v);
        lowSplitA.run(v);
        lowSplitB.run(v);
        for (auto& s : crossoverSections) s.run(v);
        T m[4];
        updateBandGains(v, m);
        // A lower band is never attenuated more than a higher one.
        const T m0 = std::max(m[0], std::max(m[1], m[2]));
        const T m1 = std::max(m[1], m[2]);
        const T g0 = bandGain(m0, d), g1 = bandGain(m1, d), g2 = bandGain(m[2], d);
        block[i] = (g0 * v[0] - g1 * v[1]) + g2 * v[2];
    }
}

template <typename T>
bool CNoiseGate<T>::process(T* block, int32_t count, bool inputSilent) {
    // A disabled gate passes the audio and returns the caller's silence flag.
    if (!enabled) {
        settle();
        return inputSilent;
    }
    // Settled and silent: the block is left as it is, and true tells the caller it stays silent.
    if (inputSilent && settled) return true;
    if (count > 0 && block) {
        switch (mode) {
        case kGateAttenuate:
            processAttenuate(block, count);
            break;
        case kGatePhaseKeep:
            processBandSplit(block, count);
            break;
        case kGateCrossover:
            processCrossover(block, count);
            break;
        default:
            break;
        }
        // A NaN or infinity would otherwise stay in the recursive state for good.
        if (!filterStateFinite()) {
            clearFilterState();
            // Detector gains are cleared with the filters, since they are part of the sum tested.
            for (auto& d : detectors) d.gain = 0;
            for (auto& g : bandDetectors.gain) g = 0;
        }
    }
    // Signal starts a new tail count.
    if (!inputSilent) {
        settled = false;
        silentCount = 0;
        return false;
    }
    // A negative count adds nothing.
    silentCount += std::max(count, int32_t{0});
    // With tailLength 288 and silent blocks of 128, the third block reaches 384 and settles but
    // still returns false, since it carried tail; from the fourth block on, silent calls return
    // true.
    if (silentCount >= tailLength) {
        settled = true;
        // A running depth ramp is brought to its end.
        if (depth.isActive()) depth.finish(0);
        clearFilterState();
    }
    return false;
}

template class CNoiseGate<float>;
template class CNoiseGate<double>;

} // namespace Mirelo
