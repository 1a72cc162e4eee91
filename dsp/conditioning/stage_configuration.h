#pragma once
// How the processing frame configures its three converter stages from the host rate and the
// "SRC Phase" setting, and sums their latency in seconds. The frame's configuration
// operations call these in order, right after clearing the latency sum.
#include "dsp/conditioning/resampler_stage.h"

#include <cstdint>

namespace Mirelo {

// "SRC Phase" applied value: 0 is minimum phase; an unordered comparison counts as equal.
inline bool srcPhaseIsMinimum(double appliedSrcPhase) {
    return !(appliedSrcPhase < 0.0 || appliedSrcPhase > 0.0);
}

// Host rates from this one up are converted down to a processing rate and back.
inline constexpr int32_t kLowestConvertedRate = 65536;

// Decimation type and factor for an oversampled rate; 0 factor below 65536 Hz.
struct DecimationChoice {
    int32_t type;
    int32_t factor;
};
inline DecimationChoice decimationFor(int32_t oversampledRate) {
    if (oversampledRate < 65536) return {-1, 1};
    if (oversampledRate < 131072) return {kResamplerRate2, 2};
    if (oversampledRate < 262144) return {kResamplerRate4, 4};
    if (oversampledRate < 524288) return {kResamplerRate8, 8};
    return {kResamplerRate16, 16};
}

// Oversampling stage: from the host rate up by the oversampling factor (1 disables it).
// Writes the oversampled rate; adds the stage's delay to latency (seconds, single precision).
template <typename T>
void configureOversamplingStage(CResamplerStage<T>& stage, uint32_t oversampling, int32_t hostRate,
                                bool minimumPhase, int32_t& oversampledRate, float& latency) {
    oversampledRate = hostRate;
    if (hostRate > 262144 && !stage.enabled()) return;
    oversampledRate = static_cast<int32_t>(oversampling) * hostRate;
    float stageLatency = 0.0f;
    switch (oversampling) {
    case 1:
        stage.disable();
        break;
    case 2:
        stage.configure(kResamplerUp2, minimumPhase, stageLatency, hostRate);
        break;
    case 4:
        stage.configure(kResamplerUp4, minimumPhase, stageLatency, hostRate);
        break;
    case 8:
        stage.configure(kResamplerUp8, minimumPhase, stageLatency, hostRate);
        break;
    default:
        return;
    }
    latency += stageLatency / static_cast<float>(oversampledRate);
}

// Decimation stage: from the oversampled rate down to the processing rate (written), or a
// mirror of the oversampling stage below 65536 Hz.
template <typename T>
void configureDecimationStage(CResamplerStage<T>& stage,
                              const CResamplerStage<T>& oversamplingStage, int32_t oversampledRate,
                              int32_t hostRate, bool minimumPhase, int32_t& processingRate,
                              float& latency) {
    const DecimationChoice choice = decimationFor(oversampledRate);
    if (choice.type < 0) {
        processingRate = hostRate;
        latency = 2.0f * latency;
        stage.mirror(oversamplingStage);
        return;
    }
    processingRate = oversampledRate / choice.factor;
    float stageLatency = 0.0f;
    stage.configure(choice.type, minimumPhase, stageLatency, oversampledRate);
    latency += stageLatency / static_cast<float>(oversampledRate);
}

// Output stage: from the processing rate back up to the host rate.
template <typename T>
void configureOutputStage(CResamplerStage<T>& stage, int32_t hostRate, int32_t processingRate,
                          bool minimumPhase, float& latency) {
    const int32_t q = processingRate > 0 ? hostRate / processingRate : 0;
    float stageLatency = 0.0f;
    switch (q) {
    case 1:
        stage.disable();
        break;
    case 2:
        stage.configure(kResamplerRate2, minimumPhase, stageLatency, hostRate);
        break;
    case 4:
        stage.configure(kResamplerRate4, minimumPhase, stageLatency, hostRate);
        break;
    case 8:
        stage.configure(kResamplerRate8, minimumPhase, stageLatency, hostRate);
        break;
    case 16:
        stage.configure(kResamplerRate16, minimumPhase, stageLatency, hostRate);
        break;
    default:
        return;
    }
    latency += stageLatency / static_cast<float>(hostRate);
}

} // namespace Mirelo
