/*
 * Produces input audio for a render, either synthesized from SignalSettings or decoded from a
 * file, always into a double buffer with the requested channel count. generateSignal computes each
 * sample from its index alone, so the same settings and rate always give the same samples.
 * readAudioFile decodes through JUCE's basic formats and repeats the last source channel when more
 * channels are asked for than the file has.
 */
#include "tools/testhost/signal_generator.h"

#include <cmath>

namespace MireloHost {
namespace {

constexpr double kTwoPi = 6.283185307179586;

double harmonicSample(double phase) {
    // Eight harmonics at 1/k, scaled so the peak stays within the amplitude.
    double sum = 0.0;
    // Harmonic k runs at k times the phase with amplitude 1/k.
    for (int k = 1; k <= 8; ++k) sum += std::sin(phase * k) / k;
    return sum / 1.85;
}

} // namespace

bool generateSignal(const SignalSettings& signal, double sampleRate, int channels,
                    int64_t numSamples, juce::AudioBuffer<double>& out, juce::String& error) {
    // Buffer sizes are int, so lengths above 2^31 - 1 samples are refused before the cast.
    if (numSamples > (int64_t{1} << 31) - 1) {
        error = "signal too long";
        return false;
    }
    const int n = static_cast<int>(numSamples);
    out.setSize(channels, n);
    out.clear();
    for (int ch = 0; ch < channels; ++ch) {
        double* x = out.getWritePointer(ch);
        // Channel 0 uses the set frequency and amplitude; every other channel uses 1.25 times the
        // frequency and 0.8 times the amplitude, so 440 Hz becomes 550 Hz.
        const double freq = signal.frequency * (ch == 0 ? 1.0 : 1.25);
        const double amp = signal.amplitude * (ch == 0 ? 1.0 : 0.8);
        // Seeding with seed * 7919 + ch gives each channel its own noise while keeping it
        // reproducible for a given seed.
        juce::Random random(static_cast<juce::int64>(signal.seed) * 7919 + ch);
        for (int i = 0; i < n; ++i) {
            // Phase comes from the sample index rather than an accumulator, so no rounding error
            // builds up along the signal.
            const double phase = kTwoPi * freq * i / sampleRate;
            // The kind is tested per sample; with zero channels or zero samples an unknown kind
            // goes unreported and the call returns true.
            if (signal.kind == "sine")
                x[i] = amp * std::sin(phase);
            else if (signal.kind == "harmonic")
                x[i] = amp * harmonicSample(phase);
            else if (signal.kind == "noise")
                x[i] = amp * (2.0 * random.nextDouble() - 1.0);
            else if (signal.kind == "silence")
                x[i] = 0.0;
            else if (signal.kind == "dc")
                x[i] = amp;
            else if (signal.kind == "impulse")
                x[i] = i == 0 ? amp : 0.0;
            else {
                error = "unknown signal kind: " + signal.kind;
                return false;
            }
        }
    }
    return true;
}

bool readAudioFile(const juce::File& file, int channels, juce::AudioBuffer<double>& out,
                   double& fileRate, juce::String& error) {
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr) {
        error = "cannot read audio file: " + file.getFullPathName();
        return false;
    }
    // Files longer than 2^30 samples are refused before the cast to int.
    if (reader->lengthInSamples > (int64_t{1} << 30)) {
        error = "audio file too long";
        return false;
    }
    const int n = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> data(static_cast<int>(reader->numChannels), n);
    reader->read(&data, 0, n, 0, true, true);
    out.setSize(channels, n);
    for (int ch = 0; ch < channels; ++ch) {
        // The source channel is capped at the file's last channel, so a mono file fills both
        // channels of a stereo buffer.
        const int src = juce::jmin(ch, data.getNumChannels() - 1);
        for (int i = 0; i < n; ++i) out.setSample(ch, i, data.getSample(src, i));
    }
    // The file's own rate is passed back; no resampling is done here.
    fileRate = reader->sampleRate;
    return true;
}

} // namespace MireloHost
