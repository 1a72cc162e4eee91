#pragma once
// The detector's inputs computed the slow, obvious way (direct DFTs), as the monophonic engine
// prepares them at 48 kHz in "Responsive": an N = D = 2048 frame under the engine's asymmetric
// raised-cosine window, its power spectrum without DC and Nyquist, the spectral peaks, and the
// autocorrelation as the inverse transform of that power spectrum.
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/engine/period_decision.h"
#include "dsp/engine/spectral_peaks.h"

namespace Mirelo::test {

template <typename T>
class ReferenceFrontEnd {
public:
    static constexpr int32_t kN = 2048;
    static constexpr int32_t kFall = 128;
    static constexpr double kRate = 48000.0;
    static constexpr int32_t kMinLag = 16, kMaxLag = 486, kMinPitchBin = 5, kMaxPitchBin = 64;

    ReferenceFrontEnd()
        : window(kN), cosTable(kN), sinTable(kN), lagTable(kN / 2), peakBins(kN / 4),
          regions(kN / 4 + 1), above(kN / 2), r(kN) {
        const double pi = 3.14159265358979323846;
        const int32_t rise = kN - kFall;
        for (int32_t i = 0; i < rise; ++i) window[i] = 0.5 - 0.5 * std::cos(pi * i / rise);
        for (int32_t i = 0; i < kFall; ++i) window[rise + i] = 0.5 + 0.5 * std::cos(pi * i / kFall);
        for (int32_t i = 0; i < kN; ++i) {
            cosTable[i] = std::cos(2 * pi * i / kN);
            sinTable[i] = std::sin(2 * pi * i / kN);
        }
        for (int32_t k = 1; k < kN / 2; ++k) lagTable[k] = kN / k;
    }

    // Analyses frame[0 .. N) and runs the decision; a DC-dominated frame gives no pitch before the
    // decision, as in the engine.
    PeriodOutcome run(const T* frame, bool transient, PeriodState& state) {
        std::vector<double> x(kN), power(kN / 2), magnitude(kN / 2);
        for (int32_t i = 0; i < kN; ++i) x[i] = double(frame[i]) * window[i];
        for (int32_t k = 0; k < kN / 2; ++k) {
            double re = 0, im = 0;
            for (int32_t j = 0, idx = 0; j < kN; ++j, idx = (idx + k) & (kN - 1)) {
                re += x[j] * cosTable[idx];
                im -= x[j] * sinTable[idx];
            }
            power[k] = re * re + im * im;
            magnitude[k] = std::sqrt(power[k]);
        }
        const double dcMagnitude = magnitude[0];
        magnitude[0] = 0;
        int32_t strongest = 0;
        for (int32_t k = 0; k < kN / 2; ++k)
            if (magnitude[k] > magnitude[strongest]) strongest = k;
        peakCount = pickSpectralPeaks(peakBins.data(), regions.data(), magnitude.data(), kN / 2,
                                      above.data(), 0.01 * magnitude[strongest]);
        if (dcMagnitude > magnitude[strongest]) {
            state.pitchValid = false;
            if (transient) state.lastLag = 0;
            return PeriodOutcome::kNoPitch;
        }
        power[0] = 0;
        if (strongest > kMaxPitchBin)
            for (int32_t k = 0; k < kMinPitchBin; ++k) power[k] = 0;
        for (int32_t lag = 0; lag < kN; ++lag) {
            double sum = 0;
            for (int32_t k = 1, idx = lag; k < kN / 2; ++k, idx = (idx + lag) & (kN - 1))
                sum += power[k] * cosTable[idx];
            r[lag] = T(2 * sum);
        }
        return decide(transient, state);
    }

    // The decision alone on the current r (tests may edit r).
    PeriodOutcome decide(bool transient, PeriodState& state) const {
        PeriodFrame<T> in;
        in.r = r.data();
        in.half = kN / 2;
        in.minLag = kMinLag;
        in.maxLag = kMaxLag;
        in.lagTable = lagTable.data();
        in.peakBins = peakBins.data();
        in.peakCount = peakCount;
        in.aboveThreshold = above.data();
        in.binCount = int32_t(above.size());
        in.transient = transient;
        return decidePeriod(in, state);
    }

    std::vector<double> window, cosTable, sinTable;
    std::vector<int32_t> lagTable, peakBins, regions, above;
    int32_t peakCount = 0;
    std::vector<T> r;
};

} // namespace Mirelo::test
