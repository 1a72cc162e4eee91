#pragma once
// CPitchShifter::detectPitch: the period of the input's fundamental, once per frame, from the
// autocorrelation (the inverse transform of the power spectrum that the analysis left in place).
// Included by pitch_shifter.h only.
#include "dsp/engine/period_decision.h"

#include <cstdint>
#include <type_traits>

namespace Mirelo {

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::detectPitch() {
    if constexpr (kMonophonic) {
        PeriodState state{lastLag, (flags & kShifterPitchValid) != 0};
        const bool transient = (flags & kShifterTransient) != 0;
        auto store = [&] {
            lastLag = state.lastLag;
            if (state.pitchValid)
                flags |= kShifterPitchValid;
            else
                flags &= ~uint64_t{kShifterPitchValid};
        };
        auto noPitch = [&] {
            state.pitchValid = false;
            if (transient) state.lastLag = 0;
            store();
        };
        const int32_t nd = detectorSize;
        if ((flags & kShifterDcDominant) || nd < 6 ||
            static_cast<int64_t>(detectorFft.size()) != nd || nd > frame.count) {
            noPitch();
            return;
        }

        // No DC, no Nyquist; when the strongest partial lies above 1500 Hz nothing below 100 Hz.
        Spectral* s = spectralData();
        s[0] = 0;
        s[1] = 0;
        if constexpr (!kPacked) {
            s[fftSize] = 0;
            s[fftSize + 1] = 0;
        }
        if (strongestBin > maxPitchBin)
            for (int32_t k = 0; k < minPitchBin && k < halfSize; ++k) s[2 * k] = s[2 * k + 1] = 0;

        T* r = frame.data;
        if constexpr (kPacked) {
            detectorFft.inverse(r);
        } else if constexpr (std::is_same_v<T, double>) {
            detectorFft.inverse(spectrum, r);
        } else {
            // The otfft back end is double only: transform into the double scratch, then narrow.
            double* wide = targetPhase.data;
            detectorFft.inverse(spectrum, wide);
            for (int32_t i = 0; i < nd; ++i) r[i] = static_cast<T>(wide[i]);
        }

        PeriodFrame<T> in;
        in.r = r;
        in.half = detectorHalf;
        in.minLag = minLag;
        in.maxLag = maxLag;
        in.lagTable = lagTable.data;
        in.peakBins = peakBins.data;
        in.peakCount = peakCount;
        in.aboveThreshold = aboveThreshold.data;
        in.binCount = halfSize;
        in.transient = transient;
        decidePeriod(in, state);
        store();
    }
}

} // namespace Mirelo
