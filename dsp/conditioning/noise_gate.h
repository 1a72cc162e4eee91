#pragma once
// Noise gate at the head of the block chain: broadband, band-split or three-band crossover,
// with a ramped depth and a silent tail after which the chain may skip it.
#include "dsp/conditioning/gate_sections.h"
#include "dsp/core/linear_ramp.h"

#include <cmath>
#include <cstdint>

namespace Mirelo {

enum NoiseGateMode : int32_t {
    kGateAttenuate = 0, // broadband gain
    kGatePhaseKeep = 1, // band-split gate; a fully open band passes unfiltered
    kGateCrossover = 2, // three bands split at 500 Hz and 1450 Hz, summing to an all-pass
};

// Gate mode for a "Gate Type" option value; -1 disables the gate.
inline int32_t gateModeForOption(double optionValue) {
    if (optionValue == 1.0) return kGatePhaseKeep;
    if (optionValue == 2.0) return kGateCrossover;
    if (optionValue == 3.0) return kGateAttenuate;
    return -1;
}

template <typename T>
class CNoiseGate {
public:
    static constexpr T kCrossoverFrequency = T(1450);
    static constexpr T kLowSplitFrequency = T(500);
    static constexpr T kHighSplitFrequency = T(2000);

    T detectorFrequency = T(96);
    T depthRampTime = T(0.002);
    bool enabled = false;
    int32_t mode = kGateAttenuate;
    CLinearRamp<T, 1> depth;
    GateDetector<T> detectors[3];
    GateBandDetectors<T> bandDetectors;
    OnePoleSection<T> highSplits[8];
    OnePoleSection<T> midSplits[2];
    OnePoleSection<T> midDetectorFilter;
    BiquadSection<T> highDetectorFilters[8];
    OnePoleSection4<T> crossoverSplit;
    OnePoleSection4<T> lowSplitA;
    OnePoleSection4<T> lowSplitB;
    BiquadSection4<T> crossoverSections[4];
    bool settled = true;
    int32_t tailLength = 0;
    int32_t silentCount = 0;

    CNoiseGate() { lowSplitB.b0[2] = 1; }

    // Rate-dependent set-up of the current mode (host rate).
    void setSampleRate(T rate);
    // Switches mode (kGateAttenuate, kGatePhaseKeep, kGateCrossover) and enables the gate.
    void setMode(int32_t newMode, T rate);
    // Applies a "Gate Type" option value: 1, 2, 3 select a mode, anything else disables the
    // gate and leaves mode, filters and state alone.
    void applyGateType(double optionValue, T rate);
    void disable() { enabled = false; }
    // Thresholds for the current mode, level in dB.
    void setThreshold(T levelDb);
    // Gates count samples in place; returns whether the output may be treated as silent.
    bool process(T* block, int32_t count, bool inputSilent);
    void settle();
    void clearFilterState();

    void designBandSplit(T rate);
    void designCrossover(T rate);
    void processAttenuate(T* block, int32_t count);
    void processBandSplit(T* block, int32_t count);
    void processCrossover(T* block, int32_t count);
    // One detector step on the four band samples; writes the four openings.
    void updateBandGains(const T (&bands)[4], T (&openings)[4]);

private:
    bool filterStateFinite() const;
};

extern template class CNoiseGate<float>;
extern template class CNoiseGate<double>;

} // namespace Mirelo
