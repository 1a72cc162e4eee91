// How well a steady harmonic tone (or a sine) survives a shift: pitch error, energy outside the
// shifted harmonics, level of the shifted fundamental and latency measured from the output, for
// our engine and for Rubber Band R3.
#include "dsp/engine/pitch_shifter.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Mirelo;

// Samples per process call for both engines, and the largest block given to Rubber Band.
constexpr int kBlock = 512;
constexpr double kFundamental = 220;
constexpr int kHarmonics = 10;
constexpr double kLead = 0.25;  // silence before the tone, seconds
constexpr double kLength = 3.0; // tone, seconds

struct ToneOptions {
    int harmonics = kHarmonics;
    bool abrupt = false; // start at full level instead of a 2 ms onset
};

// Silence for kLead seconds, then a sum of harmonics at amplitude 1/h with phase 0.7h, scaled by
// 0.25; with 10 harmonics the sum of 1/h is about 2.93, so peaks stay below 0.74. At 48 kHz the
// vector has 12000 + 144000 samples and the onset lasts 96.
std::vector<double> testTone(double rate, const ToneOptions& tone) {
    const size_t lead = size_t(kLead * rate), n = lead + size_t(kLength * rate);
    const size_t fade = tone.abrupt ? 0 : size_t(0.002 * rate); // like a plucked note
    std::vector<double> x(n, 0.0);
    for (size_t i = lead; i < n; ++i) {
        double v = 0;
        const double t = double(i - lead) / rate;
        for (int h = 1; h <= tone.harmonics; ++h)
            v += std::sin(2 * M_PI * kFundamental * h * t + 0.7 * h) / h;
        const double g =
            i - lead < fade ? 0.5 - 0.5 * std::cos(M_PI * double(i - lead) / fade) : 1.0;
        x[i] = 0.25 * g * v;
    }
    return x;
}

// Mode 1 adds the large frame and mode 2 also the dense hop; the effective ratio and reported
// latency are read after setRatio, and the copy is processed in place block by block.
std::vector<double> runOurs(const std::vector<double>& in, double rate, int mode, double ratio,
                            double& effective, int& reported) {
    CPitchShifter<double, kDetectPitchPolyphonic> e;
    if (mode >= 1) e.flags |= kShifterLargeFrame;
    if (mode == 2) e.flags |= kShifterDenseHop;
    e.setSampleRate(rate);
    e.allocate(kBlock);
    e.flags |= kShifterEnabled;
    e.mix.jumpTo(0, 1.0);
    e.setRatio(ratio);
    effective = e.effectiveRatio;
    reported = e.latency;
    std::vector<double> out(in);
    for (size_t p = 0; p < out.size(); p += kBlock) {
        // The last block is shorter: 156000 samples leave 352 after 304 full blocks.
        const int n = int(std::min<size_t>(kBlock, out.size() - p));
        bool silent = true;
        // A block counts as silent only when every sample is exactly zero, as in the leading
        // silence: 23 whole blocks at 48 kHz.
        for (int i = 0; i < n; ++i) silent = silent && out[p + size_t(i)] == 0.0;
        e.process(out.data() + p, n, silent);
    }
    return out;
}

std::vector<double> runRubberBand(const std::vector<double>& in, double rate, double ratio,
                                  int& reported) {
    using RubberBand::RubberBandStretcher;
    RubberBandStretcher rb(size_t(rate), 1,
                           RubberBandStretcher::OptionProcessRealTime |
                               RubberBandStretcher::OptionEngineFiner);
    rb.setPitchScale(ratio);
    rb.setMaxProcessSize(kBlock);
    // Only printed; the output is aligned by the padding below, not by this value.
    reported = int(rb.getStartDelay());
    std::vector<double> out;
    out.reserve(in.size());
    std::vector<float> block(kBlock), got(4 * kBlock);
    // The output as one continuous stream, delayed by what the stretcher still holds at the
    // end: a host wrapper with the smallest constant latency that never runs dry plays this.
    for (size_t p = 0; p < in.size(); p += kBlock) {
        const size_t n = std::min<size_t>(kBlock, in.size() - p);
        for (size_t i = 0; i < n; ++i) block[i] = float(in[p + i]);
        const float* ins[1] = {block.data()};
        rb.process(ins, n, false);
        // Everything available is drained after each block, at most 2048 samples per retrieve.
        for (int avail = rb.available(); avail > 0; avail = rb.available()) {
            float* outs[1] = {got.data()};
            const size_t take = rb.retrieve(outs, std::min<size_t>(size_t(avail), got.size()));
            out.insert(out.end(), got.begin(), got.begin() + long(take));
        }
    }
    // 156000 samples in and 150000 out put 6000 zeros in front.
    if (out.size() < in.size()) out.insert(out.begin(), in.size() - out.size(), 0.0);
    // A longer output is cut at the end.
    out.resize(in.size(), 0.0);
    return out;
}

// DFT of the Hann-windowed segment at any frequency f: a phasor turned by -2 pi f / rate per
// sample, its magnitude reset to 1 every 1024 samples so rounding does not make it drift.
std::complex<double> windowedBin(const std::vector<double>& x, size_t begin, size_t n, double f,
                                 double rate) {
    std::complex<double> acc = 0, w = 1;
    const std::complex<double> rot = std::polar(1.0, -2 * M_PI * f / rate);
    for (size_t i = 0; i < n; ++i) {
        const double win = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
        acc += x[begin + i] * win * w;
        w *= rot;
        if ((i & 1023) == 1023) w /= std::abs(w);
    }
    return acc;
}

// A grid of 61 frequencies across plus or minus 3 percent of guess, then a ternary search within
// one grid step either side of the best; for a guess of 440 Hz the grid step is 0.44 Hz and 50
// rounds shrink that interval by (2/3)^50, about 1.6e-9.
double peakFrequency(const std::vector<double>& x, size_t begin, size_t n, double guess,
                     double rate) {
    const double span = guess * 0.03;
    double best = guess, bestAmp = -1;
    for (int i = 0; i <= 60; ++i) {
        const double f = guess - span + 2 * span * i / 60;
        const double a = std::abs(windowedBin(x, begin, n, f, rate));
        if (a > bestAmp) bestAmp = a, best = f;
    }
    double lo = best - span / 30, hi = best + span / 30;
    // Assumes the magnitude has a single peak inside the interval.
    for (int it = 0; it < 50; ++it) {
        const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (std::abs(windowedBin(x, begin, n, a, rate)) >
            std::abs(windowedBin(x, begin, n, b, rate)))
            hi = b;
        else
            lo = a;
    }
    return 0.5 * (lo + hi);
}

// Fields keep these defaults when not measured.
struct Measure {
    double cents = NAN;         // against the nominal ratio
    double centsEff = NAN;      // against the ratio the engine says it applies
    double outsideDb = NAN;     // energy outside the harmonics over their energy
    double fundamentalDb = NAN; // shifted fundamental over the input's
    int latency = -1;           // output onset minus input onset, samples
};

// What the engine's output filter pair (cut at 600 eff Hz, boost at 600 sqrt(eff) Hz) does to a
// steady sine of frequency f: the level the shifted fundamental should keep, in dB.
double outputFilterGainDb(double f, double effective, double rate) {
    CPeakingFilter<double> cut, boost;
    cut.design(600 * effective, 0.1, -25, rate);
    boost.design(600 * std::sqrt(effective), 0.1, 25, rate);
    cut.reset();
    boost.reset();
    const size_t n = size_t(rate);
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i)
        y[i] = boost.processSample(cut.processSample(std::sin(2 * M_PI * f * double(i) / rate)));
    // The second half leaves out the filters' settling.
    const size_t from = n / 2;
    const double a = std::abs(windowedBin(y, from, n - from, f, rate));
    const double ref = 0.25 * double(n - from); // a unit sine under the Hann window
    return 20 * std::log10(a / ref);
}

Measure measure(const std::vector<double>& in, const std::vector<double>& out, double rate,
                double ratio, double effective, int harmonics) {
    Measure m;
    // From one second into the tone for 1.75 seconds, ending 0.25 s before the tone does; at 48
    // kHz, begin is 60000 and n is 84000.
    const size_t begin = size_t((kLead + 1.0) * rate), n = size_t((kLength - 1.25) * rate);
    const double f = peakFrequency(out, begin, n, kFundamental * effective, rate);
    // Bin magnitudes compared: the output at its measured fundamental, the input at 220 Hz.
    m.fundamentalDb = 20 * std::log10(std::abs(windowedBin(out, begin, n, f, rate)) /
                                      std::abs(windowedBin(in, begin, n, kFundamental, rate)));
    // A measured 440.1 Hz against 440 Hz is 1200 log2(1.000227), about 0.39 cents.
    m.cents = 1200 * std::log2(f / (kFundamental * ratio));
    m.centsEff = 1200 * std::log2(f / (kFundamental * effective));
    // Fit the harmonics (complex amplitude from the windowed spectrum at each multiple of the
    // measured fundamental), take them out in the time domain and weigh what is left.
    std::vector<double> residual(out.begin() + long(begin), out.begin() + long(begin + n));
    std::vector<double> fitted(n, 0.0);
    const double windowSum = 0.5 * double(n);
    for (int h = 1; h <= harmonics; ++h) {
        // At 48 kHz harmonics above 21600 Hz are skipped: a 3520 Hz fundamental keeps six.
        if (f * h > 0.45 * rate) break;
        // Twice the bin over the window sum is the harmonic's amplitude and phase, so real(c
        // e^(iwi)) rebuilds it as a cosine.
        const std::complex<double> c = 2.0 * windowedBin(out, begin, n, f * h, rate) / windowSum;
        const double w = 2 * M_PI * f * h / rate;
        for (size_t i = 0; i < n; ++i) fitted[i] += std::real(c * std::polar(1.0, w * double(i)));
    }
    double harmonic = 0, outside = 0;
    // Both energies carry the same Hann weight, so the segment's edges count less.
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
        harmonic += (fitted[i] * w) * (fitted[i] * w);
        outside += ((residual[i] - fitted[i]) * w) * ((residual[i] - fitted[i]) * w);
    }
    // The floor keeps the logarithm finite when the fit leaves nothing.
    m.outsideDb = 10 * std::log10(std::max(outside, 1e-30) / harmonic);
    // First sample anywhere in x above a tenth of the peak found within [from, to), or -1 when
    // there is none.
    auto onset = [](const std::vector<double>& x, size_t from, size_t to) {
        double peak = 0;
        for (size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(x[i]));
        for (size_t i = 0; i < x.size(); ++i)
            if (std::fabs(x[i]) > 0.1 * peak) return long(i);
        return -1L;
    };
    const long inOnset = onset(in, begin, begin + n), outOnset = onset(out, begin, begin + n);
    // Left at -1 unless both signals have an onset.
    if (inOnset >= 0 && outOnset >= 0) m.latency = int(outOnset - inOnset);
    return m;
}

} // namespace

// Run: engine_quality_avx [Responsive|Stable|Maximum] [rate] [sine] [abrupt]
int main(int argc, char** argv) {
    const char* modes[] = {"Responsive", "Stable", "Maximum"};
    int mode = 0;
    double rate = 48000;
    ToneOptions tone;
    // Every argument is tried against each option; a later one overrides an earlier one, and a
    // positive number sets the rate.
    for (int a = 1; a < argc; ++a) {
        for (int k = 0; k < 3; ++k)
            if (std::strcmp(argv[a], modes[k]) == 0) mode = k;
        if (std::strcmp(argv[a], "sine") == 0) tone.harmonics = 1;
        if (std::strcmp(argv[a], "abrupt") == 0) tone.abrupt = true;
        if (std::atof(argv[a]) > 0) rate = std::atof(argv[a]);
    }
    const auto in = testTone(rate, tone);
    std::printf("%s, %s, %.0f Hz, tone %.0f Hz with %d harmonic(s), %s onset, block %d; Rubber "
                "Band R3 finer real-time\n",
                MIRELO_BUNDLE_NAME, modes[mode], rate, kFundamental, tone.harmonics,
                tone.abrupt ? "abrupt" : "2 ms", kBlock);
    std::printf("(fund: level of the shifted fundamental over the input's; filt: what the output "
                "filters should give)\n");
    std::printf("%6s | %9s %9s %9s %8s %8s %8s %8s | %9s %9s %8s %8s %8s\n", "shift", "ours ct",
                "vs L/q", "outside", "fund", "filt", "latency", "(says)", "RB ct", "outside",
                "fund", "latency", "(says)");
    // Ratio 2^(s/12): +7 gives about 1.498, -48 gives 1/16.
    for (double semitones : {-48.0, -12.0, -5.0, 3.0, 7.0, 9.0, 11.0, 12.0, 48.0}) {
        const double ratio = std::pow(2.0, semitones / 12);
        double effective = 1;
        int ourReported = 0, rbReported = 0;
        const auto ours = runOurs(in, rate, mode, ratio, effective, ourReported);
        const Measure a = measure(in, ours, rate, ratio, effective, tone.harmonics);
        // The level the fundamental should keep once shifted to 220 Hz times the effective ratio.
        const double filt = outputFilterGainDb(kFundamental * effective, effective, rate);
        std::printf("%+6.0f | %+9.3f %+9.4f %7.1fdB %6.1fdB %6.1fdB %8d %8d |", semitones, a.cents,
                    a.centsEff, a.outsideDb, a.fundamentalDb, filt, a.latency, ourReported);
        // Above 192 kHz Rubber Band is not run.
        if (rate <= 192000) {
            const auto theirs = runRubberBand(in, rate, ratio, rbReported);
            // Measured with the nominal ratio passed as its effective one, so only its cents are
            // printed.
            const Measure b = measure(in, theirs, rate, ratio, ratio, tone.harmonics);
            std::printf(" %+9.3f %7.1fdB %6.1fdB %8d %8d\n", b.cents, b.outsideDb, b.fundamentalDb,
                        b.latency, rbReported);
        } else {
            std::printf(" %9s\n", "(rate above Rubber Band's range)");
        }
    }
    return 0;
}
