// One hosted plug-in instance, driven the way a DAW drives it through JUCE.
#pragma once

#include "tools/testhost/host_options.h"

#include <memory>

namespace MireloHost {

class PluginSession {
public:
    ~PluginSession();

    bool load(const juce::String& bundlePath, double sampleRate, int blockSize,
              juce::String& error);
    juce::AudioPluginInstance& plugin() { return *instance; }
    const juce::PluginDescription& description() const { return desc; }

    // Asks for mono or stereo buses; false when the plug-in refuses the layout.
    bool setLayout(int inputChannels, int outputChannels);
    bool setDoublePrecision(bool enable, juce::String& error);
    void prepare(double sampleRate, int blockSize);
    void release();

    bool applyAction(const TimedAction& action, juce::String& error);
    void process(juce::AudioBuffer<float>& buffer);
    void process(juce::AudioBuffer<double>& buffer);

    juce::MemoryBlock hostState(); // JUCE's wrapped state (what a JUCE-based DAW saves)
    void restoreHostState(const juce::MemoryBlock& state);
    juce::MemoryBlock presetFile(); // .vstpreset bytes

    juce::HostedAudioProcessorParameter* findParameter(uint32_t id) const;
    juce::var parametersJson() const;
    juce::var programsJson();

    // Runs the message loop for a while: latency changes and editor updates arrive there.
    static void pumpMessages(int milliseconds);

private:
    juce::VST3PluginFormat format;
    juce::PluginDescription desc;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// The component state inside a .vstpreset file (its 'Comp' chunk); empty when absent.
juce::MemoryBlock componentStateFromPreset(const juce::MemoryBlock& preset);

} // namespace MireloHost
