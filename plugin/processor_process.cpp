// One block: parameter changes, block check, silence, bypass, silent path, cyclic clearing and
// the processing frame.
#include "plugin/processor.h"

#include "dsp/core/flush_to_zero.h"
#include "plugin/silence_scan.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "sdk/host_call_guard.h"

#include <algorithm>
#include <cstring>

namespace Steinberg {
namespace Vst {

using namespace Mirelo;

namespace {

template <typename T>
void copyChannel(T* dst, const T* src, int32 n) {
    if (dst != src) std::memmove(dst, src, sizeof(T) * static_cast<size_t>(n));
}

template <typename T>
void zeroChannel(T* dst, int32 n) {
    std::memset(dst, 0, sizeof(T) * static_cast<size_t>(n));
}

// Channels of bus 0 in the requested precision, or null.
template <typename T>
T** busChannels(AudioBusBuffers& bus);
template <>
float** busChannels<float>(AudioBusBuffers& bus) {
    return bus.channelBuffers32;
}
template <>
double** busChannels<double>(AudioBusBuffers& bus) {
    return bus.channelBuffers64;
}

// Every pointer of the first `count` channels is usable.
template <typename T>
bool channelsPresent(T* const* channels, int32 count) {
    if (!channels) return false;
    for (int32 c = 0; c < count; ++c)
        if (!channels[c]) return false;
    return true;
}

// A block that cannot be run: silence rather than whatever the host left in the buffers.
void silenceOutputs(ProcessData& data) {
    if (data.numOutputs <= 0 || !data.outputs || data.numSamples <= 0) return;
    AudioBusBuffers& bus = data.outputs[0];
    for (int32 c = 0; c < bus.numChannels; ++c) {
        if (data.symbolicSampleSize == kSample64) {
            if (bus.channelBuffers64 && bus.channelBuffers64[c])
                zeroChannel(bus.channelBuffers64[c], data.numSamples);
        } else if (bus.channelBuffers32 && bus.channelBuffers32[c]) {
            zeroChannel(bus.channelBuffers32[c], data.numSamples);
        }
    }
    bus.silenceFlags = bus.numChannels >= 64 ? ~uint64{0} : (uint64{1} << bus.numChannels) - 1;
}

} // namespace

void Processor::applyParameterChange(uint32 id, double value) {
    if (id == kParamIdReset) return;
    const uint32 index = id == kParamIdPreset ? 0u : id;
    if (index >= static_cast<uint32>(kParamCount)) return;
    if (index == kParamFactoryPreset) {
        applyFactoryPreset(value);
        return;
    }
    storeAndApply(static_cast<int32>(index), normalizedToPlain(static_cast<int32>(index), value));
}

void Processor::applyFactoryPreset(double value) {
    // 0 is "No Preset"; rows above 7 (and values a host should never send) select nothing.
    if (!(value > 0.0) || value * kPresetValueScale >= kFactoryPresetCount) return;
    const auto row = static_cast<int32>(value * kPresetValueScale);
    paramValues[kParamFactoryPreset] = row;
    for (int32 index : kPresetParamOrder) storeAndApply(index, presetValue(row, index));
}

tresult PLUGIN_API Processor::process(ProcessData& data) try {
    audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    processing.store(true, std::memory_order_relaxed);
    // The main thread works on the frame (a host calling set-up during blocks): this block is
    // not run, and nothing waits.
    FrameWork work = enterFrame(FrameEntry::Try);
    if (!work) {
        silenceOutputs(data);
        return kResultOk;
    }

    // Parameter changes: the last point of each queue holds for the whole block.
    if (IParameterChanges* changes = data.inputParameterChanges) {
        const int32 count = changes->getParameterCount();
        for (int32 i = 0; i < count; ++i) {
            IParamValueQueue* queue = changes->getParameterData(i);
            if (!queue) continue;
            const int32 points = queue->getPointCount();
            if (points <= 0) continue;
            int32 offset = 0;
            ParamValue value = 0;
            if (queue->getPoint(points - 1, offset, value) == kResultOk)
                applyParameterChange(queue->getParameterId(), value);
        }
    }

    // Block check: a block without a supported rate, buses or samples only clears the caches.
    if (!(status & kStatusSampleRateOk) || data.numInputs <= 0 || data.numOutputs <= 0 ||
        data.numSamples <= 0 || !data.inputs || !data.outputs) {
        if (activeFramePrepared()) clearFrameCaches();
        return kResultOk;
    }
    // Nothing to run yet: no rate, no buffers, or blocks in a precision the frames were not
    // set up for.
    if (!activeFramePrepared() || data.symbolicSampleSize != processSetup.symbolicSampleSize)
        return kResultOk;
    if (!(layoutKnown & 1)) deriveLayoutFromBuses();

    AudioBusBuffers& inBus = data.inputs[0];
    AudioBusBuffers& outBus = data.outputs[0];
    if (doublePrecision())
        processBlock(dspDouble, data, busChannels<double>(inBus), inBus.numChannels,
                     busChannels<double>(outBus), outBus.numChannels);
    else
        processBlock(dspFloat, data, busChannels<float>(inBus), inBus.numChannels,
                     busChannels<float>(outBus), outBus.numChannels);
    checkReportedLatency();
    return kResultOk;
} catch (...) {
    return exceptionResult();
}

template <typename T>
void Processor::processBlock(CDSP<T>& dsp, ProcessData& data, T* const* in, int32 numIns,
                             T* const* out, int32 numOuts) {
    const int32 n = data.numSamples;
    // Bus channels as the host gave them: a side without a channel is not processed, and
    // channel 1 is used only where it exists.
    if (numIns < 1 || numOuts < 1 || !channelsPresent(in, std::min(numIns, int32{2})) ||
        !channelsPresent(out, std::min(numOuts, int32{2})) || dsp.blockCapacity() == 0)
        return;
    const bool stereoIn = (busLayout & kLayoutStereoIn) && numIns >= 2;
    const bool stereoOut = numOuts >= 2;
    AudioBusBuffers& inBus = data.inputs[0];
    AudioBusBuffers& outBus = data.outputs[0];

    // Input silence: the host's bits first; the tail bit carries over.
    silence &= kSilenceTail;
    if (inBus.silenceFlags & 1) silence |= kSilenceLeft;
    if (!stereoIn || (inBus.silenceFlags & 2)) silence |= kSilenceRight;
    // Then the samples: a mono input is read from channel 0 whatever the option says.
    const int32 scanSource = stereoIn ? static_cast<int32>(dsp.inputSourceApplied()) : 0;
    scanInputSilence(silence, in, stereoIn ? 2 : 1, n, scanSource);
    // Output silence flags.
    outBus.silenceFlags = (silence & kSilenceLeft) ? 1 : 0;
    if (stereoIn && (silence & kSilenceRight)) outBus.silenceFlags |= 2;

    // Bypass: the input as it is, faded around option changes.
    if (dsp.bypassApplied()) {
        copyChannel(out[0], in[0], n);
        if (stereoOut) copyChannel(out[1], stereoIn ? in[1] : out[0], n);
        if (stereoOut)
            dsp.fadeAndApplyOptionsStereo(out, n);
        else
            dsp.fadeAndApplyOptionsMono(out[0], n);
        dsp.flush();
        return;
    }

    // Silent path: silent input and every tail ended: silence, and pending options take effect now.
    constexpr uint64 allSilent = kSilenceLeft | kSilenceRight | kSilenceTail;
    if ((silence & allSilent) == allSilent) {
        zeroChannel(out[0], n);
        if (stereoOut) zeroChannel(out[1], n);
        dsp.applyPendingOptions();
        return;
    }

    // Cyclic cache clearing after a jump in the host's clock.
    if (data.processContext && paramValues[kParamCyclicClear] == 1.0 &&
        data.processContext->systemTime != 0 && cyclicClock.check(data.processContext->systemTime))
        clearFrameCaches();

    processChain(dsp, in, out, n, stereoIn, stereoOut);
    // Whenever the chain sounds, the output is not silent: with a tail after silent input, and
    // always when any input channel sounds (no stage turns sound into silence), which also
    // covers a mixed source with one silent channel.
    if (!(silence & kSilenceTail)) outBus.silenceFlags = 0;
}

template <typename T>
void Processor::processChain(CDSP<T>& dsp, T* const* in, T* const* out, int32 n, bool stereoIn,
                             bool stereoOut) {
    // Flush-to-zero for the frame's work, the caller's bit put back afterwards.
    ScopedFlushToZero ftz;
    // Blocks longer than the buffers were sized for are run in pieces that fit.
    const auto capacity = static_cast<int32>(std::min<uint64>(dsp.blockCapacity(), 1u << 30));
    for (int32 done = 0; done < n;) {
        const int32 count = std::min(n - done, capacity);
        const T* inputs[2] = {in[0] + done, stereoIn ? in[1] + done : nullptr};
        T* block = out[0] + done;
        // Mono mix into output channel 0, the chain in place, then the option fade.
        dsp.mixInput(block, inputs, static_cast<uint32_t>(count), stereoIn);
        dsp.processBlock(block, static_cast<uint32_t>(count), silence);
        dsp.fadeAndApplyOptionsMono(block, count);
        done += count;
        // The bypass took over at the fade's silent point: the rest belongs to the other path.
        if (dsp.bypassApplied() && done < n) {
            zeroChannel(out[0] + done, n - done);
            break;
        }
    }
    // Stereo output: channel 0 copied to channel 1.
    if (stereoOut) copyChannel(out[1], out[0], n);
}

} // namespace Vst
} // namespace Steinberg
