// Generated test signals: deterministic, so renders can be compared sample by sample.
#pragma once

#include "tools/testhost/host_options.h"

namespace MireloHost {

// Fills `channels` channels of `numSamples` samples. The second channel uses a shifted
// frequency / other seed, so a channel mix-up shows in the output.
bool generateSignal(const SignalSettings& signal, double sampleRate, int channels,
                    int64_t numSamples, juce::AudioBuffer<double>& out, juce::String& error);

// Reads a WAV (or other JUCE-readable) file, keeping at most `channels` channels.
bool readAudioFile(const juce::File& file, int channels, juce::AudioBuffer<double>& out,
                   double& fileRate, juce::String& error);

} // namespace MireloHost
