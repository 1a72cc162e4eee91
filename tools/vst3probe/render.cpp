/*
 * Renders a file through the plug-in offline. parseRenderOptions reads the arguments after
 * --render, render reads the mono input, applies --set values by editing the component state, sets
 * up stereo buses at the given rate and block size, processes the whole file and writes output
 * channel 0. Values go through the state rather than through parameter changes, so the state
 * layout has to match exactly. The latency reported after processing is returned to the caller.
 */
#include "tools/vst3probe/render.h"

#include "public.sdk/source/common/memorystream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vst3Probe {

using namespace Steinberg;

namespace {

// The state must be exactly 8 + 8 × 49 = 400 bytes; the value of parameter id sits at byte 8 + 8 ×
// (id − 1), so id 3 starts at byte 24.
constexpr size_t kStateHeader = 8; // then the 49 plain values as little-endian doubles
constexpr unsigned kStateValues = 49;

// A value may be a fraction: "1/4" gives 0.25, while "0.5" has no slash and gives 0.5.
double parseValue(const char* text) {
    const char* slash = std::strchr(text, '/');
    const double a = std::strtod(text, nullptr);
    return slash != nullptr ? a / std::strtod(slash + 1, nullptr) : a;
}

bool readSamples(const std::string& path, std::vector<double>& samples) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    double x;
    while (std::fread(&x, sizeof x, 1, f) == 1) samples.push_back(x);
    std::fclose(f);
    return true;
}

bool writeSamples(const std::string& path, const std::vector<double>& samples) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok =
        std::fwrite(samples.data(), sizeof(double), samples.size(), f) == samples.size();
    // The fclose result counts too, since buffered data is written only then.
    return std::fclose(f) == 0 && ok;
}

// Plain values through the state, the way a host restores a session.
bool applyValues(PluginPair& pair, const RenderOptions& options, std::string& error) {
    MemoryStream current;
    if (pair.component->getState(&current) != kResultOk) return error = "getState failed", false;
    std::vector<char> bytes(current.getData(), current.getData() + current.getSize());
    if (bytes.size() != kStateHeader + 8 * kStateValues) return error = "unexpected state", false;
    // Each normalised value becomes a plain value through the controller before it is written; a
    // later --set for the same id overwrites an earlier one.
    for (const auto& [id, normalized] : options.sets) {
        if (id < 1 || id > kStateValues) return error = "parameter out of range", false;
        const double plain = pair.controller->normalizedParamToPlain(id, normalized);
        std::memcpy(bytes.data() + kStateHeader + 8 * (id - 1), &plain, sizeof plain);
    }
    MemoryStream stream(bytes.data(), static_cast<TSize>(bytes.size()));
    if (pair.component->setState(&stream) != kResultOk) return error = "setState failed", false;
    return true;
}

template <typename T>
void processAll(PluginPair& pair, const std::vector<double>& in, int block, int32 sampleSize,
                std::vector<double>& out) {
    const size_t length = static_cast<size_t>(block);
    std::vector<T> inL(length), inR(length), outL(length), outR(length);
    T* inputs[2] = {inL.data(), inR.data()};
    T* outputs[2] = {outL.data(), outR.data()};
    Vst::AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = 2;
    // The sample size picks which of the two buffer fields the process call reads.
    if constexpr (sizeof(T) == sizeof(float)) {
        inBus.channelBuffers32 = inputs;
        outBus.channelBuffers32 = outputs;
    } else {
        inBus.channelBuffers64 = inputs;
        outBus.channelBuffers64 = outputs;
    }
    Vst::ProcessData data{};
    data.processMode = Vst::kOffline;
    data.symbolicSampleSize = sampleSize;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    out.assign(in.size(), 0.0);
    // The last block may be shorter: 1000 samples in blocks of 256 go as 256, 256, 256 and 232.
    for (size_t p = 0; p < in.size(); p += size_t(block)) {
        const size_t n = std::min(size_t(block), in.size() - p);
        // The mono input goes to both channels; only the left output is kept.
        for (size_t i = 0; i < n; ++i) inL[i] = inR[i] = static_cast<T>(in[p + i]);
        data.numSamples = int32(n);
        inBus.silenceFlags = outBus.silenceFlags = 0;
        pair.processor->process(data);
        for (size_t i = 0; i < n; ++i) out[p + i] = static_cast<double>(outL[i]);
    }
}

} // namespace

// first is the index of --render; IN and OUT must follow it, then each flag needs a value, and any
// unknown flag fails.
bool parseRenderOptions(int argc, char** argv, int first, RenderOptions& options) {
    if (first + 2 >= argc) return false;
    options.input = argv[first + 1];
    options.output = argv[first + 2];
    for (int i = first + 3; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (flag == "--rate")
            options.rate = std::strtod(value, nullptr);
        else if (flag == "--block")
            options.block = std::atoi(value);
        else if (flag == "--precision")
            options.precision = std::atoi(value);
        else if (flag == "--set" && std::strchr(value, '=') != nullptr)
            options.sets.emplace_back(unsigned(std::strtoul(value, nullptr, 10)),
                                      parseValue(std::strchr(value, '=') + 1));
        else
            return false;
    }
    // The block size must be positive and the precision 32 or 64.
    return options.block > 0 && (options.precision == 32 || options.precision == 64);
}

bool render(PluginPair& pair, const RenderOptions& options, long& latency, std::string& error) {
    std::vector<double> in, out;
    if (!readSamples(options.input, in)) return error = "cannot read " + options.input, false;
    if (!applyValues(pair, options, error)) return false;
    const int32 sampleSize = options.precision == 64 ? Vst::kSample64 : Vst::kSample32;
    // Aggregate order: process mode, sample size, maximum block size, sample rate.
    Vst::ProcessSetup setup{Vst::kOffline, sampleSize, options.block, options.rate};
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo, stereoOut = stereo;
    // The arrangement is set before processing is set up and the component is activated, matching
    // the order a host uses.
    if (pair.processor->setBusArrangements(&stereo, 1, &stereoOut, 1) != kResultOk ||
        pair.processor->setupProcessing(setup) != kResultOk ||
        pair.component->setActive(true) != kResultOk)
        return error = "set-up failed", false;
    pair.processor->setProcessing(true);
    if (sampleSize == Vst::kSample64)
        processAll<double>(pair, in, options.block, sampleSize, out);
    else
        processAll<float>(pair, in, options.block, sampleSize, out);
    // Read after the whole file is processed and before processing stops.
    latency = long(pair.processor->getLatencySamples());
    pair.processor->setProcessing(false);
    pair.component->setActive(false);
    if (!writeSamples(options.output, out)) return error = "cannot write " + options.output, false;
    return true;
}

} // namespace Vst3Probe
