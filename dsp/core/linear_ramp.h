#pragma once
// One to three values moving in a straight line to new targets, stepped once per sample,
// so that gains, mix and filter coefficients change without clicks.
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Mirelo {

// Ramp lengths used throughout the DSP.
inline constexpr double kShortRampSeconds = 0.002; // gains, mix, coefficients
inline constexpr double kFadeRampSeconds = 0.01;   // option and bypass fades

// Ramp length in samples for a duration at a sample rate, rounded half away from zero, computed
// in the precision of T so that both frames derive their lengths the same way. Never below 1.
template <typename T>
inline int32_t rampLengthSamples(T sampleRate, double seconds) {
    const T samples = std::floor(sampleRate * static_cast<T>(seconds) + static_cast<T>(0.5));
    if (!(samples >= static_cast<T>(1))) return 1; // also catches NaN
    if (samples > static_cast<T>(INT32_MAX / 2)) return INT32_MAX / 2;
    return static_cast<int32_t>(samples);
}

template <typename T, int N = 1>
struct CLinearRamp {
    static_assert(N >= 1 && N <= 3, "a ramp moves one to three values");
    static_assert(std::is_floating_point_v<T>, "a ramp moves float or double values");

    // bool for one channel; bit k = channel k otherwise.
    using ActiveFlags = std::conditional_t<N == 1, bool, uint64_t>;

    T current[N] = {};
    T target[N] = {};
    T delta[N] = {};
    T inverseLength[N] = {};
    int32_t length[N];
    int32_t count[N] = {};
    ActiveFlags active = {};

    CLinearRamp() {
        for (int k = 0; k < N; ++k) length[k] = 1;
    }

    bool isActive(int k = 0) const {
        if constexpr (N == 1) {
            (void)k;
            return active;
        } else {
            return (active >> k) & 1u;
        }
    }
    bool anyActive() const { return active != ActiveFlags{}; }
    T value(int k = 0) const { return current[k]; }

    // A length below one sample would never reach its target; it is taken as one.
    void setLength(int k, int32_t samples) {
        if (samples < 1) samples = 1;
        length[k] = samples;
        inverseLength[k] = static_cast<T>(1) / static_cast<T>(samples);
        if (isActive(k)) finish(k);
    }

    void setTarget(int k, T value) {
        target[k] = value;
        count[k] = 0;
        if (value != current[k]) {
            delta[k] = (value - current[k]) * inverseLength[k];
            setActive(k, true);
        } else {
            delta[k] = 0;
            setActive(k, false);
        }
    }

    void finish(int k) {
        setActive(k, false);
        current[k] = target[k];
        delta[k] = 0;
        count[k] = 0;
    }

    void jumpTo(int k, T value) {
        target[k] = value;
        current[k] = value;
        delta[k] = 0;
        count[k] = 0;
        setActive(k, false);
    }

    // Stops channel k where it is; a later finish() puts it at its target.
    void halt(int k) {
        setActive(k, false);
        delta[k] = 0;
    }

    // Advances one sample; true while any channel still moves.
    bool step() {
        if constexpr (N == 1) {
            if (!active) return false;
            current[0] += delta[0];
            if (++count[0] == length[0]) finish(0);
            return active;
        } else {
            if (!active) return false;
            for (int k = 0; k < N; ++k) {
                current[k] += delta[k];
                ++count[k];
                if (isActive(k) && count[k] == length[k]) finish(k);
            }
            return active != 0;
        }
    }

private:
    void setActive(int k, bool on) {
        if constexpr (N == 1) {
            (void)k;
            active = on;
        } else {
            const uint64_t bit = uint64_t{1} << k;
            active = on ? (active | bit) : (active & ~bit);
        }
    }
};

} // namespace Mirelo
