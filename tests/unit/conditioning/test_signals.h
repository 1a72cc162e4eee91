/*
 * Shared test signals and measurements: a sine and seeded uniform noise in any sample type, RMS
 * over an index range, decibels from an amplitude ratio, and the magnitude of an impulse
 * response's transform at one frequency. Sums run in long double so long signals keep their
 * precision.
 */
#pragma once
// Signals and measurements shared by the conditioning tests.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace Mirelo::test {

inline constexpr double kPi = 3.14159265358979323846;

template <typename T>
std::vector<T> sine(double frequency, double rate, size_t count, double amplitude = 1.0) {
    std::vector<T> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = static_cast<T>(amplitude * std::sin(2 * kPi * frequency * double(i) / rate));
    return v;
}

template <typename T>
std::vector<T> noise(size_t count, uint32_t seed = 1) {
    // A fixed seed gives the same noise on every run with one standard library.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<T> v(count);
    for (auto& x : v) x = static_cast<T>(d(gen));
    return v;
}

template <typename T>
double rms(const std::vector<T>& v, size_t from, size_t to) {
    long double sum = 0;
    for (size_t i = from; i < to; ++i) sum += (long double)v[i] * v[i];
    // from must be below to; an empty range divides by zero.
    return std::sqrt(double(sum / (to - from)));
}

inline double toDb(double ratio) {
    return 20.0 * std::log10(ratio);
}

// |H(f)| of an impulse response, f as a fraction of its sample rate.
template <typename T>
double magnitudeAt(const T* h, size_t n, double f) {
    long double re = 0, im = 0;
    for (size_t j = 0; j < n; ++j) {
        // f is in cycles per sample, so f = 0.5 is the Nyquist frequency and f = 0 gives the plain
        // sum of h.
        const long double a = -2.0L * kPi * f * (long double)j;
        re += (long double)h[j] * std::cos(a);
        im += (long double)h[j] * std::sin(a);
    }
    return double(std::sqrt(re * re + im * im));
}

} // namespace Mirelo::test
