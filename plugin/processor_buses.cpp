// Bus arrangements: the processor takes one input and one output bus, each mono or stereo.
#include "plugin/processor.h"

#include "sdk/host_call_guard.h"

#include <bitset>

namespace Steinberg {
namespace Vst {

using namespace Mirelo;

namespace {
bool isSingleSpeaker(SpeakerArrangement arr) {
    return std::bitset<64>(arr).count() == 1;
}
bool isTwoSpeakers(SpeakerArrangement arr) {
    return std::bitset<64>(arr).count() == 2;
}
// What a bus can take: the requested mono or stereo, anything else becomes stereo.
SpeakerArrangement acceptedArrangement(SpeakerArrangement requested) {
    return requested == SpeakerArr::kMono || requested == SpeakerArr::kStereo ? requested
                                                                              : SpeakerArr::kStereo;
}
} // namespace

tresult PLUGIN_API Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) try {
    const MainThreadCall mainThread(*this);
    AudioBus* inBus = getAudioInput(0);
    AudioBus* outBus = getAudioOutput(0);
    // Nothing to read on one side (or no buses yet): refuse without changes.
    if (numIns < 1 || numOuts < 1 || !inputs || !outputs || !inBus || !outBus) return kResultFalse;

    const SpeakerArrangement requestedIn = inputs[0];
    const SpeakerArrangement requestedOut = outputs[0];
    {
        // The blocks read the buses and the layout.
        FrameWork work = enterFrame(FrameEntry::Wait);
        layoutKnown |= 1;
        busLayout = (isSingleSpeaker(requestedIn) ? 0 : kLayoutStereoIn) |
                    (isSingleSpeaker(requestedOut) ? 0 : kLayoutStereoOut);
        inBus->setArrangement(acceptedArrangement(requestedIn));
        outBus->setArrangement(acceptedArrangement(requestedOut));
    }

    withController([this](ControllerLink& link) {
        link.attachProcessorWords(this, &busLayout, &status);
        if (link.hasOpenEditor()) link.busLayoutChanged();
    });

    // A substituted request keeps its channel count in the names.
    if (inBus->getArrangement() != requestedIn) {
        inBus->setName(busLayout & kLayoutStereoIn ? STR16("Stereo In") : STR16("Mono In"));
        outBus->setName(busLayout & kLayoutStereoOut ? STR16("Stereo Out") : STR16("Mono Out"));
    }
    return numIns == 1 && numOuts == 1 ? kResultOk : kResultFalse;
} catch (...) {
    return exceptionResult();
}

void Processor::deriveLayoutFromBuses() {
    uint64 layout = 0;
    if (AudioBus* bus = getAudioInput(0); bus && isTwoSpeakers(bus->getArrangement()))
        layout |= kLayoutStereoIn;
    if (AudioBus* bus = getAudioOutput(0); bus && isTwoSpeakers(bus->getArrangement()))
        layout |= kLayoutStereoOut;
    busLayout = layout;
    layoutKnown |= 1;
}

} // namespace Vst
} // namespace Steinberg
