#pragma once
// Builds engines the way the processing frame drives them, plus the signals and measurements
// the engine tests share.
#include "dsp/engine/peaking_filter.h"
#include "dsp/engine/pitch_shifter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace Mirelo::test {

enum class Mode { Responsive, Stable, Maximum };

inline const char* modeName(Mode m) {
    return m == Mode::Responsive ? "Responsive" : m == Mode::Stable ? "Stable" : "Maximum";
}

template <typename Engine>
void setMode(Engine& e, Mode mode) {
    e.flags &= ~uint64_t(kShifterLargeFrame | kShifterDenseHop);
    if (mode != Mode::Responsive) e.flags |= kShifterLargeFrame;
    if (mode == Mode::Maximum) e.flags |= kShifterDenseHop;
    e.flags |= kShifterReconfigure;
    if (e.sampleRate != 0) e.setupSizes();
}

// An enabled engine at `rate` in `mode`, activated for `maxBlock`, fully wet unless told.
template <typename T>
std::unique_ptr<CPitchShifter<T, kDetectPitchPolyphonic>>
makeEngine(double rate, Mode mode, double semitones, int maxBlock = 4096, T mix = 1) {
    auto e = std::make_unique<CPitchShifter<T, kDetectPitchPolyphonic>>(600, T(0.1), 25, 0.5, 1);
    setMode(*e, mode);
    e->setSampleRate(static_cast<T>(rate));
    e->allocate(static_cast<uint64_t>(maxBlock));
    e->flags |= kShifterEnabled;
    e->mix.jumpTo(0, mix);
    e->setRatio(static_cast<T>(std::pow(2.0, semitones / 12.0)));
    return e;
}

// Gain in dB of the engines' output filter pair on a steady sine at f once the coefficients have
// settled: a 25 dB cut at cutHz into a 25 dB boost at boostHz, both of quality 0.1.
inline double filterPairGainDb(double cutHz, double boostHz, double f, double rate) {
    CPeakingFilter<double> cut, boost;
    cut.design(cutHz, 0.1, -25, rate);
    boost.design(boostHz, 0.1, 25, rate);
    cut.reset(), boost.reset(); // skip the glide from zero
    double peak = 0;
    const int n = int(rate / 2);
    for (int i = 0; i < n; ++i) {
        const double y = boost.processSample(cut.processSample(std::sin(2 * M_PI * f * i / rate)));
        if (i > n / 2) peak = std::max(peak, std::fabs(y));
    }
    return 20 * std::log10(peak);
}

// 220 Hz with ten harmonics of falling level, the tone the shift tests use.
inline std::vector<double> harmonicTone(double rate, double seconds, double f0 = 220,
                                        int harmonics = 10, double level = 0.25) {
    std::vector<double> x(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < x.size(); ++i) {
        double v = 0;
        for (int h = 1; h <= harmonics; ++h)
            v += std::sin(2 * M_PI * f0 * h * double(i) / rate + 0.7 * h) / h;
        x[i] = level * v;
    }
    return x;
}

// Runs the whole signal through the engine in blocks of `block` samples.
template <typename Engine>
std::vector<double> run(Engine& e, const std::vector<double>& in, int block, bool silent = false) {
    using T = typename Engine::Sample;
    std::vector<T> buffer(in.begin(), in.end());
    for (size_t p = 0; p < buffer.size(); p += size_t(block)) {
        const int n = int(std::min<size_t>(size_t(block), buffer.size() - p));
        e.process(buffer.data() + p, n, silent);
    }
    return std::vector<double>(buffer.begin(), buffer.end());
}

// |DTFT| of x[begin, end) under a Hann window at frequency f.
inline double windowedAmplitude(const std::vector<double>& x, size_t begin, size_t end, double f,
                                double rate) {
    const size_t n = end - begin;
    std::complex<double> acc = 0, rot = std::polar(1.0, -2 * M_PI * f / rate), w = 1;
    for (size_t i = 0; i < n; ++i) {
        const double win = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
        acc += x[begin + i] * win * w;
        w *= rot;
        if ((i & 1023) == 1023) w /= std::abs(w);
    }
    return std::abs(acc);
}

// The frequency of the strongest component within +-span Hz of `guess`, to a small fraction
// of a cent: a coarse scan, then golden-section refinement of the windowed spectrum's peak.
inline double peakFrequency(const std::vector<double>& x, size_t begin, size_t end, double guess,
                            double span, double rate) {
    double best = guess, bestAmp = -1;
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const double f = guess - span + 2 * span * i / steps;
        const double a = windowedAmplitude(x, begin, end, f, rate);
        if (a > bestAmp) bestAmp = a, best = f;
    }
    double lo = best - 2 * span / steps, hi = best + 2 * span / steps;
    const double g = 0.6180339887498949;
    double c = hi - g * (hi - lo), d = lo + g * (hi - lo);
    double fc = windowedAmplitude(x, begin, end, c, rate),
           fd = windowedAmplitude(x, begin, end, d, rate);
    for (int it = 0; it < 40; ++it) {
        if (fc > fd) {
            hi = d, d = c, fd = fc, c = hi - g * (hi - lo),
            fc = windowedAmplitude(x, begin, end, c, rate);
        } else {
            lo = c, c = d, fc = fd, d = lo + g * (hi - lo),
            fd = windowedAmplitude(x, begin, end, d, rate);
        }
    }
    return 0.5 * (lo + hi);
}

inline double cents(double f, double reference) {
    return 1200 * std::log2(f / reference);
}

} // namespace Mirelo::test
