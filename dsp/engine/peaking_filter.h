/*
 * Cuts or boosts a band: design() sets three coefficient targets, each processSample() steps the
 * ramp toward them and then runs one sample through the band state, and reset() clears that state
 * and finishes any ramp still running.
 */
#pragma once
// A bell filter whose coefficients glide over 2 ms, so ratio changes never click.
#include "dsp/core/linear_ramp.h"

#include <cmath>
#include <cstdint>

namespace Mirelo {

template <typename T>
struct CPeakingFilter {
    CLinearRamp<T, 3> coefficients; // g, k, h = A - 1
    T s1 = 0;                       // band state
    T s2 = 0;
    T xPrev = 0;

    void setRampLength(int32_t samples) {
        for (int k = 0; k < 3; ++k) coefficients.setLength(k, samples);
    }

    // Centre frequency in Hz, quality (larger is narrower), gain in dB at the centre.
    void design(T frequency, T quality, T gainDb, T sampleRate) {
        const T one = 1;
        // Linear amplitude of the centre gain: 20 dB gives a = 10, 0 dB gives a = 1.
        const T a = std::pow(static_cast<T>(10), gainDb * static_cast<T>(0.05));
        const T twoPi = static_cast<T>(6.283185307179586);
        const T wa = std::fmin(twoPi * frequency, static_cast<T>(3.015928947446201) * sampleRate);
        const T x = wa * static_cast<T>(0.5) / sampleRate;
        const T t = x / std::tan(x);
        const T kq = t * quality;
        // Capped just below π so the angle per sample stays under Nyquist.
        const T wd = std::fmin(wa * (one / sampleRate), static_cast<T>(3.015928947446201));
        const T s = std::sin(wd), c = std::cos(wd);
        const T wdOverRootA = wd / std::sqrt(a);
        const T d = wd * wd * (one - c) + wd * wd * (one + c) + (s * wd) * wdOverRootA * (one / kq);
        const T gg = std::sqrt((one + c) / d);
        coefficients.setTarget(0, s * wd * (2 * gg) / (one + c));
        coefficients.setTarget(1, gg * wdOverRootA * (one / kq));
        // At 0 dB h is 0, so processSample returns its input unchanged.
        coefficients.setTarget(2, a - one);
    }

    T processSample(T x) {
        coefficients.step();
        const T g = coefficients.current[0], k = coefficients.current[1],
                h = coefficients.current[2];
        // s2 advances with the previous s1 before s1 is updated; swapping these lines changes the
        // response.
        s2 += g * s1;
        // The input enters as the mean of this and the previous sample.
        const T v = (s1 - static_cast<T>(0.5) * (x + xPrev)) * k + s2;
        s1 -= g * v;
        xPrev = x;
        return x + h * s1;
    }

    void reset() {
        s1 = s2 = xPrev = 0;
        if (coefficients.anyActive())
            for (int k = 0; k < 3; ++k) coefficients.finish(k);
    }
};

} // namespace Mirelo
