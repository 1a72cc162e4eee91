// Our real FFT against FFTW (FFTW_MEASURE, r2c + c2r) in the same process: one forward and one
// inverse transform per iteration, same sizes and precision, then a table of time ratios.
#include "dsp/fft/real_fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Mirelo;

constexpr int kMinLog = 7, kMaxLog = 16;

template <typename T>
std::vector<T> noise(std::size_t n) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<T> x(n);
    for (auto& v : x) v = T(uniform(random));
    return x;
}

// Brings a frame that went through `rounds` round trips of gain g back to its first level.
template <typename T>
void rescale(T* x, std::size_t n, T factor) {
    for (std::size_t i = 0; i < n; ++i) x[i] *= factor;
}
constexpr int kRoundsPerRescale = 4;

void oursOtfft(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    RealFft<double, kConvTypeOtfft> fft;
    fft.setup(n);
    const std::vector<double> x = noise<double>(n);
    AlignedBuffer<double> frame(n), spectrum(2 * n), out(n);
    std::copy(x.begin(), x.end(), frame.data());
    for (auto _ : state) {
        fft.forward(frame.data(), spectrum.data());
        fft.inverse(spectrum.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

template <typename T>
void oursPacked(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    RealFft<T, kConvTypePacked> fft;
    fft.setup(std::int32_t(n));
    const std::vector<T> x = noise<T>(n);
    AlignedBuffer<T> a(n);
    std::copy(x.begin(), x.end(), a.data());
    T g = T(1);
    for (int i = 0; i < kRoundsPerRescale; ++i) g /= T(n / 2);
    int rounds = 0;
    for (auto _ : state) {
        fft.forward(a.data());
        fft.inverse(a.data());
        if (++rounds == kRoundsPerRescale) {
            rescale(a.data(), n, g);
            rounds = 0;
        }
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
}

void fftwDouble(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    double* in = fftw_alloc_real(n);
    double* out = fftw_alloc_real(n);
    fftw_complex* spectrum = fftw_alloc_complex(n / 2 + 1);
    fftw_plan forward = fftw_plan_dft_r2c_1d(int(n), in, spectrum, FFTW_MEASURE);
    fftw_plan inverse = fftw_plan_dft_c2r_1d(int(n), spectrum, out, FFTW_MEASURE);
    const std::vector<double> x = noise<double>(n);
    std::copy(x.begin(), x.end(), in);
    for (auto _ : state) {
        fftw_execute(forward);
        fftw_execute(inverse);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(inverse);
    fftw_destroy_plan(forward);
    fftw_free(spectrum);
    fftw_free(out);
    fftw_free(in);
}

void fftwFloat(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    float* in = fftwf_alloc_real(n);
    float* out = fftwf_alloc_real(n);
    fftwf_complex* spectrum = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(int(n), in, spectrum, FFTW_MEASURE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(int(n), spectrum, out, FFTW_MEASURE);
    const std::vector<float> x = noise<float>(n);
    std::copy(x.begin(), x.end(), in);
    for (auto _ : state) {
        fftwf_execute(forward);
        fftwf_execute(inverse);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(inverse);
    fftwf_destroy_plan(forward);
    fftwf_free(spectrum);
    fftwf_free(out);
    fftwf_free(in);
}

// Prints as usual and keeps every time for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.rfind('/');
            // Best of the repetitions: other load on the machine only ever adds time.
            double& best = times_[name.substr(0, slash)][std::stol(name.substr(slash + 1))];
            const double time = run.GetAdjustedRealTime();
            if (best == 0 || time < best) best = time;
        }
    }

    void printRatios() const {
        std::printf("\nTime ratio ours / FFTW (forward + inverse), " MIRELO_BUNDLE_NAME " build\n");
        std::printf("%8s %14s %16s %15s\n", "n", "otfft double", "packed double", "packed float");
        for (int log = kMinLog; log <= kMaxLog; ++log) {
            const long n = 1L << log;
            std::printf("%8ld %14s %16s %15s\n", n, ratio("oursOtfft", "fftwDouble", n).c_str(),
                        ratio("oursPacked<double>", "fftwDouble", n).c_str(),
                        ratio("oursPacked<float>", "fftwFloat", n).c_str());
        }
    }

private:
    std::string ratio(const std::string& ours, const std::string& fftw, long n) const {
        const auto a = times_.find(ours), b = times_.find(fftw);
        if (a == times_.end() || b == times_.end()) return "-";
        const auto ta = a->second.find(n), tb = b->second.find(n);
        if (ta == a->second.end() || tb == b->second.end() || tb->second <= 0) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", ta->second / tb->second);
        return text;
    }

    std::map<std::string, std::map<long, double>> times_;
};

} // namespace

// Ours and FFTW side by side for every size, so that both see the same state of the machine.
void registerAll() {
    for (int log = kMinLog; log <= kMaxLog; ++log) {
        const long n = 1L << log;
        benchmark::RegisterBenchmark("oursOtfft", oursOtfft)->Arg(n);
        benchmark::RegisterBenchmark("fftwDouble", fftwDouble)->Arg(n);
        benchmark::RegisterBenchmark("oursPacked<double>", oursPacked<double>)->Arg(n);
        benchmark::RegisterBenchmark("oursPacked<float>", oursPacked<float>)->Arg(n);
        benchmark::RegisterBenchmark("fftwFloat", fftwFloat)->Arg(n);
    }
}

int main(int argc, char** argv) {
    // Defaults that the command line can override: several short repetitions, interleaved.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char minTime[] = "--benchmark_min_time=0.1";
    args.insert(args.begin() + 1, {repetitions, interleave, minTime});
    argc = int(args.size());
    argv = args.data();
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
