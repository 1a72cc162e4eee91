#pragma once
// The audio processor: buses, set-up, the block loop, the saved state and the messages from the
// edit controller. It owns the plain values of all parameters and one processing frame per
// sample precision; only the frame matching the host's sample size (the active frame) is
// prepared, sized, told of parameter changes and run.
//
// Threads: the host may load a state, send "Clear" or ask for the state and the latency on its
// main thread while the audio thread runs a block. Only one thread at a time works on the
// frame and the values it reads (FrameClaim): a block takes it without waiting; the main
// thread takes it for set-up calls, and for loads and clears only while no block can run (see
// idleForMainThread), else it hands them over (LoadHandOver, a "Clear" count) and the next
// block applies them first. Whoever leaves the frame publishes the values and the latency
// (PublishedView), which the main thread reads while blocks run.
//
// The controller is reached through the link (ProcessorLink::withController) from any thread; a
// controller whose last reference a call ended up with is let go of in the next call that the
// SDK makes on the main thread only (setActive, setupProcessing, setBusArrangements, notify,
// terminate) or when the processor goes, never where blocks run.
#include "dsp/core/build_config.h"
#include "dsp/frame/dsp_frame.h"
#include "model/parameters.h"
#include "model/processor_words.h"
#include "plugin/cyclic_clear_clock.h"
#include "plugin/frame_claim.h"
#include "plugin/load_hand_over.h"
#include "plugin/published_view.h"
#include "sdk/audio_effect.h"
#include "sdk/processor_link.h"

#include <atomic>
#include <thread>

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

    // Applies pending options at once, settles the active frame and reports a latency change;
    // handed over to the next block when one runs now.
    void clearCaches();
    // Frees the active frame's block buffers.
    void releaseBuffers();
    // One normalized value the host sent for parameter ID id.
    void applyParameterChange(uint32 id, double value);

    // Read-only views for the host-facing tests and tools.
    double paramValue(int32 index) const { return paramValues[index]; }
    bool doublePrecision() const { return processSetup.symbolicSampleSize == kSample64; }

    // ---- Members (read by the controller through the link, and by tests) ----

    Mirelo::ProcessorWord layoutKnown{0}; // bit 0: busLayout has been derived
    Mirelo::ProcessorWord status{0};      // Mirelo::kStatus* bits
    Mirelo::ProcessorWord busLayout{0};   // Mirelo::kLayout* bits
    std::uint64_t silence = 0;            // Mirelo::kSilence* bits (the frame's type)
    Mirelo::CyclicClearClock cyclicClock;
    double paramValues[Mirelo::kParamCount] = {};
    Mirelo::CDSP<float> dspFloat;
    Mirelo::CDSP<double> dspDouble;

private:
    enum class FrameEntry {
        Wait,   // main-thread set-up: waits for a running block to end
        Try,    // a block, or a call that may come on the audio thread: never waits
        IfIdle, // loads, clears and queries: only while no block can run, never waits
    };
    // Work on the frame for as long as it lives (when it got the frame): on leaving it
    // publishes the view, lets go of the frame and then asks the host for a restart if the
    // work called for one (so a host that answers at once finds the frame free).
    class FrameWork {
    public:
        FrameWork(Processor& processor, bool owned) : processor(processor), owned(owned) {}
        ~FrameWork() {
            if (owned) processor.leaveFrame();
        }
        FrameWork(const FrameWork&) = delete;
        FrameWork& operator=(const FrameWork&) = delete;
        explicit operator bool() const { return owned; }

    private:
        Processor& processor;
        bool owned;
    };
    // Takes the frame as `how` says and applies what was handed over meanwhile.
    FrameWork enterFrame(FrameEntry how);
    void leaveFrame();
    // No block can run during this call: processing is off, or this is the thread that runs
    // the blocks.
    bool idleForMainThread() const;
    void applyHandOvers();
    // clearCaches now when the frame can be taken `how`, else by the next block.
    void requestClear(FrameEntry how);
    // clearCaches on the frame this thread works on.
    void clearFrameCaches();
    // A load of the entries whose bit is set in `loaded`: applied now when no block can run,
    // else handed over to the next block.
    void loadValues(const double* values, uint64 loaded);
    // Entries whose bit is set in `loaded`, in index order, as a state load applies them.
    void applyLoadedValues(const double* values, uint64 loaded);
    void handOverLoad(const double* values, uint64 loaded);
    // The controller's "Setting" message: attributes "ID" (43..49) and "Value" (plain).
    void applySetting(IAttributeList* attributes);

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
    tresult setupFrameForProcessing(ProcessSetup& setup);
    uint32 computeLatency();
    void requestLatencyRestart();
    void checkReportedLatency();
    template <typename T>
    void processBlock(Mirelo::CDSP<T>& dsp, ProcessData& data, T* const* in, int32 numIns,
                      T* const* out, int32 numOuts);
    template <typename T>
    void processChain(Mirelo::CDSP<T>& dsp, T* const* in, T* const* out, int32 n, bool stereoIn,
                      bool stereoOut);

    std::atomic<uint32> lastReportedLatency{0};     // what getLatencySamples last told the host
    std::atomic<bool> latencyRestartPending{false}; // a restart was asked for, not yet answered
    // Per frame (float, double): a parameter change went to the other frame since this one was
    // last brought up to date.
    bool frameMissedChanges[2] = {false, false};

    // Hand-over between the threads (see the class comment).
    Mirelo::FrameClaim frameClaim;
    Mirelo::LoadHandOver loads;
    Mirelo::PublishedView view;
    std::atomic<uint64> clearRequests{0}; // "Clear" requests handed over, ever
    std::atomic<bool> processing{false};  // between setProcessing(true) or a block and the end
    std::atomic<std::thread::id> audioThread{};
    // Whoever works on the frame:
    uint64 clearsDone = 0;      // handed-over "Clear" requests carried out
    uint64 appliedLoad = 0;     // generation of the last handed-over load applied
    bool restartWanted = false; // ask the host for a restart when leaving the frame
    // Main thread: the last load handed over, merged with one not yet taken before it; and the
    // last one a block took, which its view may not show yet.
    Mirelo::PendingLoad handedOver;
    Mirelo::PendingLoad takenLoad;
};

} // namespace Vst
} // namespace Steinberg
