// Runs the processor as a host would (512-sample blocks, 10 s of audio per iteration) for each
// rate, sample size and channel layout, and reports CPU seconds per second of audio as the
// counter "cpu_s_per_audio_s". The bypassed processor at the same configuration is the
// reference: compare the two counters of one run, not figures of different machines.
#include "plugin/processor.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr double kAudioSeconds = 10.0;
constexpr int32 kBlock = 512;

// One queue with one point, for the bypass reference.
class OnePoint : public IParamValueQueue, public IParameterChanges {
public:
    OnePoint(ParamID id, double value) : id_(id), value_(value) {}
    ParamID PLUGIN_API getParameterId() override { return id_; }
    int32 PLUGIN_API getPointCount() override { return 1; }
    tresult PLUGIN_API getPoint(int32, int32& offset, ParamValue& value) override {
        offset = 0;
        value = value_;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
    int32 PLUGIN_API getParameterCount() override { return 1; }
    IParamValueQueue* PLUGIN_API getParameterData(int32) override { return this; }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override {
        return nullptr;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    ParamID id_;
    double value_;
};

template <typename T>
void runProcessor(benchmark::State& state, double rate, int32 channels, bool bypass) {
    auto* processor =
        static_cast<Processor*>(static_cast<IAudioProcessor*>(Processor::createInstance(nullptr)));
    processor->initialize(nullptr);
    SpeakerArrangement arr = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    processor->setBusArrangements(&arr, 1, &arr, 1);
    ProcessSetup setup{kRealtime, sizeof(T) == 8 ? kSample64 : kSample32, kBlock, rate};
    if (processor->setupProcessing(setup) != kResultOk) {
        state.SkipWithError("set-up refused");
        processor->release();
        return;
    }
    processor->setActive(true);
    processor->setProcessing(true);

    // Ten seconds of a sweeping tone with a little noise on every channel.
    const auto frames = static_cast<size_t>(rate * kAudioSeconds);
    std::vector<std::vector<T>> input(static_cast<size_t>(channels), std::vector<T>(frames));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    for (size_t c = 0; c < input.size(); ++c)
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            input[c][i] =
                static_cast<T>(0.3 * std::sin(2 * M_PI * (220 + 40 * t) * t) + noise(random));
        }
    std::vector<std::vector<T>> output(static_cast<size_t>(channels), std::vector<T>(kBlock));
    std::vector<T*> inPointers(static_cast<size_t>(channels)), outPointers;
    for (auto& c : output) outPointers.push_back(c.data());

    AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = channels;
    if constexpr (sizeof(T) == 8) {
        inBus.channelBuffers64 = inPointers.data();
        outBus.channelBuffers64 = outPointers.data();
    } else {
        inBus.channelBuffers32 = inPointers.data();
        outBus.channelBuffers32 = outPointers.data();
    }
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = setup.symbolicSampleSize;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;

    OnePoint bypassOn(Mirelo::kParamBypass, 1.0);
    if (bypass) {
        data.inputParameterChanges = &bypassOn;
        data.numSamples = kBlock;
        for (size_t c = 0; c < inPointers.size(); ++c) inPointers[c] = input[c].data();
        for (int i = 0; i < 8; ++i) processor->process(data); // through the fade
        data.inputParameterChanges = nullptr;
    }

    for (auto _ : state) {
        for (size_t start = 0; start < frames; start += kBlock) {
            data.numSamples = static_cast<int32>(std::min<size_t>(kBlock, frames - start));
            for (size_t c = 0; c < inPointers.size(); ++c) inPointers[c] = input[c].data() + start;
            processor->process(data);
        }
        benchmark::DoNotOptimize(output[0].data());
        benchmark::ClobberMemory();
    }
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kAudioSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(std::to_string(static_cast<int>(rate)) + " Hz, " +
                   (sizeof(T) == 8 ? "64" : "32") + "-bit, " + (channels == 1 ? "mono" : "stereo") +
                   (bypass ? ", bypassed (reference)" : ""));
    processor->setProcessing(false);
    processor->setActive(false);
    processor->terminate();
    processor->release();
}

void registerAll() {
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (int32 channels : {1, 2})
            for (bool bypass : {true, false}) {
                const std::string name = std::string(bypass ? "Bypassed" : "Processor") + "/" +
                                         std::to_string(static_cast<int>(rate)) + "/" +
                                         (channels == 1 ? "mono" : "stereo");
                benchmark::RegisterBenchmark((name + "/f32").c_str(), [=](benchmark::State& s) {
                    runProcessor<float>(s, rate, channels, bypass);
                })->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark((name + "/f64").c_str(), [=](benchmark::State& s) {
                    runProcessor<double>(s, rate, channels, bypass);
                })->Unit(benchmark::kMillisecond);
            }
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
