// CPU per second of audio of the converter pair (decimation stage and output stage, as the
// processing frame runs them) at every high host rate, against libsoxr doing the same down and
// up conversion with its high-quality recipe (minimum or linear phase to match).
#include "dsp/conditioning/stage_configuration.h"

#include <benchmark/benchmark.h>
#include <soxr.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Mirelo;

// Host rates the pair is measured at; processingRate maps each one to 44100 or 48000, so every
// pair converts down by a power of two and back.
constexpr int32_t kRates[] = {88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000};
constexpr int32_t kBlock = 512;

// Halves the host rate until it drops below 65536. For example, 768000 becomes 384000, then
// 192000, then 96000, then 48000. Only the soxr pair uses this; the stage pair takes its
// processing rate from configureDecimationStage.
int32_t processingRate(int32_t host) {
    int32_t r = host;
    while (r >= 65536) r /= 2;
    return r;
}

// Fixed seed, so every run and both precisions get the same samples. The slow sine stays within
// ±0.3 and the noise within ±0.1.
template <typename T>
std::vector<T> testSignal(size_t n) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> d(-0.5, 0.5);
    std::vector<T> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = T(0.3 * std::sin(0.01 * double(i)) + d(gen) * 0.2);
    return v;
}

// Function-local static shared by TableReporter::ReportRuns, which fills it, and Finalize, which
// reads it after all runs.
std::map<std::string, double>& results() {
    static std::map<std::string, double> r;
    return r;
}

// For example, key(96000, true, false) gives "96000 min 32". The same text is used to store
// results and to look them up, so both sides must build it the same way.
std::string key(int32_t rate, bool minimum, bool isDouble) {
    return std::to_string(rate) + (minimum ? " min " : " lin ") + (isDouble ? "64" : "32");
}

template <typename T>
void BM_StagePair(benchmark::State& state) {
    const int32_t rate = int32_t(state.range(0));
    const bool minimum = state.range(1) != 0;
    // The oversampling stage is only configured, never processed: its settings feed
    // configureDecimationStage. The three configure calls must run in this order, because
    // decimation reads `oversampled` from the first call and the output stage reads `processing`
    // from the second.
    CResamplerStage<T> over(true), dec(false), out(true);
    float latency = 0;
    int32_t oversampled = 0, processing = 0;
    configureOversamplingStage(over, 1, rate, minimum, oversampled, latency);
    configureDecimationStage(dec, over, oversampled, rate, minimum, processing, latency);
    configureOutputStage(out, rate, processing, minimum, latency);
    dec.allocate(kBlock);
    out.allocate(kBlock);
    // The third argument is 1 only for runs registered through directArgs.
    if (state.range(2) != 0) dec.fir.direct = out.fir.direct = true;
    // The source is 64 blocks long and `pos` always moves by whole blocks modulo its size, so
    // copy_n never reads past the end.
    const auto source = testSignal<T>(kBlock * 64);
    std::vector<T> block(kBlock);
    size_t pos = 0;
    for (auto _ : state) {
        std::copy_n(source.data() + pos, kBlock, block.data());
        pos = (pos + kBlock) % source.size();
        int32_t m2 = 0, m3 = 0;
        // Both stages work in place on `block`. The flag returned by the decimation stage becomes
        // the output stage's fourth argument, and m2 and m3 are reset for every block.
        bool s = dec.process(block.data(), block.data(), kBlock, false, m2, false, false);
        s = out.process(block.data(), block.data(), kBlock, s, m3, true, true);
        benchmark::DoNotOptimize(block.data());
        benchmark::DoNotOptimize(s);
    }
    // Blocks hold host-rate samples, so audio time is counted at `rate`. kIsRate divides by the
    // measured time and kInvert flips the result, giving CPU seconds per audio second. For
    // example, 1000 iterations at 96000 Hz make 5.33 s of audio; if they took 0.05 s, the counter
    // reads about 0.0094.
    const double audioSeconds = double(state.iterations()) * kBlock / rate;
    state.counters["cpu_per_audio_s"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("ours");
}

template <typename T>
void BM_SoxrPair(benchmark::State& state) {
    const int32_t rate = int32_t(state.range(0));
    const bool minimum = state.range(1) != 0;
    const int32_t low = processingRate(rate);
    // With one channel, the interleaved formats are plain sample arrays of T.
    const soxr_datatype_t type = sizeof(T) == sizeof(float) ? SOXR_FLOAT32_I : SOXR_FLOAT64_I;
    const soxr_io_spec_t io = soxr_io_spec(type, type);
    const soxr_quality_spec_t quality =
        soxr_quality_spec(SOXR_HQ, minimum ? SOXR_MINIMUM_PHASE : SOXR_LINEAR_PHASE);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_t down = soxr_create(rate, low, 1, &error, &io, &quality, &runtime);
    soxr_t up = soxr_create(low, rate, 1, &error, &io, &quality, &runtime);
    if (error || !down || !up) {
        state.SkipWithError("soxr_create failed");
        return;
    }
    const auto source = testSignal<T>(kBlock * 64);
    // Going down by a power of two never makes more than kBlock samples. `block` holds twice that,
    // leaving room for whatever the up converter releases in one call.
    std::vector<T> mid(kBlock), block(kBlock * 2);
    size_t pos = 0;
    for (auto _ : state) {
        size_t used = 0, made = 0, madeUp = 0;
        // Reads straight from the looping source. `made` from the down converter is exactly what
        // the up converter consumes; `used` is overwritten and never read.
        soxr_process(down, source.data() + pos, kBlock, &used, mid.data(), mid.size(), &made);
        soxr_process(up, mid.data(), made, &used, block.data(), block.size(), &madeUp);
        pos = (pos + kBlock) % source.size();
        benchmark::DoNotOptimize(block.data());
    }
    soxr_delete(down);
    soxr_delete(up);
    const double audioSeconds = double(state.iterations()) * kBlock / rate;
    state.counters["cpu_per_audio_s"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("soxr HQ");
}

// 8 rates times 2 phases gives 16 runs, each with the direct flag at 0.
void rateArgs(benchmark::internal::Benchmark* b) {
    for (int32_t r : kRates)
        for (int m : {0, 1}) b->Args({r, m, 0});
    b->Unit(benchmark::kMicrosecond);
}

// The same pair with both convolvers forced to their direct forms.
void directArgs(benchmark::internal::Benchmark* b) {
    for (int32_t r : kRates)
        for (int m : {0, 1}) b->Args({r, m, 1});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(BM_StagePair, float)->Apply(rateArgs);
BENCHMARK_TEMPLATE(BM_SoxrPair, float)->Apply(rateArgs);
BENCHMARK_TEMPLATE(BM_StagePair, double)->Apply(rateArgs);
// The direct variants exist only for the stage pair, so soxr runs always carry 0 as their third
// argument.
BENCHMARK_TEMPLATE(BM_StagePair, float)->Apply(directArgs);
BENCHMARK_TEMPLATE(BM_StagePair, double)->Apply(directArgs);
BENCHMARK_TEMPLATE(BM_SoxrPair, double)->Apply(rateArgs);

// Collects each run's CPU per second of audio for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("cpu_per_audio_s");
            if (it == run.counters.end()) continue;
            const std::string name = run.benchmark_name();
            // Name: BM_<Kind><T>/<rate>/<min>
            int rate = 0, minimum = 0, direct = 0;
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            // For example, "BM_StagePair<float>/96000/1/0" parses to rate 96000, minimum 1, direct
            // 0. Fields the name lacks keep their value of 0. Runs that map to the same key
            // overwrite the earlier value.
            std::sscanf(name.c_str() + slash, "/%d/%d/%d", &rate, &minimum, &direct);
            const bool isDouble = name.find("double") != std::string::npos;
            const bool ours = name.find("StagePair") != std::string::npos;
            // Soxr runs ignore the direct flag. Stage-pair runs are filed under "direct " or "ours
            // " so the two sets of columns stay apart.
            const char* kind = !ours ? "soxr " : (direct ? "direct " : "ours ");
            results()[kind + key(rate, minimum != 0, isDouble)] = it->second;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nCPU per second of audio (ms), down to the processing rate and back:\n");
        std::printf("%-18s %10s %10s %10s %8s\n", "rate phase bits", "ours", "direct", "soxr HQ",
                    "ratio");
        for (int32_t r : kRates)
            for (bool isDouble : {false, true})
                for (bool minimum : {false, true}) {
                    const std::string k = key(r, minimum, isDouble);
                    // operator[] inserts 0 for any configuration that never ran, so its cells
                    // print 0.000 and its ratio prints 0. The ratio compares ours with soxr; the
                    // direct column is not part of it.
                    const double a = results()["ours " + k], b = results()["soxr " + k];
                    const double d = results()["direct " + k];
                    std::printf("%-18s %10.3f %10.3f %10.3f %8.2f\n", k.c_str(), a * 1e3, d * 1e3,
                                b * 1e3, b > 0 ? a / b : 0.0);
                }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
