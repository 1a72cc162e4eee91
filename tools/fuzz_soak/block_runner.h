// Drives a processor through the real interfaces: bus arrangement, set-up, activation and
// blocks of any length up to the set-up maximum, in 32 or 64 bit. Signals are handed in and
// out as doubles; the runner converts to the host's sample size.
#pragma once

#include "tools/vst3probe/plugin_pair.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace FuzzSoak {

struct StreamFormat {
    double rate = 48000;
    Steinberg::int32 sampleSize = Steinberg::Vst::kSample32;
    int inChannels = 2;
    int outChannels = 2;
    int maxBlock = 512;
    bool inPlace = false; // input and output share buffers (same channel counts only)
};

class BlockRunner {
public:
    static constexpr int kMaxChannels = 2;

    explicit BlockRunner(Vst3Probe::PluginPair& pair) : pair(pair) {}
    ~BlockRunner() { stop(); }

    // Arranges buses, sets up, activates and starts processing. False when the processor
    // refused the set-up or the activation (it is then left inactive).
    bool start(const StreamFormat& format);
    // Sizes the buffers for a format without calling the processor (for hosts that misbehave).
    void prepare(const StreamFormat& format);
    void stop();
    bool running() const { return active; }
    const StreamFormat& format() const { return current; }

    double* input(int channel) { return inputs[channel].data(); }
    const double* output(int channel) const { return outputs[channel].data(); }
    // Processes `samples` (0..maxBlock) of the inputs with these changes (may be null).
    Steinberg::tresult process(int samples, Steinberg::Vst::IParameterChanges* changes);

private:
    template <typename T>
    Steinberg::tresult processAs(int samples, Steinberg::Vst::IParameterChanges* changes,
                                 std::vector<T> (&in)[kMaxChannels],
                                 std::vector<T> (&out)[kMaxChannels]);

    Vst3Probe::PluginPair& pair;
    StreamFormat current;
    bool active = false;
    std::vector<double> inputs[kMaxChannels], outputs[kMaxChannels];
    std::vector<float> floatIn[kMaxChannels], floatOut[kMaxChannels];
    std::vector<double> doubleIn[kMaxChannels], doubleOut[kMaxChannels];
};

// Speaker arrangement for 1 or 2 channels.
Steinberg::Vst::SpeakerArrangement arrangementFor(int channels);

} // namespace FuzzSoak
