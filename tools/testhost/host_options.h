// Command line of the test host: what to load, how to drive it and what to write.
#pragma once

#include "tools/testhost/juce/juce_host.h"

#include <cstdint>
#include <vector>

namespace MireloHost {

enum class Command { help, info, render, editor };

// Something that happens to the plug-in at a sample position of the render; the host
// splits its blocks there, so the change lands on that exact sample.
struct TimedAction {
    enum class Kind { setNormalized, setText, program, bypass };
    Kind kind = Kind::setNormalized;
    int64_t position = 0;
    uint32_t paramId = 0;
    double value = 0.0; // normalized value, program index, or bypass on (1) / off (0)
    juce::String text;
};

struct SignalSettings {
    juce::String kind = "harmonic"; // sine, harmonic, noise, silence, dc, impulse
    double frequency = 220.0;
    double amplitude = 0.5;
    double seconds = 1.0;
    uint32_t seed = 1;
};

struct HostOptions {
    Command command = Command::help;
    juce::String pluginPath;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int inputChannels = 2;
    int outputChannels = 2;
    bool doublePrecision = false;
    SignalSettings signal;
    juce::String inputWav;   // replaces the generated signal when set
    juce::String outputWav;  // 32-bit float WAV of the output
    juce::String dumpPrefix; // PREFIX.in.f64 / PREFIX.out.f64: planar raw doubles
    juce::String reportPath; // JSON report; stdout when empty
    bool stateRoundTrip = false;
    std::vector<TimedAction> actions;
};

// Fills options from the arguments after the program name; false with a message on error.
bool parseOptions(const juce::StringArray& args, HostOptions& options, juce::String& error);

juce::String usageText();

} // namespace MireloHost
