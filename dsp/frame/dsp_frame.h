#pragma once
// The processing frame: everything that turns the mono work signal into the processed signal.
// It holds the noise gate, both pitch engines, the effect hooks and the three converter
// stages by value, routes parameter values into them, parks switch-like options until a
// silent point between two 10 ms fades, and runs the block chain
//   gate -> "Vizav Eruzov" engine -> "Harmonizer" -> hooks and converter stages
// in place on one block, passing a silence flag along.
#include "dsp/conditioning/noise_gate.h"
#include "dsp/conditioning/resampler_stage.h"
#include "dsp/core/aligned_buffer.h"
#include "dsp/core/linear_ramp.h"
#include "dsp/engine/pitch_shifter.h"
#include "dsp/frame/effect_hooks.h"
#include "dsp/frame/option_slot.h"
#include "dsp/harmony/harmonizer.h"
#include "model/parameters.h"

#include <cstdint>

namespace Mirelo {

// CDSP::flags
inline constexpr uint64_t kDspPrepared = 1u << 0;       // a sample rate has been set
inline constexpr uint64_t kDspOptionsPending = 1u << 1; // options (and held-back params) wait
inline constexpr uint64_t kDspRouteMark = 1u << 2;      // set by route 4, cleared by option pass
inline constexpr uint64_t kDspLatencyChanged = 1u << 3; // the reported latency has changed

// CDSP::optionFadeState
inline constexpr uint64_t kFadeRequested = 1u << 0;
inline constexpr uint64_t kFadeOut = 1u << 1;
inline constexpr uint64_t kFadeSilent = 1u << 2;

// Routes that no parameter record uses but that the routing still knows.
inline constexpr int32_t kRouteEngineMarked = 3;  // applied, then marks options pending
inline constexpr int32_t kRouteEngineFlagged = 4; // applied, then sets kDspRouteMark

// Rate slots of CDSP::rates.
enum RateIndex : uint32_t { kRateHost = 0, kRateOversampled = 1, kRateProcessing = 2 };

// Stage slots of CDSP::stages.
enum StageIndex : int32_t { kStageOversampling = 0, kStageDecimation = 1, kStageOutput = 2 };

template <typename T>
class CDSP {
public:
    using PitchShifterEngine = CPitchShifter<T, kDetectPitchPolyphonic>;
    using HarmonizerEngine = CHarmonizer<T>;

    // params: the processor's plain values, entry 0; settings: entry 43 of the same array.
    CDSP(const double* params, const double* settings, FxConfig fxConfig = {});
    virtual ~CDSP();

    CDSP(const CDSP&) = delete;
    CDSP& operator=(const CDSP&) = delete;

    // ---- Set-up and activation (host main thread, processing off) ----

    // Host sample rate (already checked). The first call applies every parameter.
    void setSampleRate(uint32_t rate);
    void updateSampleRateDependents(uint32_t index);
    // Block buffers for blocks of up to maxBlock samples.
    void allocate(uint64_t maxBlock);
    // Frees what allocate() made: work buffer, stage buffers, engine block buffers.
    void release();
    // Fade gain to 1 at rest, every element of the chain settled.
    void reset();

    // ---- Parameters (audio thread; also called outside processing) ----

    // Hands over parameter i (1..49) whose plain value is already stored.
    void setParameter(uint32_t index);
    void refreshAllParameters();
    // Applies the option slots; true when the bypass changed.
    bool applyPendingOptions();
    void applyParameter(int32_t index);
    void applyEffectType();
    void applyProcessingMode();
    void resyncProcessingMode();
    void applyHarmonyScale();
    void applyCustomScale();
    void applyGateMode();

    // ---- Converter stages ----
    void configureOversamplingStage();
    void configureDecimationStage();
    void configureOutputStage();

    // ---- Blocks (audio thread) ----

    // Builds the mono work signal from the input channels by "Input Source".
    void mixInput(T* block, const T* const* inputs, uint32_t n, bool stereoInput);
    // Runs the chain in place; rewrites kSilenceTail of the silence word.
    void processBlock(T* block, uint32_t n, uint64_t& silence);
    // The option fade on the output, with the options applied at its silent point.
    void fadeAndApplyOptionsStereo(T* const* channels, int32_t n);
    void fadeAndApplyOptionsMono(T* channel, int32_t n);
    // Settles every element of the chain.
    void flush();

    // ---- What the processor reads ----

    bool isPrepared() const { return (flags & kDspPrepared) != 0; }
    bool latencyChanged() const { return (flags & kDspLatencyChanged) != 0; }
    void clearLatencyChanged() { flags &= ~kDspLatencyChanged; }
    bool bypassApplied() const { return options[kOptionBypass].applied != 0.0; }
    double inputSourceApplied() const { return options[kOptionInputSource].applied; }
    double srcPhaseApplied() const { return options[kOptionSrcPhase].applied; }
    int32_t hostRate() const { return rates[kRateHost].rate; }
    // Latency of the engine that works (pitch shifter first), in samples; 0 when neither does.
    int32_t engineLatency() const;
    // Largest block the buffers were sized for (0 while not allocated).
    uint64_t blockCapacity() const { return blockCapacity_; }

    // ---- Members ----

    const double* params;
    const double* settings;
    uint32_t oversampling = 1;
    uint64_t flags = 0;
    AlignedBuffer<T> workBuffer;
    uint64_t workBufferSize = 0;
    RateState rates[3];
    CResamplerStage<T> stages[3];
    uint64_t optionFadeState = 0;
    CLinearRamp<T, 1> optionFade;
    OptionSlot options[kOptionSlotCount];
    CLinearRamp<T, 2> levels;
    CNoiseGate<T> gate;
    CFX<T> fx;
    PitchShifterEngine pitchShifter;
    HarmonizerEngine harmonizer;
    float latency = 0.0f;

private:
    template <int Channels>
    void fadeAndApplyOptions(T* const (&channels)[Channels], int32_t n);
    void runChain(T* block, int32_t n, bool inputSilent, uint64_t& silence);
    template <typename Hook>
    bool hookStep(bool silent, int32_t tailIndex, Hook&& hook, int32_t count);
    void applyControlRatio(double effectType);
    void applyHarmonyKey();
    template <typename Engine>
    void settleEngine(Engine& engine);
    double reportedConverterLatency() const;
    bool srcMinimumPhase() const;

    uint64_t blockCapacity_ = 0;
};

extern template class CDSP<float>;
extern template class CDSP<double>;

} // namespace Mirelo
