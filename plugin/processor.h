#pragma once
// The audio processor: buses, set-up, the block loop, the saved state and the messages from the
// edit controller. It owns the plain values of all parameters and one processing frame per
// sample precision; only the frame matching the host's sample size (the active frame) is
// prepared, sized, told of parameter changes and run.
#include "dsp/core/build_config.h"
#include "dsp/frame/dsp_frame.h"
#include "plugin/cyclic_clear_clock.h"
#include "plugin/parameters.h"
#include "plugin/processor_words.h"
#include "sdk/audio_effect.h"
#include "sdk/controller_link.h"

#include <atomic>

namespace Steinberg {
namespace Vst {

class alignas(Mirelo::kVectorAlignment) Processor : public AudioEffect,
                                                    public Mirelo::ProcessorLink {
public:
    static constexpr uint32 kTailSamples = 8192;

    Processor();
    ~Processor() override;

    // The factory's create function: aligned storage, returned as IAudioProcessor.
    static FUnknown* createInstance(void* context);

    // ComponentBase / IComponent
    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API terminate() SMTG_OVERRIDE;
    tresult PLUGIN_API notify(IMessage* message) SMTG_OVERRIDE;
    tresult PLUGIN_API setActive(TBool state) SMTG_OVERRIDE;
    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE;

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE;
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) SMTG_OVERRIDE;
    uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE;
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE;
    tresult PLUGIN_API setProcessing(TBool state) SMTG_OVERRIDE;
    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE;
    uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE { return kTailSamples; }

    // Mirelo::ProcessorLink
    void controllerGone(Mirelo::ControllerLink* gone) override;

    // Applies pending options at once, settles the active frame and reports a latency change.
    void clearCaches();
    // Frees the active frame's block buffers.
    void releaseBuffers();
    // One normalized value the host sent for parameter ID id.
    void applyParameterChange(uint32 id, double value);

    // Read-only views for the host-facing tests and tools.
    double paramValue(int32 index) const { return paramValues[index]; }
    bool doublePrecision() const { return processSetup.symbolicSampleSize == kSample64; }

    // Calls f(link) with the linked controller, if any. A controller that goes meanwhile (on
    // another thread) is not let go of before f returns; see controllerGone.
    template <typename F>
    void withController(F&& f) {
        controllerCalls.fetch_add(1);
        if (Mirelo::ControllerLink* link = controller.load()) f(*link);
        controllerCalls.fetch_sub(1);
    }

    // ---- Members (read by the controller through the link, and by tests) ----

    // A live controller, or null. Atomic: the audio thread asks it for restarts while the main
    // thread may drop it.
    std::atomic<Mirelo::ControllerLink*> controller{nullptr};
    std::atomic<int> controllerCalls{0}; // calls into the controller under way
    uint64 layoutKnown = 0;              // bit 0: busLayout has been derived
    uint64 status = 0;                   // Mirelo::kStatus* bits
    uint64 busLayout = 0;                // Mirelo::kLayout* bits
    std::uint64_t silence = 0;           // Mirelo::kSilence* bits (the frame's type)
    Mirelo::CyclicClearClock cyclicClock;
    double paramValues[Mirelo::kParamCount] = {};
    Mirelo::CDSP<float> dspFloat;
    Mirelo::CDSP<double> dspDouble;

private:
    template <typename F>
    decltype(auto) withActiveFrame(F&& f) {
        return doublePrecision() ? f(dspDouble) : f(dspFloat);
    }
    bool activeFramePrepared() const {
        return doublePrecision() ? dspDouble.isPrepared() : dspFloat.isPrepared();
    }
    void setParameterOnActiveFrame(int32 index);
    void storeAndApply(int32 index, double plain);
    void applyFactoryPreset(double value);
    void deriveLayoutFromBuses();
    uint32 computeLatency();
    void requestLatencyRestart();
    void checkReportedLatency();
    template <typename T>
    void processBlock(Mirelo::CDSP<T>& dsp, ProcessData& data, T* const* in, int32 numIns,
                      T* const* out, int32 numOuts);
    template <typename T>
    void processChain(Mirelo::CDSP<T>& dsp, T* const* in, T* const* out, int32 n, bool stereoIn,
                      bool stereoOut);

    uint32 lastReportedLatency = 0;     // what getLatencySamples last told the host
    bool latencyRestartPending = false; // a restart was asked for and not yet answered
    // Per frame (float, double): a parameter change went to the other frame since this one was
    // last brought up to date.
    bool frameMissedChanges[2] = {false, false};
};

} // namespace Vst
} // namespace Steinberg
