#include "plugin/processor.h"

#include "model/class_ids.h"
#include "plugin/sample_rates.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "sdk/host_call_guard.h"
#include "sdk/link_registry.h"
#include "sdk/system_language.h"

#include <cmath>
#include <new>

namespace Steinberg {
namespace Vst {

using namespace Mirelo;

Processor::Processor()
    : dspFloat(&paramValues[0], &paramValues[kFirstSettingParam]),
      dspDouble(&paramValues[0], &paramValues[kFirstSettingParam]) {
    setControllerClass(kControllerUID);
    // Cyclic cache clearing measures the host's clock; hosts that honour the requirements fill
    // the system time only when asked.
    processContextRequirements = IProcessContextRequirements::kNeedSystemTime;
    paramValues[kParamFactoryPreset] = 0.0;
    for (int32 i = 1; i < kParamCount; ++i) {
        paramValues[i] = i == kParamLanguage ? static_cast<double>(systemLanguageIndex())
                                             : kParamSpecs[i].defaultValue;
        setParameterOnActiveFrame(i);
    }
    status = kStatusSampleRateOk;
    view.write(paramValues, computeLatency(), appliedLoad);
}

Processor::~Processor() {
    releaseKeptControllers();
    // Controllers drop their pointers into this object before it goes.
    LinkRegistry::removeProcessor(this);
}

FUnknown* Processor::createInstance(void* /*context*/) {
    // The class is over-aligned, so this new uses the aligned allocation.
    return static_cast<IAudioProcessor*>(new Processor());
}

tresult PLUGIN_API Processor::initialize(FUnknown* context) try {
    if (AudioEffect::initialize(context) != kResultOk) return kResultFalse;
    // A second initialize without a context is not refused by the base; it must not add a
    // second pair of buses.
    if (getBusCount(kAudio, kInput) == 0) addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo);
    if (getBusCount(kAudio, kOutput) == 0) addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
    return kResultOk;
} catch (...) {
    return exceptionResult();
}

tresult PLUGIN_API Processor::terminate() try {
    const MainThreadCall mainThread(*this);
    return AudioEffect::terminate();
} catch (...) {
    return exceptionResult();
}

tresult PLUGIN_API Processor::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultOk
                                                                              : kResultFalse;
}

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup) try {
    const MainThreadCall mainThread(*this);
    const uint64 oldStatus = status;
    const tresult result = setupFrameForProcessing(setup);
    if (status != oldStatus)
        withController([](ControllerLink& link) {
            if (link.hasOpenEditor()) link.statusChanged();
        });
    return result;
} catch (...) {
    return exceptionResult();
}

tresult Processor::setupFrameForProcessing(ProcessSetup& setup) {
    FrameWork work = enterFrame(FrameEntry::Wait);
    status |= kStatusSampleRateOk;
    if (AudioEffect::setupProcessing(setup) != kResultOk) return kResultFalse;
    if (!isSupportedSampleRate(processSetup.sampleRate)) status &= ~kStatusSampleRateOk;
    if (!(status & kStatusSampleRateOk)) return kResultFalse;

    const auto rate = static_cast<uint32>(truncatedSampleRate(processSetup.sampleRate));
    try {
        withActiveFrame([&](auto& dsp) {
            // A frame that was prepared before but missed the changes made while the other
            // precision ran catches up with every value first (a first preparation applies
            // them all anyway).
            if (frameMissedChanges[doublePrecision()] && dsp.isPrepared())
                dsp.refreshAllParameters();
            dsp.setSampleRate(rate);
        });
        frameMissedChanges[doublePrecision()] = false;
    } catch (const std::bad_alloc&) {
        // No exception may cross into the host.
        return kOutOfMemory;
    }
    clearFrameCaches();
    return kResultOk;
}

tresult PLUGIN_API Processor::setActive(TBool state) try {
    const MainThreadCall mainThread(*this);
    if (!state) processing = false;
    FrameWork work = enterFrame(FrameEntry::Wait);
    if (!state) {
        releaseBuffers();
    } else if (activeFramePrepared()) {
        clearFrameCaches();
        if (processSetup.maxSamplesPerBlock >= 0) {
            const auto maxBlock = static_cast<uint64>(processSetup.maxSamplesPerBlock);
            try {
                withActiveFrame([&](auto& dsp) { dsp.allocate(maxBlock); });
            } catch (const std::bad_alloc&) {
                // Unsized, the frame processes nothing; the host hears of the failure.
                releaseBuffers();
                return kOutOfMemory;
            }
        }
    }
    return AudioEffect::setActive(state);
} catch (...) {
    return exceptionResult();
}

tresult PLUGIN_API Processor::setProcessing(TBool state) try {
    if (!state) {
        processing = false;
        // What was handed over and not yet applied takes effect now.
        FrameWork work = enterFrame(FrameEntry::Try);
        return kResultOk;
    }
    withController([this](ControllerLink& link) {
        link.attachProcessorWords(this, &busLayout, &status);
        link.setProcessorFlags(1);
    });
    // This call may come on the audio thread, which must not wait: when the main thread works
    // on the frame the clearing is handed over to the first block.
    audioThread = std::this_thread::get_id();
    if (FrameWork work = enterFrame(FrameEntry::Try)) {
        if (!(layoutKnown & 1)) deriveLayoutFromBuses();
        if (activeFramePrepared()) clearFrameCaches();
    } else {
        clearRequests.fetch_add(1, std::memory_order_release);
    }
    processing = true;
    return kResultOk;
} catch (...) {
    return exceptionResult();
}

Processor::FrameWork Processor::enterFrame(FrameEntry how) {
    bool taken = false;
    switch (how) {
    case FrameEntry::Wait:
        frameClaim.takeWaiting();
        taken = true;
        break;
    case FrameEntry::Try:
        taken = frameClaim.tryTake();
        break;
    case FrameEntry::IfIdle:
        taken = idleForMainThread() && frameClaim.tryTake();
        break;
    }
    if (taken) applyHandOvers();
    return FrameWork(*this, taken);
}

void Processor::leaveFrame() {
    const bool restart = restartWanted;
    restartWanted = false;
    view.write(paramValues, computeLatency(), appliedLoad);
    frameClaim.release();
    if (restart) requestLatencyRestart();
}

bool Processor::idleForMainThread() const {
    return !processing.load(std::memory_order_relaxed) ||
           audioThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// In the order of a state load: "Clear" requests made before a load come before it.
void Processor::applyHandOvers() {
    if (const PendingLoad* load = loads.take()) {
        if (load->clearsBefore > clearsDone) {
            clearsDone = load->clearsBefore;
            clearFrameCaches();
        }
        applyLoadedValues(load->values, load->loaded);
        appliedLoad = load->generation;
    }
    const uint64 requested = clearRequests.load(std::memory_order_acquire);
    if (requested > clearsDone) {
        clearsDone = requested;
        clearFrameCaches();
    }
}

void Processor::clearCaches() {
    requestClear(FrameEntry::Try);
}

void Processor::requestClear(FrameEntry how) {
    if (FrameWork work = enterFrame(how))
        clearFrameCaches();
    else
        clearRequests.fetch_add(1, std::memory_order_release);
}

void Processor::clearFrameCaches() {
    bool latencyChanged = false;
    withActiveFrame([&](auto& dsp) {
        dsp.applyPendingOptions();
        dsp.reset();
        if (dsp.latencyChanged()) {
            dsp.clearLatencyChanged();
            latencyChanged = true;
        }
    });
    if (latencyChanged)
        restartWanted = true;
    else
        checkReportedLatency();
    silence |= kSilenceTail;
}

void Processor::releaseBuffers() {
    withActiveFrame([](auto& dsp) { dsp.release(); });
}

uint32 PLUGIN_API Processor::getLatencySamples() try {
    uint32 latency = 0;
    if (FrameWork work = enterFrame(FrameEntry::IfIdle))
        latency = computeLatency();
    else
        latency = view.read().latency;
    lastReportedLatency = latency;
    latencyRestartPending = false;
    return latency;
} catch (...) {
    return lastReportedLatency;
}

uint32 Processor::computeLatency() {
    if (paramValues[kParamLatencyNotification] == 0.0) return 0;
    return withActiveFrame([](auto& dsp) -> uint32 {
        if (dsp.bypassApplied()) return 0;
        float x = static_cast<float>(dsp.hostRate()) * dsp.latency;
        if (dsp.srcPhaseApplied() != 0.0) x = std::trunc(x + std::copysign(0.49999997f, x));
        if (!(x > 0.0f)) x = 0.0f; // also NaN; an unprepared frame has no rate
        const int64 samples = static_cast<int64>(x) + dsp.engineLatency();
        return samples > 0 ? static_cast<uint32>(samples) : 0u;
    });
}

void Processor::requestLatencyRestart() {
    withController([this](ControllerLink& link) {
        // Before the call: a host may ask for the latency from within it.
        latencyRestartPending = true;
        // No handler to take it (the host is changing it, say): a later block asks again.
        if (!link.requestRestart(kLatencyChanged)) latencyRestartPending = false;
    });
}

// The frame flags only changes of the converter stages' share; the engines' own delay and the
// "Latency Notification" switch change the figure too, and the host must hear of those as well.
void Processor::checkReportedLatency() {
    if (!latencyRestartPending && computeLatency() != lastReportedLatency) restartWanted = true;
}

void Processor::setParameterOnActiveFrame(int32 index) {
    withActiveFrame([index](auto& dsp) { dsp.setParameter(static_cast<uint32_t>(index)); });
    frameMissedChanges[!doublePrecision()] = true;
}

void Processor::storeAndApply(int32 index, double plain) {
    if (paramValues[index] == plain) return;
    paramValues[index] = plain;
    setParameterOnActiveFrame(index);
}

} // namespace Vst
} // namespace Steinberg
