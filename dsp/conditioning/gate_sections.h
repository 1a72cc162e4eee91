#pragma once
// Small recursive sections of the noise gate: scalar and four-lane first- and second-order
// filters, their designs, and the level detectors that open and close the gate.
#include <algorithm>
#include <cmath>

namespace Mirelo {

// Corner frequency to digital angle, held below the Nyquist so that designs stay stable.
template <typename T>
inline T gateCornerAngle(T frequency, T rate) {
    const T limit = static_cast<T>(3.015928947446201); // 0.96 pi
    const T w = static_cast<T>(6.283185307179586) * frequency / rate;
    return (w < limit) ? w : limit; // also catches NaN and a rate of 0
}

// First-order coefficients in the form y = b0 x + s; s = b1 x + pole y.
template <typename T>
struct FirstOrderDesign {
    T b0, b1, pole;
};

enum class FirstOrderKind { kLowPass, kHighPass, kAllPass };

template <typename T>
inline FirstOrderDesign<T> designFirstOrder(FirstOrderKind kind, T frequency, T rate) {
    const T w = gateCornerAngle(frequency, rate);
    const T s = std::sin(w), c = std::cos(w);
    const T k = 1 + c + s;
    const T p = (1 + c - s) / k;
    switch (kind) {
    case FirstOrderKind::kLowPass:
        return {s / k, s / k, p};
    case FirstOrderKind::kHighPass:
        return {(1 + c) / k, -(1 + c) / k, p};
    default:
        return {p, T(-1), p};
    }
}

// Second-order coefficients; a1, a2 as subtracted in the difference equation.
template <typename T>
struct SecondOrderDesign {
    T b0, b1, b2, a1, a2;
};

template <typename T>
inline SecondOrderDesign<T> designSecondOrder(bool highPass, T frequency, T rate, T q) {
    const T w = gateCornerAngle(frequency, rate);
    const T s = std::sin(w), c = std::cos(w);
    const T d = 1 / (2 + q * s);
    const T a1 = -4 * c * d, a2 = (2 - q * s) * d;
    if (highPass) return {(1 + c) * d, -2 * (1 + c) * d, (1 + c) * d, a1, a2};
    return {(1 - c) * d, 2 * (1 - c) * d, (1 - c) * d, a1, a2};
}

template <typename T>
struct OnePoleSection {
    T b0 = 1, b1 = 0, a1 = 0, state = 0;

    void set(const FirstOrderDesign<T>& d) {
        b0 = d.b0;
        b1 = d.b1;
        a1 = -d.pole;
    }
    T run(T x) {
        const T y = b0 * x + state;
        state = b1 * x - a1 * y;
        return y;
    }
};

template <typename T>
struct BiquadSection {
    T b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;

    void set(const SecondOrderDesign<T>& d) {
        b0 = d.b0;
        b1 = d.b1;
        b2 = d.b2;
        a1 = d.a1;
        a2 = d.a2;
    }
    T run(T x) {
        const T y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

// Four independent lanes; lane 3 keeps zero coefficients and always gives 0.
template <typename T>
struct OnePoleSection4 {
    T b0[4] = {}, b1[4] = {}, pole[4] = {}, state[4] = {};

    void setLane(int lane, const FirstOrderDesign<T>& d) {
        b0[lane] = d.b0;
        b1[lane] = d.b1;
        pole[lane] = d.pole;
    }
    void run(T (&v)[4]) {
        for (int i = 0; i < 4; ++i) {
            const T x = v[i];
            const T y = b0[i] * x + state[i];
            state[i] = b1[i] * x + pole[i] * y;
            v[i] = y;
        }
    }
    void clear() { std::fill(state, state + 4, T(0)); }
};

template <typename T>
struct BiquadSection4 {
    T b0[4] = {}, b1[4] = {}, b2[4] = {}, negA1[4] = {}, negA2[4] = {}, s1[4] = {}, s2[4] = {};

    void setLane(int lane, const SecondOrderDesign<T>& d) {
        b0[lane] = d.b0;
        b1[lane] = d.b1;
        b2[lane] = d.b2;
        negA1[lane] = -d.a1;
        negA2[lane] = -d.a2;
    }
    void run(T (&v)[4]) {
        for (int i = 0; i < 4; ++i) {
            const T x = v[i];
            const T y = b0[i] * x + s1[i];
            s1[i] = b1[i] * x + negA1[i] * y + s2[i];
            s2[i] = b2[i] * x + negA2[i] * y;
            v[i] = y;
        }
    }
    void clear() {
        std::fill(s1, s1 + 4, T(0));
        std::fill(s2, s2 + 4, T(0));
    }
};

// Envelope target of the detectors: a rising detector moves up to three times faster than a
// falling one.
template <typename T>
inline T gateDetectorStep(T gain, T e, T smoothing) {
    const T env = (e > 0) ? std::min(e, T(1)) : T(0); // NaN gives 0
    return gain + smoothing * (env * (1 + 2 * std::max(env - gain, T(-0.75))) - gain);
}

template <typename T>
struct GateDetector {
    T slope = 1600, gain = 0, threshold = 0, smoothing = 0, offset = 0;

    void setSlope(T s) {
        slope = s;
        offset = slope * threshold;
    }
    void setThreshold(T t) {
        threshold = t;
        offset = slope * threshold;
    }
    // Returns the detector's opening 0..1.
    T run(T v) {
        gain = gateDetectorStep(gain, slope * std::fabs(v) - offset, smoothing);
        return std::min(gain, T(1));
    }
};

// Four-lane detectors of the crossover mode; offset is held negative.
template <typename T>
struct GateBandDetectors {
    T gain[4] = {}, slope[4] = {1600, 1600, 1600, 0}, smoothing[4] = {}, offset[4] = {},
      thresholdSlope[4] = {1600, 1600, 1600, 0};
};

} // namespace Mirelo
