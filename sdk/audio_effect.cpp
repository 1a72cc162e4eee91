/*
 * Gives the processor its default audio-effect behaviour. The constructor sets a set-up (realtime,
 * 32-bit, 1024-sample blocks, 44100 Hz) that holds until setupProcessing replaces it whole. Buses
 * live in the component's lists and are looked up by index. The arrangement, sample-size and
 * set-up answers rest on those lists and on canProcessSampleSize.
 */
#include "sdk/audio_effect.h"

namespace Steinberg {
namespace Vst {

AudioEffect::AudioEffect() {
    processSetup.processMode = kRealtime;
    processSetup.symbolicSampleSize = kSample32;
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.sampleRate = 44100.0;
}

AudioBus* AudioEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType,
                                     int32 flags) {
    auto* bus = new AudioBus(name, busType, flags, arr);
    // The false hands over the reference from new without adding one, so the list alone owns the
    // bus.
    audioInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

AudioBus* AudioEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType,
                                      int32 flags) {
    auto* bus = new AudioBus(name, busType, flags, arr);
    audioOutputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

static AudioBus* audioBusAt(BusList& list, int32 index) {
    // A negative or past-the-end index gives nullptr, which callers must check.
    if (index < 0 || index >= static_cast<int32>(list.size())) return nullptr;
    return static_cast<AudioBus*>(list.at(static_cast<size_t>(index)).get());
}

AudioBus* AudioEffect::getAudioInput(int32 index) {
    return audioBusAt(audioInputs, index);
}
AudioBus* AudioEffect::getAudioOutput(int32 index) {
    return audioBusAt(audioOutputs, index);
}

tresult PLUGIN_API AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts) {
    if (numIns < 0 || numOuts < 0) return kInvalidArgument;
    // Counts must match the bus lists exactly: with one input bus, numIns 2 returns kResultFalse
    // and changes nothing.
    if (numIns != static_cast<int32>(audioInputs.size()) ||
        numOuts != static_cast<int32>(audioOutputs.size()))
        return kResultFalse;
    // Null arrays are refused only for a side with buses, so zero buses with null arrays pass.
    if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
    // The count check above keeps every index in range, so these lookups are never null.
    for (int32 i = 0; i < numIns; ++i) getAudioInput(i)->setArrangement(inputs[i]);
    for (int32 i = 0; i < numOuts; ++i) getAudioOutput(i)->setArrangement(outputs[i]);
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::getBusArrangement(BusDirection dir, int32 index,
                                                  SpeakerArrangement& arr) {
    AudioBus* bus = dir == kInput ? getAudioInput(index) : getAudioOutput(index);
    if (!bus) return kInvalidArgument;
    arr = bus->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API AudioEffect::setupProcessing(ProcessSetup& setup) {
    // A refused size keeps the previous set-up unchanged.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
    processSetup = setup;
    return kResultOk;
}

tresult PLUGIN_API AudioEffect::setProcessing(TBool /*state*/) {
    return kResultOk;
}

tresult PLUGIN_API AudioEffect::process(ProcessData& /*data*/) {
    return kNotImplemented;
}

} // namespace Vst
} // namespace Steinberg
