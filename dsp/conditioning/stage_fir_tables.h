#pragma once
// Precomputed FIR kernels of the converter stages: one per resampler type and phase, as taps
// and as the packed DFT of the taps zero-padded to twice the kernel block.
#include "dsp/conditioning/resampler_type.h"
#include "dsp/core/build_config.h"

#include <cstdint>

namespace Mirelo {

struct StageFirKernel {
    uint32_t block;             // B; the kernel has B - 1 taps, the stored last tap is 0
    const double* spectrum;     // 2B values: H(0), H(B), then Re H(k), Im H(k) for k = 1 .. B-1
    const float* spectrumFloat; // the same, rounded to float
    const double* taps;         // B values
    const float* tapsFloat;     // the same, rounded to float
};

enum StageFirPhase : int32_t { kPhaseLinear = 0, kPhaseMinimum = 1 };

// Indexed by ResamplerType, then StageFirPhase.
extern const StageFirKernel kStageFirTables[kResamplerTypeCount][2];

inline const StageFirKernel& stageFirKernel(int32_t type, bool minimumPhase) {
    return kStageFirTables[type][minimumPhase ? kPhaseMinimum : kPhaseLinear];
}

// A kernel's taps and packed spectrum in a given precision.
template <typename T>
const T* stageTaps(const StageFirKernel& k);
template <>
inline const float* stageTaps<float>(const StageFirKernel& k) {
    return k.tapsFloat;
}
template <>
inline const double* stageTaps<double>(const StageFirKernel& k) {
    return k.taps;
}
template <typename T>
const T* stageSpectrum(const StageFirKernel& k);
template <>
inline const float* stageSpectrum<float>(const StageFirKernel& k) {
    return k.spectrumFloat;
}
template <>
inline const double* stageSpectrum<double>(const StageFirKernel& k) {
    return k.spectrum;
}

// Longest chunk filtered by a direct form, per kernel block (64, 128, 256, 512): above it the
// FFT form is cheaper. [build][precision: 0 double, 1 float][block].
inline constexpr int32_t kDirectFormThresholds[2][2][4] = {
    {{43, 37, 40, 87}, {50, 37, 80, 90}}, // AVX2
    // SSE4.1, and the arm64 code: no arm64 machine to measure on, so it takes the row of the
    // closest measured build (same vector width, packed FFT, float spectra).
    {{34, 39, 37, 43}, {34, 68, 80, 76}},
};

template <typename T>
inline int32_t directFormThreshold(uint64_t block) {
    int index;
    switch (block) {
    case 64:
        index = 0;
        break;
    case 128:
        index = 1;
        break;
    case 256:
        index = 2;
        break;
    case 512:
        index = 3;
        break;
    default:
        return 0;
    }
    constexpr int build = kPackedFftBuild ? 1 : 0;
    constexpr int precision = sizeof(T) == sizeof(float) ? 1 : 0;
    return kDirectFormThresholds[build][precision][index];
}

} // namespace Mirelo
