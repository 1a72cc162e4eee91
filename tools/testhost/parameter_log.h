// Everything the plug-in tells the host about its parameters while its editor is open: value
// changes and gesture begin and end, with the time they arrived.
#pragma once

#include "tools/testhost/juce/juce_host.h"

#include <vector>

namespace MireloHost {

class ParameterLog : private juce::AudioProcessorListener {
public:
    explicit ParameterLog(juce::AudioPluginInstance& plugin);
    ~ParameterLog() override;

    struct Entry {
        double milliseconds; // since the log started
        juce::String kind;   // "value", "begin", "end"
        int64_t id;          // VST 3 parameter id
        double value;
    };
    juce::var json() const;

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;
    void add(const char* kind, int index, double value);

    juce::AudioPluginInstance& plugin;
    const double start;
    juce::CriticalSection lock; // hosts may report from any thread
    std::vector<Entry> entries;
};

} // namespace MireloHost
