#pragma once
// Test signals for the harmonizer and a precise estimate of a tone's fundamental.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Mirelo::test {

inline constexpr double kPi = 3.14159265358979323846;

// A harmonic tone (amplitudes 1/h, harmonics below 20 kHz) appended to `out`.
template <typename T>
void appendTone(std::vector<T>& out, double f0, double rate, int32_t samples, double gain = 0.3,
                int maxHarmonics = 10) {
    const int harmonics = std::min(maxHarmonics, int(20000.0 / f0));
    for (int32_t i = 0; i < samples; ++i) {
        const double t = i / rate;
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * kPi * f0 * h * t + 0.3 * h) / h;
        out.push_back(T(gain * v));
    }
}

// Frequency of the strongest partial within +-7 % of `guess`, from a Hann-windowed stretch:
// a fine search of the windowed DFT, refined by a parabola through the best three points.
template <typename T>
double measureFundamental(const T* x, int32_t n, double rate, double guess) {
    std::vector<double> w(n);
    for (int32_t i = 0; i < n; ++i) w[i] = double(x[i]) * (0.5 - 0.5 * std::cos(2 * kPi * i / n));
    auto power = [&](double f) {
        const double step = 2 * kPi * f / rate;
        double re = 0, im = 0, c = 1, s = 0;
        const double cs = std::cos(step), sn = std::sin(step);
        for (int32_t i = 0; i < n; ++i) {
            re += w[i] * c;
            im += w[i] * s;
            const double c2 = c * cs - s * sn;
            s = s * cs + c * sn;
            c = c2;
        }
        return re * re + im * im;
    };
    const int kSteps = 281; // 0.5 cent apart
    const double cent = std::exp2(1.0 / 2400.0);
    const double lo = guess * std::exp2(-140.0 / 1200.0);
    std::vector<double> p(kSteps);
    int32_t best = 0;
    for (int k = 0; k < kSteps; ++k) {
        p[k] = power(lo * std::pow(cent, k));
        if (p[k] > p[best]) best = k;
    }
    double offset = 0;
    if (best > 0 && best < kSteps - 1) {
        const double a = std::log(p[best - 1]), b = std::log(p[best]), c = std::log(p[best + 1]);
        const double d = a - 2 * b + c;
        if (d < 0) offset = 0.5 * (a - c) / d;
    }
    return lo * std::pow(cent, best + offset);
}

inline double cents(double ratio) {
    return 1200.0 * std::log2(ratio);
}

} // namespace Mirelo::test
