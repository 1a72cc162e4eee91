#pragma once
// Construction, buffers, reset and the rate set-up of the processing frame.
// Included only by dsp_frame.cpp, which instantiates the frame for float and double.
#include "dsp/conditioning/stage_configuration.h"
#include "dsp/frame/dsp_frame.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Mirelo {

namespace frame_detail {
// Settings of both engines: base frequency, filter quality, filter gain (dB), flux fraction,
// synthesis gain.
inline constexpr double kEngineBaseFrequency = 600.0;
inline constexpr double kEngineFilterQuality = 0.1;
inline constexpr double kEngineFilterGainDb = 25.0;
inline constexpr double kEngineFluxFraction = 0.5;
inline constexpr double kEngineSynthesisGain = 1.0;

template <typename Stage, typename = void>
struct HasRelease : std::false_type {};
template <typename Stage>
struct HasRelease<Stage, std::void_t<decltype(std::declval<Stage&>().release())>> : std::true_type {
};

// Frees a stage's block buffers, keeping its kernel.
template <typename Stage>
void releaseStage(Stage& stage) {
    if constexpr (HasRelease<Stage>::value)
        stage.release();
    else
        stage.fir.overlap.release();
}
} // namespace frame_detail

template <typename T>
CDSP<T>::CDSP(const double* paramValues, const double* settingValues, FxConfig fxConfig)
    : params(paramValues),
      settings(settingValues), stages{CResamplerStage<T>(true), CResamplerStage<T>(false),
                                      CResamplerStage<T>(true)},
      fx(&rates[kRateHost].rate, &rates[kRateOversampled].rate, &rates[kRateProcessing].rate,
         std::move(fxConfig)),
      pitchShifter(T(frame_detail::kEngineBaseFrequency), T(frame_detail::kEngineFilterQuality),
                   T(frame_detail::kEngineFilterGainDb), frame_detail::kEngineFluxFraction,
                   T(frame_detail::kEngineSynthesisGain)),
      harmonizer(T(frame_detail::kEngineBaseFrequency), T(frame_detail::kEngineFilterQuality),
                 T(frame_detail::kEngineFilterGainDb), frame_detail::kEngineFluxFraction,
                 T(frame_detail::kEngineSynthesisGain)) {
    // The fade gain stays 0 until the first reset, which the processor runs before any block.
    // The harmonizer's tonic: key 0 at the reference pitch; its period needs a sample rate.
    harmonizer.updateTonic();
}

template <typename T>
CDSP<T>::~CDSP() = default;

template <typename T>
int32_t CDSP<T>::engineLatency() const {
    if (pitchShifter.flags & kShifterEnabled) return pitchShifter.latency;
    if (harmonizer.flags & kShifterEnabled) return harmonizer.latency;
    return 0;
}

template <typename T>
void CDSP<T>::allocate(uint64_t maxBlock) {
    const uint64_t workSize = maxBlock * oversampling;
    if (workSize == 0) {
        workBuffer.release();
    } else if (workBuffer.size() != workSize) {
        workBuffer.resize(workSize);
    }
    workBufferSize = workBuffer.size();
    for (auto& stage : stages) stage.allocate(maxBlock);
    pitchShifter.allocate(maxBlock);
    harmonizer.allocate(maxBlock);
    blockCapacity_ = maxBlock;
}

template <typename T>
void CDSP<T>::release() {
    blockCapacity_ = 0;
    workBuffer.release();
    workBufferSize = 0;
    for (auto& stage : stages) frame_detail::releaseStage(stage);
    pitchShifter.release();
    harmonizer.release();
}

template <typename T>
void CDSP<T>::reset() {
    optionFade.jumpTo(0, T(1));
    optionFadeState &= ~(kFadeRequested | kFadeOut | kFadeSilent);
    flush();
}

template <typename T>
void CDSP<T>::setSampleRate(uint32_t rate) {
    // The processor passes only supported rates; a rate no sizes can be derived from is ignored.
    if (rate == 0 || rate > static_cast<uint32_t>(INT32_MAX)) return;
    const int32_t r = static_cast<int32_t>(rate);
    if (rates[kRateHost].rate == r) return;
    rates[kRateHost].rate = r;
    if (!(flags & kDspPrepared)) {
        refreshAllParameters();
        if (rates[kRateOversampled].rate == -1) rates[kRateOversampled].rate = r;
        if (rates[kRateProcessing].rate == -1) rates[kRateProcessing].rate = r;
    }
    flags |= kDspPrepared;
    updateSampleRateDependents(kRateHost);
    latency = 0.0f;
    configureOversamplingStage();
    configureDecimationStage();
    configureOutputStage();
    if (rates[kRateOversampled].appliedRate != rates[kRateOversampled].rate)
        updateSampleRateDependents(kRateOversampled);
    if (rates[kRateProcessing].appliedRate != rates[kRateProcessing].rate)
        updateSampleRateDependents(kRateProcessing);
}

template <typename T>
void CDSP<T>::updateSampleRateDependents(uint32_t index) {
    if (index > kRateProcessing) return;
    RateState& state = rates[index];
    if (state.appliedRate == state.rate) return;
    if (index == kRateHost) {
        const T r = static_cast<T>(state.rate);
        const int32_t shortRamp = rampLengthSamples<T>(r, kShortRampSeconds);
        levels.setLength(0, shortRamp);
        levels.setLength(1, shortRamp);
        gate.setSampleRate(r);
        pitchShifter.setSampleRate(r);
        harmonizer.setSampleRate(r);
        harmonizer.updateTonic();
        optionFade.setLength(0, rampLengthSamples<T>(r, kFadeRampSeconds));
    }
    state.appliedRate = state.rate;
}

// "Minimum Phase" unless the applied value is plainly non-zero (NaN counts as zero).
template <typename T>
bool CDSP<T>::srcMinimumPhase() const {
    return srcPhaseIsMinimum(options[kOptionSrcPhase].applied);
}

// The three stage configurations run together, in this order, right after the latency sum was
// cleared; each adds its stage's delay.
template <typename T>
void CDSP<T>::configureOversamplingStage() {
    Mirelo::configureOversamplingStage(stages[kStageOversampling], oversampling,
                                       rates[kRateHost].rate, srcMinimumPhase(),
                                       rates[kRateOversampled].rate, latency);
}

template <typename T>
void CDSP<T>::configureDecimationStage() {
    Mirelo::configureDecimationStage(stages[kStageDecimation], stages[kStageOversampling],
                                     rates[kRateOversampled].rate, rates[kRateHost].rate,
                                     srcMinimumPhase(), rates[kRateProcessing].rate, latency);
}

template <typename T>
void CDSP<T>::configureOutputStage() {
    Mirelo::configureOutputStage(stages[kStageOutput], rates[kRateHost].rate,
                                 rates[kRateProcessing].rate, srcMinimumPhase(), latency);
}

} // namespace Mirelo
