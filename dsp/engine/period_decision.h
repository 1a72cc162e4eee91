#pragma once
// Picks the input's period from one frame's autocorrelation: local maxima after the first negative
// lobe are the candidates; an octave (power-of-two) partner confirms one, and a candidate close to
// the previous period wins at once while the previous decision was confirmed.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Mirelo {

enum class PeriodOutcome { kNoPitch, kNoDecision, kDecided };

// Detector state carried from frame to frame.
struct PeriodState {
    int32_t lastLag = 0;     // period in detector samples, 0 = none known
    bool pitchValid = false; // last decision confirmed by an octave partner
};

template <typename T>
struct PeriodFrame {
    const T* r = nullptr;              // autocorrelation, at least 2 * half values
    int32_t half = 0;                  // lags examined: 0 .. half - 1
    int32_t minLag = 1;                // shorter periods lie above the detector's range
    int32_t maxLag = 0;                // longer periods are taken without a partner
    const int32_t* lagTable = nullptr; // lag -> spectrum bin of its frequency
    const int32_t* peakBins = nullptr; // ascending spectral peak bins
    int32_t peakCount = 0;
    const int32_t* aboveThreshold = nullptr; // per-bin marks of the peak picking
    int32_t binCount = 0;                    // entries of aboveThreshold
    bool transient = false;                  // this frame is an attack
};

namespace period_detail {

inline constexpr int32_t kRetained = 16;

// Equal lags and lags a power of two apart (within 0.75 samples per octave) are partners.
inline bool octavePartners(int32_t l1, int32_t l2) {
    const int32_t s = l1 < l2 ? l1 : l2;
    const int32_t b = l1 < l2 ? l2 : l1;
    if (s <= 0) return false;
    const int32_t q = b / s;
    int32_t e = 0;
    while ((q >> (e + 1)) != 0) ++e;
    const int64_t lower = int64_t{s} << e;
    const int64_t upper = lower * 2;
    const bool takeUpper = (upper - b) <= (b - lower);
    const int64_t m = takeUpper ? upper : lower;
    const double tolerance = 0.75 * double(int64_t{1} << (takeUpper ? e + 1 : e));
    const int64_t distance = b > m ? b - m : m - b;
    return double(distance) <= tolerance;
}

// Calls onMaximum(j) for every strict local maximum r[j] > r[j-1], r[j] > r[j+1] with j in
// from .. to (ascending). Maxima are sparse, so whole groups of lags (four doubles or eight
// floats) are compared at once and only groups holding one are looked at lag by lag.
template <typename T, typename F>
void forEachLocalMaximum(const T* r, int32_t from, int32_t to, F&& onMaximum) {
    constexpr int32_t kLanes = int32_t(32 / sizeof(T));
    typedef T Vec __attribute__((vector_size(32)));
    int32_t j = from;
    for (; j + kLanes - 1 <= to; j += kLanes) {
        Vec centre, left, right;
        std::memcpy(&centre, r + j, sizeof(Vec));
        std::memcpy(&left, r + j - 1, sizeof(Vec));
        std::memcpy(&right, r + j + 1, sizeof(Vec));
        const auto mask = (centre > left) & (centre > right);
        uint64_t words[4];
        std::memcpy(words, &mask, sizeof(words));
        if ((words[0] | words[1] | words[2] | words[3]) == 0) continue;
        for (int32_t i = 0; i < kLanes; ++i)
            if (mask[i]) onMaximum(j + i);
    }
    for (; j <= to; ++j)
        if (r[j] > r[j - 1] && r[j] > r[j + 1]) onMaximum(j);
}

} // namespace period_detail

// Runs the decision on one frame and updates the state. The caller has handled DC-dominated frames.
template <typename T>
PeriodOutcome decidePeriod(const PeriodFrame<T>& in, PeriodState& state) {
    using namespace period_detail;
    const T* r = in.r;
    const int32_t half = in.half;
    auto noPitch = [&] {
        state.pitchValid = false;
        if (in.transient) state.lastLag = 0;
        return PeriodOutcome::kNoPitch;
    };
    auto decide = [&](int32_t lag, bool valid) {
        state.lastLag = lag;
        state.pitchValid = valid;
        return PeriodOutcome::kDecided;
    };

    if (half < 3 || !(r[0] > T(0))) return noPitch();

    // End of the first negative lobe.
    int32_t k0 = 0;
    for (int32_t k = 1; k <= half - 2; ++k) {
        if (r[k] < T(0) && r[k + 1] >= T(0)) {
            k0 = k;
            break;
        }
    }
    if (k0 == 0) return noPitch();

    // Local maxima in ascending lag, keeping the 16 strongest in place.
    int32_t keptLag[kRetained];
    T keptValue[kRetained];
    int32_t kept = 0;
    bool aboveRange = false;
    auto retain = [&](int32_t lag) {
        if (lag < in.minLag) {
            aboveRange = true;
            return;
        }
        const T v = r[lag];
        if (kept < kRetained) {
            keptLag[kept] = lag;
            keptValue[kept] = v;
            ++kept;
            return;
        }
        int32_t weakest = 0;
        for (int32_t i = 1; i < kRetained; ++i)
            if (keptValue[i] < keptValue[weakest]) weakest = i;
        if (v > keptValue[weakest]) {
            keptLag[weakest] = lag;
            keptValue[weakest] = v;
        }
    };
    forEachLocalMaximum(r, k0 + 1, half - 2, retain);
    if (r[half - 1] > r[half - 2]) retain(half - 1);
    if (kept == 0) return PeriodOutcome::kNoDecision;

    // Strongest first; equal values keep their list order (insertion sort is stable).
    for (int32_t i = 1; i < kept; ++i) {
        const int32_t lag = keptLag[i];
        const T v = keptValue[i];
        int32_t j = i;
        while (j > 0 && keptValue[j - 1] < v) {
            keptLag[j] = keptLag[j - 1];
            keptValue[j] = keptValue[j - 1];
            --j;
        }
        keptLag[j] = lag;
        keptValue[j] = v;
    }

    const T lo = T(0.3) * r[0];
    int32_t acceptedLag[kRetained];
    T acceptedValue[kRetained];
    bool octaveMark[kRetained] = {};
    int32_t a = 0;
    for (int32_t c = 0; c < kept; ++c) {
        const int32_t lag = keptLag[c];
        const T v = keptValue[c];
        acceptedLag[a] = lag;
        acceptedValue[a] = v;
        bool isNew = true;
        for (int32_t t = 0; t < a; ++t) {
            if (octavePartners(lag, keptLag[t])) {
                octaveMark[t] = true;
                isNew = false;
                break;
            }
        }
        if (v >= lo) {
            if (a < 2 && state.pitchValid && state.lastLag > 0 &&
                std::fabs(1.0 - double(lag) / double(state.lastLag)) < 0.1) {
                state.lastLag = lag; // continuity: the confirmation carries over
                return PeriodOutcome::kDecided;
            }
            if (isNew) ++a;
        }
    }
    if (a == 0) return PeriodOutcome::kNoDecision;

    const int32_t lag0 = acceptedLag[0];
    const T v0 = acceptedValue[0];
    if (octaveMark[0] || lag0 > in.maxLag) return decide(lag0, !in.transient && !aboveRange);
    if (2 * lag0 < 2 * half && r[2 * lag0] >= lo) return decide(lag0, false);
    if (a >= 2 && !octaveMark[1] && in.lagTable) {
        const int32_t beta = in.lagTable[lag0];
        if (beta > 0 && beta < in.binCount && in.aboveThreshold[beta]) {
            // The partial of this period must be a spectral peak, and not the lowest one.
            for (int32_t i = 0; i < in.peakCount; ++i) {
                if (in.peakBins[i] >= beta) {
                    if (in.peakBins[i] == beta && i > 0) return decide(lag0, false);
                    break;
                }
            }
            return PeriodOutcome::kNoDecision;
        }
    }
    for (int32_t t = 1; t <= a - 2; ++t)
        if (octaveMark[t]) return decide(acceptedLag[t], false);
    if (v0 > T(0.8) * r[0]) return decide(lag0, false);
    return PeriodOutcome::kNoDecision;
}

} // namespace Mirelo
