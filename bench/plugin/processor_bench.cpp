// Runs the whole processor as a host would (stereo, 512-sample blocks, 10 s of audio per
// iteration) at every supported rate, with both "SRC Phase" values, in 32 and 64 bit, and
// reports CPU seconds per second of audio as the counter "cpu_s_per_audio_s". The bypassed
// processor at the same rate and sample size is the reference: compare counters of one run,
// not figures of different machines. A table of all cases closes the run.
#include "plugin/processor.h"
#include "plugin/sample_rates.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Audio per timed iteration and the numerator of the counter: at 48000 Hz one iteration is 480000
// frames per channel.
constexpr double kAudioSeconds = 10.0;
// Audio run before the timing starts: the option fade of an "SRC Phase" change and the
// engines' start-up.
constexpr double kSettleSeconds = 0.25;
// Samples per process call; runAudio gives the last block of a run only the remainder.
constexpr int32 kBlock = 512;
constexpr int32 kChannels = 2;

// Bypassed runs the same processor with its bypass parameter set and fills each rate's reference
// column.
enum class Mode { bypassed, minimumPhase, linearPhase };
constexpr Mode kModes[] = {Mode::bypassed, Mode::minimumPhase, Mode::linearPhase};
// These names appear both in the registered benchmark names and in the table lookups through
// caseKey, so both sides must produce the same strings.
const char* modeName(Mode mode) {
    return mode == Mode::bypassed       ? "bypassed"
           : mode == Mode::minimumPhase ? "minphase"
                                        : "linphase";
}

// One queue with one point: the parameter change of the first block.
class OnePoint : public IParamValueQueue, public IParameterChanges {
public:
    // One object plays both roles: as IParameterChanges it holds one queue, itself, and as that
    // queue it holds one point at sample offset 0.
    OnePoint(ParamID id, double value) : id_(id), value_(value) {}
    ParamID PLUGIN_API getParameterId() override { return id_; }
    int32 PLUGIN_API getPointCount() override { return 1; }
    // The index is ignored, so every point request yields the single value at the block start.
    tresult PLUGIN_API getPoint(int32, int32& offset, ParamValue& value) override {
        offset = 0;
        value = value_;
        return kResultOk;
    }
    // Both add methods refuse, so the processor cannot grow this change list.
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
    // Constant counts: the object lives on runProcessor's stack, and no release may delete it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    ParamID id_;
    double value_;
};

template <typename T>
void runProcessor(benchmark::State& state, double rate, Mode mode) {
    // The cast down to Processor reaches dspDouble and dspFloat for the check after settling.
    auto* processor =
        static_cast<Processor*>(static_cast<IAudioProcessor*>(Processor::createInstance(nullptr)));
    processor->initialize(nullptr);
    SpeakerArrangement arr = SpeakerArr::kStereo;
    processor->setBusArrangements(&arr, 1, &arr, 1);
    // Sample size follows T: an 8-byte sample asks for 64-bit processing, anything else for
    // 32-bit.
    ProcessSetup setup{kRealtime, sizeof(T) == 8 ? kSample64 : kSample32, kBlock, rate};
    // A refused set-up marks the case as errored, so the reporter leaves it out and its table cell
    // shows "-".
    if (processor->setupProcessing(setup) != kResultOk) {
        state.SkipWithError("set-up refused");
        processor->release();
        return;
    }
    processor->setActive(true);
    processor->setProcessing(true);

    // Ten seconds of a sweeping tone with a little noise on every channel.
    const auto frames = static_cast<size_t>(rate * kAudioSeconds);
    std::vector<std::vector<T>> input(kChannels, std::vector<T>(frames));
    // Fixed seed, so every case at a rate processes identical input.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    for (auto& channel : input)
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            // Phase (220 + 40t)·t sweeps the tone upward; amplitude 0.3 plus at most 0.01 of noise
            // keeps every sample within ±0.31.
            channel[i] =
                static_cast<T>(0.3 * std::sin(2 * M_PI * (220 + 40 * t) * t) + noise(random));
        }
    // Output is one block long and each call overwrites it; only the processing time is used.
    std::vector<std::vector<T>> output(kChannels, std::vector<T>(kBlock));
    // Input pointers are moved into input at each block, while output pointers stay fixed.
    std::vector<T*> inPointers(kChannels), outPointers;
    for (auto& c : output) outPointers.push_back(c.data());

    AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = kChannels;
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

    // Processes the first count frames of input in kBlock steps; the settle run at 48000 Hz is
    // 12000 frames, which is 23 full blocks and one of 224.
    auto runAudio = [&](size_t count) {
        for (size_t start = 0; start < count; start += kBlock) {
            data.numSamples = static_cast<int32>(std::min<size_t>(kBlock, count - start));
            for (size_t c = 0; c < inPointers.size(); ++c) inPointers[c] = input[c].data() + start;
            processor->process(data);
            // After the first call the change list is dropped, so the parameter change reaches the
            // processor once.
            data.inputParameterChanges = nullptr;
        }
    };
    // Bypassed cases set bypass to 1; the others set SRC Phase to 1 for linear and 0 for minimum
    // phase.
    OnePoint change = mode == Mode::bypassed
                          ? OnePoint(Mirelo::kParamBypass, 1.0)
                          : OnePoint(Mirelo::kParamSrcPhase, mode == Mode::linearPhase ? 1.0 : 0.0);
    data.inputParameterChanges = &change;
    // The settle run delivers the change and lets its fade finish outside the timed loop.
    runAudio(static_cast<size_t>(rate * kSettleSeconds));
    // The change must have taken effect before anything is timed.
    auto& frame = [&]() -> auto& {
        if constexpr (sizeof(T) == 8)
            return processor->dspDouble;
        else
            return processor->dspFloat;
    }
    ();
    const bool applied = mode == Mode::bypassed
                             ? frame.bypassApplied()
                             : frame.srcPhaseApplied() == (mode == Mode::linearPhase ? 1.0 : 0.0);
    // An errored case skips the timed loop, and the reporter drops it from the table.
    if (!applied) state.SkipWithError("the parameter change was not applied");

    // Each iteration replays the full ten seconds from the start of input; the two calls keep the
    // writes to output from being optimised away.
    for (auto _ : state) {
        runAudio(frames);
        benchmark::DoNotOptimize(output[0].data());
        benchmark::ClobberMemory();
    }
    // The value is total audio seconds; kIsRate divides it by the CPU seconds and kInvert turns
    // that over. For example, 20 iterations (200 s of audio) in 3 CPU seconds give 0.015.
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kAudioSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(std::to_string(static_cast<int>(rate)) + " Hz, " +
                   (sizeof(T) == 8 ? "64" : "32") + "-bit, stereo, " + modeName(mode) +
                   (mode == Mode::bypassed ? " (reference)" : ""));
    // Teardown runs in the reverse order of set-up.
    processor->setProcessing(false);
    processor->setActive(false);
    processor->terminate();
    processor->release();
}

// For example, 48000 Hz, 32-bit and minimum phase give "48000/minphase/f32"; Finalize rebuilds the
// same key to find each cell.
std::string caseKey(int rate, int bits, Mode mode) {
    return std::to_string(rate) + "/" + modeName(mode) + "/f" + std::to_string(bits);
}

// Registers one case for each supported rate, sample size and mode, before Initialize, so a
// command-line filter can choose among them.
void registerAll() {
    for (int32_t rate : Mirelo::kSupportedSampleRates)
        for (int bits : {32, 64})
            for (Mode mode : kModes) {
                const std::string name = "Processor/" + caseKey(rate, bits, mode);
                // Captures by value, since the loop variables are gone by the time the case runs.
                auto run = [=](benchmark::State& s) {
                    if (bits == 64)
                        runProcessor<double>(s, rate, mode);
                    else
                        runProcessor<float>(s, rate, mode);
                };
                benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond);
            }
}

// Collects each run's CPU per second of audio for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a saved run reads as plain text.
    TableReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    // Prints each run as usual, then keeps the counter of every run that has one and did not
    // error, keyed by full name; a later run with the same name replaces the earlier value.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("cpu_s_per_audio_s");
            if (it != run.counters.end() && !run.error_occurred)
                results_[run.benchmark_name()] = it->second;
        }
    }
    // After the normal output, prints one row per rate and sample size, converting seconds to ms:
    // 0.0125 becomes 12.50.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nCPU ms per second of audio, whole processor (%s), stereo, 512-sample "
                    "blocks:\n",
                    MIRELO_BUNDLE_NAME);
        std::printf("%8s %5s %10s %10s %10s\n", "rate", "bits", "min phase", "lin phase",
                    "bypassed");
        for (int32_t rate : Mirelo::kSupportedSampleRates)
            for (int bits : {32, 64}) {
                std::string row;
                bool any = false;
                // Same column order as the header above.
                for (Mode mode : {Mode::minimumPhase, Mode::linearPhase, Mode::bypassed}) {
                    const auto it = results_.find("Processor/" + caseKey(rate, bits, mode));
                    // Holds a space and a ten-character field; snprintf truncates anything longer.
                    char cell[32];
                    if (it == results_.end())
                        std::snprintf(cell, sizeof cell, " %10s", "-");
                    else
                        std::snprintf(cell, sizeof cell, " %10.2f", it->second * 1e3);
                    any = any || it != results_.end();
                    row += cell;
                }
                if (any) std::printf("%8d %5d%s\n", rate, bits, row.c_str()); // rows a filter left
            }
    }

private:
    // Keyed by benchmark name, which is "Processor/" plus caseKey.
    std::map<std::string, double> results_;
};

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    // Arguments the library did not consume end the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
