// CPU cost of the pitch engine per second of audio, against Rubber Band R3 in the same process.
// Run: engine_bench_avx [--benchmark_filter=...]; the ratio table comes last.
#include "dsp/engine/pitch_shifter.h"

#include <benchmark/benchmark.h>
#include <rubberband/RubberBandStretcher.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Mirelo;

// Every benchmark here, both engines included, is fed blocks of this many samples.
constexpr int kBlock = 512;
const double kRates[] = {44100, 48000, 96000, 192000, 768000};
const double kShifts[] = {-12, 7};
const char* kModeNames[] = {"Responsive", "Stable", "Maximum"};

// A tone with many partials and a little noise: a busy spectrum like real material.
std::vector<double> testSignal(double rate, size_t n) {
    std::vector<double> x(n);
    uint32_t seed = 12345;
    for (size_t i = 0; i < n; ++i) {
        double v = 0;
        for (int h = 1; h <= 12; ++h) v += std::sin(2 * M_PI * 196.0 * h * double(i) / rate) / h;
        seed = seed * 1664525u + 1013904223u;
        x[i] = 0.2 * v + 0.01 * (double(seed >> 8) / double(1 << 24) - 0.5);
    }
    return x;
}

template <typename T>
void ourEngine(benchmark::State& state, int mode, double rate, double semitones) {
    // The flags follow kModeNames: mode 0 adds none, mode 1 adds kShifterLargeFrame, and mode 2
    // adds both kShifterLargeFrame and kShifterDenseHop.
    CPitchShifter<T, kDetectPitchPolyphonic> e;
    if (mode >= 1) e.flags |= kShifterLargeFrame;
    if (mode == 2) e.flags |= kShifterDenseHop;
    e.setSampleRate(static_cast<T>(rate));
    e.allocate(kBlock);
    e.flags |= kShifterEnabled;
    e.mix.jumpTo(0, T(1));
    // For example, -12 semitones gives a ratio of 0.5 and +7 gives about 1.498.
    e.setRatio(static_cast<T>(std::pow(2.0, semitones / 12)));
    const auto source = testSignal(rate, size_t(rate)); // one second, looped
    std::vector<T> in(source.begin(), source.end()), block(kBlock);
    size_t pos = 0;
    // Fills one block from the one-second source, wrapping `pos` back to 0 at the end.
    auto next = [&] {
        for (int i = 0; i < kBlock; ++i) {
            block[i] = in[pos];
            if (++pos == in.size()) pos = 0;
        }
    };
    // About one second of audio is processed before timing starts, so the engine's start-up stays
    // out of the measurement. At 48000 Hz that is int(48000 / 512) = 93 blocks.
    for (int i = 0; i < int(rate / kBlock); ++i) next(), e.process(block.data(), kBlock, false);
    for (auto _ : state) {
        next();
        e.process(block.data(), kBlock, false);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(double(state.iterations()) * kBlock / rate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void rubberBand(benchmark::State& state, double rate, double semitones) {
    using RubberBand::RubberBandStretcher;
    // Real-time mode with the finer (R3) engine, one channel.
    RubberBandStretcher rb(size_t(rate), 1,
                           RubberBandStretcher::OptionProcessRealTime |
                               RubberBandStretcher::OptionEngineFiner);
    rb.setPitchScale(std::pow(2.0, semitones / 12));
    rb.setMaxProcessSize(kBlock);
    const auto source = testSignal(rate, size_t(rate));
    // Rubber Band takes float, so the source is converted once. `out` is only scratch space: every
    // retrieve overwrites it.
    std::vector<float> in(source.begin(), source.end()), block(kBlock), out(8 * kBlock);
    size_t pos = 0;
    auto step = [&] {
        for (int i = 0; i < kBlock; ++i) {
            block[i] = in[pos];
            if (++pos == in.size()) pos = 0;
        }
        const float* ins[1] = {block.data()};
        rb.process(ins, kBlock, false);
        float* outs[1] = {out.data()};
        // Drains everything available after each block in pieces no larger than `out`, so output
        // never piles up inside the stretcher between iterations.
        while (rb.available() > 0)
            rb.retrieve(outs, std::min<size_t>(size_t(rb.available()), out.size()));
    };
    for (int i = 0; i < int(rate / kBlock); ++i) step();
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(double(state.iterations()) * kBlock / rate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string rateName(double rate) {
    return std::to_string(int(rate));
}
// For example, -12 gives "-12" and 7 gives "+7". The value is cut to an integer.
std::string shiftName(double s) {
    return (s < 0 ? "-" : "+") + std::to_string(int(std::fabs(s)));
}

// Collects the per-audio-second figures for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the registered name, for example "ours/float/Stable/48000/-12". main looks up
    // exactly that text.
    std::map<std::string, double> figures;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const auto it = run.counters.find("cpu_s_per_audio_s");
            if (it == run.counters.end()) continue;
            // With repetitions the median stands for the benchmark; single runs stand for
            // themselves.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // When repetitions are on, the individual runs are dropped and only the median
            // aggregate is kept.
            if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
            figures[run.run_name.function_name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    for (double rate : kRates)
        for (double s : kShifts) {
            for (int mode = 0; mode < 3; ++mode) {
                const std::string tail =
                    std::string(kModeNames[mode]) + "/" + rateName(rate) + "/" + shiftName(s);
                // The lambdas capture by value, so each registered benchmark keeps its own mode,
                // rate and shift after the loop moves on.
                benchmark::RegisterBenchmark(
                    ("ours/float/" + tail).c_str(),
                    [=](benchmark::State& st) { ourEngine<float>(st, mode, rate, s); })
                    ->MinTime(0.2);
                benchmark::RegisterBenchmark(
                    ("ours/double/" + tail).c_str(),
                    [=](benchmark::State& st) { ourEngine<double>(st, mode, rate, s); })
                    ->MinTime(0.2);
            }
            // Rubber Band is registered only for rates up to 192000, so the 768000 rows have no
            // Rubber Band figure.
            if (rate <= 192000) // the highest rate Rubber Band R3 accepts
                benchmark::RegisterBenchmark(
                    ("rubberband/R3/" + rateName(rate) + "/" + shiftName(s)).c_str(),
                    [=](benchmark::State& st) { rubberBand(st, rate, s); })
                    ->MinTime(0.2);
        }
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nCPU seconds per second of mono audio (%s build); ours / Rubber Band R3 finer "
                "real-time, block %d\n",
                MIRELO_BUNDLE_NAME, kBlock);
    std::printf("%-11s %7s %6s %10s %10s %10s %10s %10s\n", "mode", "rate", "shift", "ours f32",
                "ours f64", "RB R3", "f32/RB", "f64/RB");
    for (int mode = 0; mode < 3; ++mode)
        for (double rate : kRates)
            for (double s : kShifts) {
                const std::string tail =
                    std::string(kModeNames[mode]) + "/" + rateName(rate) + "/" + shiftName(s);
                // NaN marks a missing figure, so absent Rubber Band figures print as nan in the RB
                // column and in both ratios.
                auto get = [&](const std::string& name) {
                    const auto it = reporter.figures.find(name);
                    return it == reporter.figures.end() ? NAN : it->second;
                };
                const double f = get("ours/float/" + tail), d = get("ours/double/" + tail);
                const double rb = get("rubberband/R3/" + rateName(rate) + "/" + shiftName(s));
                // A row is skipped only when neither precision ran, for example when a filter left
                // it out.
                if (std::isnan(f) && std::isnan(d)) continue;
                std::printf("%-11s %7d %6s %10.5f %10.5f %10.5f %10.3f %10.3f\n", kModeNames[mode],
                            int(rate), shiftName(s).c_str(), f, d, rb, f / rb, d / rb);
            }
    return 0;
}
