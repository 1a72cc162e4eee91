// CPU cost of the harmonizer per second of audio, for every processing mode and tracking mode at
// 48000 and 96000 Hz, in both precisions. The polyphonic engine on the same signal is the
// reference in the same run; the table at the end gives CPU seconds per audio second and the
// ratio to that reference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsp/harmony/harmonizer.h"

namespace Mirelo {
namespace {

constexpr int32_t kBlock = 512;
// Each iteration processes this much audio; the counter and the reporter both divide by it.
constexpr double kAudioSeconds = 2.0;
constexpr double kPi = 3.14159265358979323846;

enum Mode { kResponsive = 0, kStable = 1, kMaximum = 2 };
const char* const kModeNames[] = {"Responsive", "Stable", "Maximum"};
const char* const kTrackNames[] = {"Linear", "Curve", "Stepped"};

// A sung-like line: harmonic notes with vibrato, gliding between steps of the A minor scale.
template <typename T>
std::vector<T> makeMelody(double rate) {
    // int(t * 4) % 8 moves to the next note every 0.25 s, so the 2-second buffer plays the eight
    // notes exactly once. The vibrato is 5.5 Hz at ±1%. Phase is accumulated rather than computed
    // from t, so changes in frequency stay continuous.
    const double notes[] = {220.0, 261.63, 293.66, 329.63, 392.0, 349.23, 293.66, 246.94};
    const int32_t total = int32_t(kAudioSeconds * rate);
    std::vector<T> out(total);
    double phase = 0;
    for (int32_t i = 0; i < total; ++i) {
        const double t = i / rate;
        const double f = notes[int(t * 4) % 8] * (1 + 0.01 * std::sin(2 * kPi * 5.5 * t));
        phase += 2 * kPi * f / rate;
        double v = 0;
        for (int h = 1; h <= 12; ++h) v += std::sin(h * phase) / h;
        out[i] = T(0.2 * v);
    }
    return out;
}

// Shared by the harmonizer and the reference, so both run with the same flags, rate and mix. The
// sample rate is set before allocate, and kShifterEnabled is added after it.
template <class Engine>
void prepare(Engine& e, double rate, int mode) {
    if (mode == kStable) e.flags |= kShifterLargeFrame;
    if (mode == kMaximum) e.flags |= kShifterLargeFrame | kShifterDenseHop;
    e.setSampleRate(typename Engine::Sample(rate));
    e.allocate(kBlock);
    e.flags |= kShifterEnabled;
    e.mix.jumpTo(0, typename Engine::Sample(0.5));
}

template <class Engine>
void run(benchmark::State& state, Engine& e, double rate) {
    using T = typename Engine::Sample;
    const std::vector<T> input = makeMelody<T>(rate);
    std::vector<T> work(input.size());
    for (auto _ : state) {
        // Restoring the input every iteration means each pass processes the same melody rather
        // than its own earlier output. The engine's internal state still carries over from one
        // pass to the next.
        work = input;
        for (size_t p = 0; p < work.size(); p += kBlock) {
            // The last block can be short. At 48000 Hz the 96000 samples give 187 full blocks and
            // one of 256. At 96000 Hz the 192000 samples divide into exactly 375 blocks.
            const int32_t n = int32_t(std::min<size_t>(kBlock, work.size() - p));
            e.process(work.data() + p, n, false);
        }
        benchmark::DoNotOptimize(work.data());
    }
    // kIsIterationInvariantRate multiplies by the iteration count before dividing by time, and
    // kInvert flips the result into CPU seconds per audio second.
    state.counters["cpu_s_per_audio_s"] = benchmark::Counter(
        kAudioSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename T>
void harmonizer(benchmark::State& state, double rate, int mode, int track) {
    auto h = std::make_unique<CHarmonizer<T>>();
    prepare(*h, rate, mode);
    h->selectHarmonyScale(5); // "Natural Minor +3rd"
    h->setTrackMode(track);
    run(state, *h, rate);
}

template <typename T>
void polyphonicReference(benchmark::State& state, double rate, int mode) {
    auto e = std::make_unique<CPitchShifter<T, kDetectPitchPolyphonic>>();
    prepare(*e, rate, mode);
    // 1.189207115 is 2^(3/12), a shift of three semitones up.
    e->setRatio(T(1.189207115));
    run(state, *e, rate);
}

std::string configName(const char* type, int rate, int mode) {
    return std::string(type) + "/" + std::to_string(rate) + "/" + kModeNames[mode];
}

// Each configuration's reference runs right before its harmonizer runs, so that both see the same
// load on the machine.
template <typename T>
void registerAll(const char* type) {
    // Per precision: 2 rates times 3 modes, each with one reference and 3 tracking modes, gives 24
    // benchmarks.
    for (int rate : {48000, 96000})
        for (int mode : {kResponsive, kStable, kMaximum}) {
            const std::string config = configName(type, rate, mode);
            benchmark::RegisterBenchmark(("reference/" + config).c_str(), polyphonicReference<T>,
                                         double(rate), mode)
                ->Unit(benchmark::kMillisecond);
            for (int track : {kTrackLinear, kTrackCurve, kTrackStepped})
                benchmark::RegisterBenchmark(
                    ("harmonizer/" + config + "/" + kTrackNames[track]).c_str(), harmonizer<T>,
                    double(rate), mode, track)
                    ->Unit(benchmark::kMillisecond);
        }
}

// Collects CPU time per audio second from the runs and prints the summary table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            // The adjusted CPU time is per iteration, in the run's time unit. It is converted to
            // seconds and then divided by the 2 s of audio. For example, 12 ms per iteration gives
            // 0.006.
            const double perIteration = r.GetAdjustedCPUTime() * unitSeconds(r.time_unit);
            results[r.benchmark_name()] = perIteration / kAudioSeconds;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nHarmonizer CPU seconds per second of audio (ratio to the polyphonic engine "
                    "at the same rate and mode)\n");
        std::printf("%-6s %-6s %-11s %-8s %12s %10s\n", "type", "rate", "mode", "track",
                    "harmonizer", "ratio");
        for (const char* type : {"float", "double"})
            for (int rate : {48000, 96000})
                for (int mode = 0; mode < 3; ++mode)
                    for (int track = 0; track < 3; ++track) {
                        const std::string config = configName(type, rate, mode);
                        const std::string h = "harmonizer/" + config + "/" + kTrackNames[track];
                        const std::string p = "reference/" + config;
                        // Configurations that did not run, for example ones filtered out, are
                        // skipped. A missing reference prints a ratio of 0 instead of dividing by
                        // zero.
                        if (!results.count(h)) continue;
                        const double ref = results.count(p) ? results[p] : 0;
                        std::printf("%-6s %-6d %-11s %-8s %12.5f %10.2f\n", type, rate,
                                    kModeNames[mode], kTrackNames[track], results[h],
                                    ref > 0 ? results[h] / ref : 0.0);
                    }
    }

private:
    static double unitSeconds(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kNanosecond:
            return 1e-9;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kMillisecond:
            return 1e-3;
        // Covers kSecond, whose factor is 1.
        default:
            return 1.0;
        }
    }
    std::map<std::string, double> results;
};

} // namespace
} // namespace Mirelo

// Benchmarks are registered before Initialize, so command-line filters apply to them. Any argument
// the library does not recognize ends the program with status 1.
int main(int argc, char** argv) {
    Mirelo::registerAll<float>("float");
    Mirelo::registerAll<double>("double");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Mirelo::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
