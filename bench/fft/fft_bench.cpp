// Our real FFT against FFTW (FFTW_MEASURE, r2c + c2r) in the same process: one forward and one
// inverse transform per iteration, same sizes and precision, then two tables of time ratios, each
// captioned with the vector widths it really compares in this build.
#include "dsp/fft/real_fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <type_traits>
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

// The two precisions of FFTW behind one interface; its C names differ only in their prefix.
#define MIRELO_FFTW_API(Name, RealType, prefix)                                                    \
    struct Name {                                                                                  \
        using Real = RealType;                                                                     \
        using Complex = prefix##_complex;                                                          \
        using Plan = prefix##_plan;                                                                \
        static Real* allocReal(std::size_t n) { return prefix##_alloc_real(n); }                   \
        static Complex* allocComplex(std::size_t n) { return prefix##_alloc_complex(n); }          \
        static Plan r2c(int n, Real* in, Complex* out, unsigned flags) {                           \
            return prefix##_plan_dft_r2c_1d(n, in, out, flags);                                    \
        }                                                                                          \
        static Plan c2r(int n, Complex* in, Real* out, unsigned flags) {                           \
            return prefix##_plan_dft_c2r_1d(n, in, out, flags);                                    \
        }                                                                                          \
        static void execute(Plan p) { prefix##_execute(p); }                                       \
        static void destroy(Plan p) { prefix##_destroy_plan(p); }                                  \
        static void free(void* p) { prefix##_free(p); }                                            \
        static std::string exportWisdom() {                                                        \
            char* text = prefix##_export_wisdom_to_string();                                       \
            std::string wisdom = text ? text : "";                                                 \
            prefix##_free(text);                                                                   \
            return wisdom;                                                                         \
        }                                                                                          \
        static void replaceWisdom(const std::string& wisdom) {                                     \
            prefix##_forget_wisdom();                                                              \
            prefix##_import_wisdom_from_string(wisdom.c_str());                                    \
        }                                                                                          \
    }

MIRELO_FFTW_API(FftwDoubleApi, double, fftw);
MIRELO_FFTW_API(FftwFloatApi, float, fftwf);

// FFTW picks its widest codelets at run time (32-byte AVX on this kind of machine) and has no
// switch to stay at 16 bytes. For a peer of equal vector width, its measured plan is run with the
// SSE2 twins of the codelets it chose: the wisdom with the codelet names rewritten, imported for
// this one plan (WISDOM_ONLY) and then put back. Null when a codelet has no SSE2 twin.
template <class Api>
void planSse2(int n, typename Api::Real* in, typename Api::Complex* spectrum,
              typename Api::Real* out, typename Api::Plan& forward, typename Api::Plan& inverse) {
    const std::string wisdom = Api::exportWisdom();
    static const std::regex wide("_(avx512|avx2_128|avx_128_fma|avx2|avx|kcvi|generic_simd256) ");
    Api::replaceWisdom(std::regex_replace(wisdom, wide, "_sse2 "));
    forward = Api::r2c(n, in, spectrum, FFTW_MEASURE | FFTW_WISDOM_ONLY);
    inverse = Api::c2r(n, spectrum, out, FFTW_MEASURE | FFTW_WISDOM_ONLY);
    Api::replaceWisdom(wisdom);
}

// FFTW's r2c + c2r; sse2: its plan on 16-byte codelets (see planSse2).
template <class Api, bool kSse2>
void fftw(benchmark::State& state) {
    using Real = typename Api::Real;
    const std::size_t n = std::size_t(state.range(0));
    Real* in = Api::allocReal(n);
    Real* out = Api::allocReal(n);
    typename Api::Complex* spectrum = Api::allocComplex(n / 2 + 1);
    typename Api::Plan forward = Api::r2c(int(n), in, spectrum, FFTW_MEASURE);
    typename Api::Plan inverse = Api::c2r(int(n), spectrum, out, FFTW_MEASURE);
    if (kSse2) {
        Api::destroy(forward);
        Api::destroy(inverse);
        planSse2<Api>(int(n), in, spectrum, out, forward, inverse);
    }
    if (forward && inverse) {
        const std::vector<Real> x = noise<Real>(n);
        std::copy(x.begin(), x.end(), in);
        for (auto _ : state) {
            Api::execute(forward);
            Api::execute(inverse);
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
    } else {
        state.SkipWithError("no SSE2 twin for a codelet of this plan");
    }
    if (inverse) Api::destroy(inverse);
    if (forward) Api::destroy(forward);
    Api::free(spectrum);
    Api::free(out);
    Api::free(in);
}

bool cpuHasAvx() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx");
#else
    return false;
#endif
}

// Vector width in bytes of our FFT kernels for one precision in this build, by the same
// conditions under which the kernels are chosen (0: scalar code).
template <typename T>
constexpr int ourVectorBytes() {
#if defined(__AVX2__) && defined(__FMA__)
    if (std::is_same_v<T, double>) return 32;
#endif
#if defined(__SSE4_1__)
    return 16;
#else
    return 0;
#endif
}

// What a ratio sets against what: our kernels' width against FFTW's (peerBytes, or at most
// peerBytes when FFTW picks its codelets itself).
std::string widthVerdict(int ours, int peerBytes, bool peerAtMost) {
    const std::string pair = std::to_string(ours) + "-byte against " +
                             (peerAtMost ? "up to " : "") + std::to_string(peerBytes) + "-byte: ";
    if (ours == 0) return "scalar against vector code";
    if (ours > peerBytes) return pair + "a narrower peer, which flatters us";
    if (ours == peerBytes) return pair + (peerAtMost ? "at most our width" : "equal width");
    return pair + (peerAtMost ? "a peer that may be wider" : "a wider peer");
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

    // Each table says what it sets against what in this build: our vector width is fixed when
    // we compile, FFTW's is its own pick at run time unless held to SSE2.
    void printRatios() const {
        const int fftwWidest = cpuHasAvx() ? 32 : 16;
        std::printf("\nTime ratio ours / FFTW (forward + inverse), " MIRELO_BUNDLE_NAME
                    " build, FFTW on its own pick of codelets\n");
        printWidths(fftwWidest, true);
        printTable("");
        std::printf("\nTime ratio ours / FFTW held to its SSE2 codelets, " MIRELO_BUNDLE_NAME
                    " build\n");
        printWidths(16, false);
        printTable("Sse2");
        std::printf("\n\"otfft double\" computes the full spectrum (n complex bins, the upper half "
                    "the conjugates of the lower) where FFTW computes n/2 + 1 bins; the \"packed\" "
                    "columns compute the same n/2 + 1 bins as FFTW, packed in place.\n");
    }

private:
    static void printWidths(int peerBytes, bool peerAtMost) {
        std::printf("  double columns: %s\n",
                    widthVerdict(ourVectorBytes<double>(), peerBytes, peerAtMost).c_str());
        std::printf("  float column:   %s\n",
                    widthVerdict(ourVectorBytes<float>(), peerBytes, peerAtMost).c_str());
    }

    // One row per size; peer: the suffix of FFTW's benchmark names.
    void printTable(const std::string& peer) const {
        std::printf("%8s %14s %16s %15s\n", "n", "otfft double", "packed double", "packed float");
        for (int log = kMinLog; log <= kMaxLog; ++log) {
            const long n = 1L << log;
            std::printf("%8ld %14s %16s %15s\n", n,
                        ratio("oursOtfft", "fftwDouble" + peer, n).c_str(),
                        ratio("oursPacked<double>", "fftwDouble" + peer, n).c_str(),
                        ratio("oursPacked<float>", "fftwFloat" + peer, n).c_str());
        }
    }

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
        benchmark::RegisterBenchmark("fftwDouble", fftw<FftwDoubleApi, false>)->Arg(n);
        benchmark::RegisterBenchmark("fftwDoubleSse2", fftw<FftwDoubleApi, true>)->Arg(n);
        benchmark::RegisterBenchmark("oursPacked<double>", oursPacked<double>)->Arg(n);
        benchmark::RegisterBenchmark("oursPacked<float>", oursPacked<float>)->Arg(n);
        benchmark::RegisterBenchmark("fftwFloat", fftw<FftwFloatApi, false>)->Arg(n);
        benchmark::RegisterBenchmark("fftwFloatSse2", fftw<FftwFloatApi, true>)->Arg(n);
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
