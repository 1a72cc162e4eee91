/*
 * Acts as the host around one processor. start calls stop, then prepare, arranges and activates
 * the buses, and then calls setupProcessing, setActive and setProcessing in that order; stop
 * undoes the last two. Callers fill input(c), call process and read output(c). process picks float
 * or double storage from the format's sample size, and processAs copies the double inputs into
 * that storage, calls the processor and copies the results back into doubles.
 */
#include "tools/fuzz_soak/block_runner.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace FuzzSoak {

using namespace Steinberg;

Vst::SpeakerArrangement arrangementFor(int channels) {
    return channels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
}

void BlockRunner::prepare(const StreamFormat& format) {
    current = format;
    // Sharing buffers needs equal channel counts, so in-place mode is forced off otherwise.
    if (current.inChannels != current.outChannels) current.inPlace = false;
    // A maxBlock of 0 or less still allocates one sample, and each prepare zero-fills every
    // buffer.
    const auto n = static_cast<size_t>(current.maxBlock > 0 ? current.maxBlock : 1);
    // All kMaxChannels channels are sized whatever the format's counts, because processAs always
    // loops over kMaxChannels.
    for (int c = 0; c < kMaxChannels; ++c) {
        inputs[c].assign(n, 0.0);
        outputs[c].assign(n, 0.0);
        floatIn[c].assign(n, 0.0f);
        floatOut[c].assign(n, 0.0f);
        doubleIn[c].assign(n, 0.0);
        doubleOut[c].assign(n, 0.0);
    }
}

bool BlockRunner::start(const StreamFormat& format) {
    // Stopping first deactivates the processor before it is set up again with a new format.
    stop();
    prepare(format);
    Vst::SpeakerArrangement in = arrangementFor(current.inChannels);
    Vst::SpeakerArrangement out = arrangementFor(current.outChannels);
    // The results of the bus calls are not checked; only setupProcessing and setActive decide the
    // return value, and active stays false if either refuses.
    pair.processor->setBusArrangements(&in, 1, &out, 1);
    pair.component->activateBus(Vst::kAudio, Vst::kInput, 0, true);
    pair.component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
    Vst::ProcessSetup setup{};
    setup.processMode = Vst::kRealtime;
    setup.symbolicSampleSize = current.sampleSize;
    setup.maxSamplesPerBlock = current.maxBlock;
    setup.sampleRate = current.rate;
    if (pair.processor->setupProcessing(setup) != kResultOk) return false;
    if (pair.component->setActive(true) != kResultOk) return false;
    pair.processor->setProcessing(true);
    active = true;
    return true;
}

void BlockRunner::stop() {
    if (!active) return;
    pair.processor->setProcessing(false);
    pair.component->setActive(false);
    active = false;
}

tresult BlockRunner::process(int samples, Vst::IParameterChanges* changes) {
    if (current.sampleSize == Vst::kSample64)
        return processAs<double>(samples, changes, doubleIn, doubleOut);
    return processAs<float>(samples, changes, floatIn, floatOut);
}

template <typename T>
tresult BlockRunner::processAs(int samples, Vst::IParameterChanges* changes,
                               std::vector<T> (&in)[kMaxChannels],
                               std::vector<T> (&out)[kMaxChannels]) {
    T* inPtr[kMaxChannels]{};
    T* outPtr[kMaxChannels]{};
    for (int c = 0; c < kMaxChannels; ++c) {
        // In place, the input is copied straight into the output buffer, so inPtr and outPtr hold
        // the same pointer.
        auto& source = current.inPlace ? out[c] : in[c];
        // samples must not exceed the size that prepare gave the buffers; nothing here checks it.
        for (int i = 0; i < samples; ++i)
            source[static_cast<size_t>(i)] = static_cast<T>(inputs[c][static_cast<size_t>(i)]);
        inPtr[c] = source.data();
        outPtr[c] = out[c].data();
    }
    Vst::AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = current.inChannels;
    outBus.numChannels = current.outChannels;
    // The pointers go into channelBuffers64 or channelBuffers32 to match symbolicSampleSize.
    if constexpr (sizeof(T) == 8) {
        inBus.channelBuffers64 = reinterpret_cast<Vst::Sample64**>(inPtr);
        outBus.channelBuffers64 = reinterpret_cast<Vst::Sample64**>(outPtr);
    } else {
        inBus.channelBuffers32 = reinterpret_cast<Vst::Sample32**>(inPtr);
        outBus.channelBuffers32 = reinterpret_cast<Vst::Sample32**>(outPtr);
    }
    // One bus in and one bus out, with parameter changes but no events or process context.
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = current.sampleSize;
    data.numSamples = samples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    const tresult result = pair.processor->process(data);
    // Outputs are copied back whatever the processor returned, so a refused block still overwrites
    // outputs.
    for (int c = 0; c < kMaxChannels; ++c)
        for (int i = 0; i < samples; ++i)
            outputs[c][static_cast<size_t>(i)] =
                static_cast<double>(out[c][static_cast<size_t>(i)]);
    return result;
}

} // namespace FuzzSoak
