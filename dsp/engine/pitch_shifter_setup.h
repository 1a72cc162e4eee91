/*
 * Derives every size the shifter uses from the sample rate and the mode flags. setSampleRate turns
 * the rate into a power-of-two multiple, reserves buffers and FFT plans for the largest mode of
 * that rate, then calls setupSizes. setupSizes derives FFT size, hop, window lengths and per-bin
 * phase advances, then resizes buffers, switches plans, rebuilds windows and resets state, in that
 * order. A change of FFT size raises kShifterReconfigure, which makes updateWindowLength rebuild
 * all windows and is cleared once setup ends. allocate and release handle the host-block buffers,
 * and the dry buffer's existence marks the shifter as activated; setRatio clamps the ratio and
 * recomputes the window length, effective ratio and filters.
 */
#pragma once
// CPitchShifter: construction, sample-rate and mode set-up, buffer tiers, window length and reset.
// Included by pitch_shifter.h only.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace Mirelo {

// fluxThreshold is the fraction times 2048; cut and boost start at the base frequency until
// updateWindowLength scales them by the effective ratio.
template <typename T, DetectPitchType D, ConvType C>
CPitchShifter<T, D, C>::CPitchShifter(T baseFrequency_, T filterQuality_, T filterGainDb_,
                                      double fluxFraction, T synthesisGain_)
    : filterQuality(filterQuality_), filterGainDb(filterGainDb_), synthesisGain(synthesisGain_),
      cutFrequency(baseFrequency_), boostFrequency(baseFrequency_), baseFrequency(baseFrequency_),
      fluxThreshold(fluxFraction * 2048.0) {}

template <typename T, DetectPitchType D, ConvType C>
CPitchShifter<T, D, C>::~CPitchShifter() {
    // The spectrum comes from std::aligned_alloc; freeing a null pointer does nothing.
    std::free(spectrum);
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::setSampleRate(T rate) {
    sampleRate = rate;
    // Whole-kHz rates belong to the 48 kHz family, the others to 44.1 kHz; decided in double so
    // that both engines agree.
    const double r = static_cast<double>(rate);
    // Example: 96000 gives exactly 96, so the 48 kHz family and multiple 2; 88200 gives 88.2, so
    // the 44.1 kHz family and also multiple 2.
    const bool wholeKilohertz = r > 0 && r * 0.001 == std::trunc(r * 0.001);
    double multiple = r > 0 ? std::trunc(r / (wholeKilohertz ? 48000.0 : 44100.0)) : 0.0;
    // Only the supported multiples (1 .. 16, powers of two) give sizes the FFT and the hold
    // counter are built for; anything else is brought down to the nearest of them.
    int32_t m = 0;
    // Example: multiple 3 takes m through 1 and 2, stopping before 4, so m is 2; multiple 20 is
    // capped at 16; a rate below the family base, or zero, leaves m at 0.
    if (multiple >= 1)
        for (m = 1; m * 2 <= std::min(multiple, 16.0);) m *= 2;
    rateMultiple = m;

    const int32_t rampLength = rampLengthSamples<T>(rate, kShortRampSeconds);
    cutFilter.setRampLength(rampLength);
    boostFilter.setRampLength(rampLength);
    mix.setLength(0, rampLength);
    // A step of 1 / (0.05 r): at 48000 this is 1/2400 per sample.
    guardDecay = r > 0 ? static_cast<T>(1.0 / (0.05 * r)) : T(0);
    // The rate is rounded to a whole multiple of 48 kHz, times 2560: 48000 and 44100 both give
    // 2560, 96000 gives 5120.
    holdLength = static_cast<int32_t>(std::trunc(r > 0 ? r * (1.0 / 48000.0) + 0.5 : 0.0)) * 2560;
    // Reserving comes first, so setupSizes only resizes inside what the largest mode of this rate
    // already holds.
    reserveForRate();
    setupSizes();
}

namespace detail {

template <typename Fft>
void planFft(Fft& fft, int32_t n) {
    // Packed plans take an int32_t size, the others a std::size_t.
    if constexpr (Fft::kConvType == kConvTypePacked)
        fft.setup(n);
    else
        fft.setup(static_cast<std::size_t>(n));
}

// Makes `active` and `spare` hold the plans for sizes a and b (in either order), keeping a plan
// that already fits.
template <typename Fft>
void preparePlanPair(Fft& active, Fft& spare, int32_t a, int32_t b) {
    auto size = [](const Fft& f) { return static_cast<int64_t>(f.size()); };
    // Example: active 1024, spare empty, a 2048, b 4096: active fits neither, so it is planned for
    // 2048, and the spare then gets 4096.
    if (size(active) != a && size(active) != b) planFft(active, size(spare) == a ? b : a);
    const int32_t other = size(active) == a ? b : a;
    if (size(spare) != other) planFft(spare, other);
}

// Gives `active` the plan for n: swapped in from `spare` when that one has it, else planned.
template <typename Fft>
void switchPlan(Fft& active, Fft& spare, int32_t n) {
    if (static_cast<int64_t>(active.size()) == n) return;
    // Swapping keeps the previous plan as the spare, so going back and forth between two sizes
    // plans nothing new.
    if (static_cast<int64_t>(spare.size()) == n)
        std::swap(active, spare);
    else
        planFft(active, n);
}

} // namespace detail

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::reserveForRate() {
    // The largest mode of the rate has frame scale 2 m: FFT size 4096 m and hop 128 m.
    const int32_t scale = 2 * rateMultiple;
    const int32_t big = 2048 * scale;
    const int32_t hop = 64 * scale;
    analysisWindow.reserve(big);
    synthesisWindow.reserve(2048 * scale);
    scaledSynthesisWindow.reserve(2048 * scale);
    crossfadeWindow.reserve(256 * scale);
    halfCrossfadeWindow.reserve(256 * scale);
    phaseAdvance.reserve(big / 2);
    piRamp.reserve(big);
    piRampReversed.reserve(big);
    previousMagnitude.reserve(big / 2);
    previousPhase.reserve(big / 2);
    synthesisPhase.reserve(big / 2);
    aboveThreshold.reserve(big / 2);
    peakBins.reserve(big / 4 + kPeakListSlack);
    regionBegins.reserve(big / 4 + 1 + kPeakListSlack);
    magnitude.reserve(big / 2);
    phase.reserve(big / 2);
    wetBuffer.reserve(std::max(4096 * scale, big));
    targetPhase.reserve(big);
    ring.reserve(big + hop);
    accumulator.reserve(4096 * scale + hop);
    frame.reserve(4096 * scale);
    if constexpr (kMonophonic) {
        lagCandidates.reserve(big / 4);
        lagTable.reserve(big / 2);
    }
    // A rate whose multiple is 0 gives no spectrum and no FFT plans.
    if (big <= 0) return;
    if constexpr (!kPacked) {
        // Capacity is cleared before allocating, so a failed allocation throws with a null
        // spectrum and capacity 0. The byte count is rounded up to a multiple of 32, as
        // std::aligned_alloc requires.
        if (spectrumCapacity < big) {
            std::free(spectrum);
            spectrumCapacity = 0;
            const std::size_t bytes = sizeof(FftComplex) * static_cast<std::size_t>(big);
            spectrum = static_cast<FftComplex*>(std::aligned_alloc(32, (bytes + 31) / 32 * 32));
            if (!spectrum) throw std::bad_alloc();
            spectrumCapacity = big;
            std::fill(spectrum, spectrum + big, FftComplex{});
        }
    }
    // Both frame sizes of the rate, normal and large, are planned, so setupTransforms can swap
    // between modes.
    detail::preparePlanPair(fft, spareFft, big / 2, big);
    // The detector sizes do not depend on the rate.
    if constexpr (kMonophonic) detail::preparePlanPair(detectorFft, spareDetectorFft, 2048, 4096);
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::setupSizes() {
    // A dense hop implies the large frame. Example, multiple 1 with both flags: n = 4096, hop 128
    // >> 1 = 64, base window 512 >> 1 = 256.
    const bool large = (flags & (kShifterLargeFrame | kShifterDenseHop)) != 0;
    const bool dense = (flags & kShifterDenseHop) != 0;
    frameScale = rateMultiple * (large ? 2 : 1);
    const int32_t n = 2048 * frameScale;
    // The flag tells updateWindowLength to rebuild every window; it is cleared at the end of this
    // method.
    if (n != fftSize) flags |= kShifterReconfigure;
    fftSize = n;
    halfSize = n / 2;
    quarterSize = n / 4;
    frameSize = n;
    hopSize = (64 * frameScale) >> (dense ? 1 : 0);
    baseWindowLength = latency = (256 * frameScale) >> (dense ? 1 : 0);
    highestBin = n / 2;
    // 2^frameScale, with the shift guarded against overflow.
    taperLength = frameScale < 31 ? (int32_t{1} << frameScale) : INT32_MAX;
    // Packed transforms divide by n/2, the others by n; a dense hop doubles the divisor, since
    // hops halve and frames overlap twice as much.
    const double divisor = (kPacked ? n / 2.0 : double(n)) * (dense ? 2.0 : 1.0);
    outputScale = n > 0 ? static_cast<T>(0.0834375 / divisor) : T(0);

    allocateFrameBuffers();
    setupTransforms();

    // The per-bin low band that resynthesize advances bin by bin: bins 8 to 64 in large modes, 4
    // to 32 otherwise.
    perBinBandHigh = large ? 64 : 32;
    perBinBandLow = large ? 8 : 4;
    const int32_t w = baseWindowLength;
    if (w > 0) buildHannWindow(crossfadeWindow.data, w, w / 2);
    ringKeep = n - hopSize;
    dryOffset = n - w;

    // phaseAdvance[k] is a bin's expected phase advance over one hop, 2 pi k hop / n. Example, n =
    // 2048, hop 64, decimation 1: bin 1 advances pi/16. The packed convention takes the negated
    // value, and bin 0 is never written.
    if (n / 2 >= 2) {
        const T twoPi = static_cast<T>(6.283185307179586);
        const T hop = static_cast<T>(hopSize / decimation);
        const T size = static_cast<T>(n);
        for (int32_t k = 1; k < n / 2; ++k) {
            const T advance = static_cast<T>(k) * twoPi * hop / size;
            phaseAdvance[k] = static_cast<Spectral>(kPacked ? -advance : advance);
        }
    }
    // The window update needs the new sizes and the reconfigure flag, and reset needs the new hop,
    // so both come last.
    updateWindowLength();
    reset();
    flags &= ~uint64_t{kShifterReconfigure};
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::allocateFrameBuffers() {
    const int32_t n = fftSize;
    const int32_t scaled = frameScale;
    const int32_t p = std::max(n, 2048 * scaled);
    analysisWindow.resize(n);
    // Only a changed count reallocates; updateWindowLength writes the contents.
    if (synthesisWindow.count != 2048 * scaled || !synthesisWindow.exists()) {
        synthesisWindow.reallocate(2048 * scaled);
        scaledSynthesisWindow.reallocate(2048 * scaled);
    }
    if (crossfadeWindow.count != 256 * scaled || !crossfadeWindow.exists()) {
        crossfadeWindow.reallocate(256 * scaled);
        halfCrossfadeWindow.reallocate(256 * scaled);
    }
    phaseAdvance.resize(n / 2);
    // piRamp[k] = k pi, refilled only when resize returns true; the window builders scale it into
    // angles.
    if (piRamp.resize(p)) {
        const T pi = static_cast<T>(3.141592653589793);
        for (int32_t k = 0; k < p; ++k) piRamp[k] = static_cast<T>(k) * pi;
    }
    // The phase state is reallocated at the new size and zeroed later by reset.
    previousMagnitude.reallocate(n / 2);
    previousPhase.reallocate(n / 2);
    synthesisPhase.reallocate(n / 2);

    // Block buffers follow the new sizes; those that exist are rebuilt, the others only take
    // their counts for the next activation.
    const int32_t maxBlock = dryBuffer.count;
    // Activated (the dry line exists, also when the host activated before giving a rate):
    // every block buffer is made at its new size.
    const bool activated = dryBuffer.exists();
    auto follow = [activated](auto& array, int32_t count) {
        if (array.exists() || activated)
            array.reallocate(count);
        else
            array.count = count;
    };
    follow(aboveThreshold, n / 2);
    // pickSpectralPeaks marks bins from 1 on, so bin 0 keeps this 0.
    if (aboveThreshold.exists() && aboveThreshold.count > 0) aboveThreshold[0] = 0;
    follow(peakBins, n / 4 + kPeakListSlack);
    follow(regionBegins, n / 4 + 1 + kPeakListSlack);
    follow(magnitude, n / 2);
    follow(phase, n / 2);
    // Large enough for both a resampled frame and a host block.
    follow(wetBuffer, std::max({4096 * scaled, n, maxBlock}));
    if constexpr (kMonophonic) follow(lagCandidates, n / 4);
    follow(targetPhase, n);

    ring.reallocate(n + hopSize);
    accumulator.reallocate(4096 * scaled + hopSize);
    // Nothing written to the new accumulator is pending yet.
    accumulatorPending = 0;
    if constexpr (kMonophonic) lagTable.resize(n / 2);
    // piRampReversed[k] = (p - 1 - k) pi, the falling half of the analysis window.
    if (piRampReversed.count != p || !piRampReversed.exists()) {
        piRampReversed.reallocate(p);
        for (int32_t k = 0; k < p; ++k) piRampReversed[k] = piRamp[p - 1 - k];
    }
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::setupTransforms() {
    const int32_t n = fftSize;
    const bool large = (flags & (kShifterLargeFrame | kShifterDenseHop)) != 0;
    if constexpr (kMonophonic) {
        // The detector size follows only the large flag, not the rate.
        detectorSize = large ? 4096 : 2048;
        detectorHalf = detectorSize / 2;
        detectorQuarter = detectorSize / 4;
        if (n > 0) {
            // Example: 48000 Hz, n 2048, detector 2048, decimation 1: detectorRate 48000, minLag
            // ceil(16) = 16, maxPitchBin ceil(64) = 64, minPitchBin ceil(4.27) = 5.
            detectorRate =
                sampleRate * static_cast<T>(detectorSize / decimation) / static_cast<T>(n);
            minLag = static_cast<int32_t>(std::ceil(detectorRate * static_cast<T>(1.0 / 3000.0)));
            maxPitchBin = static_cast<int32_t>(
                std::ceil(static_cast<T>(1500) * static_cast<T>(n) / sampleRate));
            minPitchBin = static_cast<int32_t>(
                std::ceil(static_cast<T>(100) * static_cast<T>(n) / sampleRate));
        }
        detectorOffset = n - detectorSize;
        // Example: detector 2048 gives floor(486.4) = 486.
        maxLag = static_cast<int32_t>(
            std::floor(static_cast<T>(0.95) * static_cast<T>(detectorSize) / 4));
        // lagTable[k] is the integer detectorSize / k, bounded by both the detector half and the
        // table's count.
        for (int32_t k = 1; k < detectorHalf && k < lagTable.count; ++k)
            lagTable[k] = detectorSize / k;
    }
    frame.reallocate(4096 * frameScale);
    if (n <= 0) return;
    if constexpr (!kPacked) {
        // Reserved at the rate set-up for the largest mode; a smaller frame reuses it.
        if (!spectrum || spectrumCapacity < n) {
            std::free(spectrum);
            spectrumCapacity = 0;
            const std::size_t bytes = sizeof(FftComplex) * static_cast<std::size_t>(n);
            spectrum = static_cast<FftComplex*>(std::aligned_alloc(32, (bytes + 31) / 32 * 32));
            if (!spectrum) throw std::bad_alloc();
            spectrumCapacity = n;
        }
        std::fill(spectrum, spectrum + n, FftComplex{});
    }
    // The pair prepared in reserveForRate usually makes this a swap, with no planning.
    detail::switchPlan(fft, spareFft, n);
    if constexpr (kMonophonic) detail::switchPlan(detectorFft, spareDetectorFft, detectorSize);
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::allocate(uint64_t maxBlock) {
    // The host block is capped so its conversion to int32_t cannot overflow.
    const int32_t block =
        static_cast<int32_t>(std::min<uint64_t>(maxBlock, uint64_t{INT32_MAX / 4}));
    aboveThreshold.allocateIfMissing();
    if (aboveThreshold.exists()) aboveThreshold[0] = 0;
    peakBins.allocateIfMissing();
    regionBegins.allocateIfMissing();
    magnitude.allocateIfMissing();
    phase.allocateIfMissing();
    // The wet buffer grows to the block but never shrinks here.
    if (wetBuffer.count < block) {
        wetBuffer.reallocate(block);
    } else {
        wetBuffer.allocateIfMissing();
    }
    // The dry buffer is rebuilt whenever the block size changes; its existence is what
    // allocateFrameBuffers treats as activated.
    if (dryBuffer.count != block) dryBuffer.release();
    dryBuffer.count = block;
    dryBuffer.allocateIfMissing();
    if constexpr (kMonophonic) lagCandidates.allocateIfMissing();
    targetPhase.allocateIfMissing();
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::release() {
    aboveThreshold.release();
    peakBins.release();
    regionBegins.release();
    magnitude.release();
    phase.release();
    wetBuffer.release();
    dryBuffer.release();
    lagCandidates.release();
    targetPhase.release();
}

template <typename T, DetectPitchType D, ConvType C>
bool CPitchShifter<T, D, C>::isReady() const {
    // True only when every buffer the process path touches exists and the active plan matches
    // fftSize.
    return fftSize > 0 && ring.exists() && accumulator.exists() && frame.exists() &&
           wetBuffer.exists() && dryBuffer.exists() && dryBuffer.count > 0 && magnitude.exists() &&
           phase.exists() && targetPhase.exists() && peakBins.exists() && regionBegins.exists() &&
           aboveThreshold.exists() && (kPacked || spectrum != nullptr) &&
           static_cast<int64_t>(fft.size()) == fftSize;
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::setRatio(T newRatio) {
    // Only NaN fails x == x; it is treated as ratio 1.
    if (!(newRatio == newRatio)) newRatio = 1;
    ratio = std::min(std::max(newRatio, kMinRatio), kMaxRatio);
    updateWindowLength();
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::updateWindowLength() {
    const int32_t n = fftSize;
    if (n == 0) return;
    const int32_t w = baseWindowLength;
    const T r = ratio;
    // Stable mode is the large frame without the dense hop.
    const bool stable = (flags & kShifterLargeFrame) && !(flags & kShifterDenseHop);
    const int32_t previousLength = windowLength;
    int32_t length;
    // Example, not stable, frameScale 1, r = 2: fma gives 512.5, so 512. Stable, frameScale 2, r =
    // 2: 1024.5 gives 1024, times 2 is 2048, halved to 1024.
    if (r <= 1) {
        length = w;
    } else if (r >= 8) {
        length = frameSize;
    } else {
        const T base = stable ? T(512) : T(256);
        length = static_cast<int32_t>(std::fma(base, r, static_cast<T>(0.5))) * frameScale;
        if (stable) length >>= 1;
    }
    // Clamped to 2 .. n.
    length = std::min(std::max(length, 2), n);
    windowLength = length;
    halfWindowLength = length >> 1;
    windowOffset = n - length;

    const int32_t half = length / 2;
    auto buildSynthesis = [&] {
        // An odd length zeroes its last sample; the Hann part covers 2 * half.
        if (length & 1) synthesisWindow[length - 1] = 0;
        buildHannWindow(synthesisWindow.data, 2 * half, half);
    };
    if (flags & kShifterReconfigure) {
        // The analysis window rises over n - half samples and falls over the last half.
        buildAnalysisWindow(analysisWindow.data, n, n - half, half);
        buildSynthesis();
        for (int32_t i = 0; i < w; ++i)
            halfCrossfadeWindow[i] = static_cast<T>(0.5) * crossfadeWindow[i];
    } else if (length != previousLength) {
        buildAnalysisWindow(analysisWindow.data, n, n - half, half);
        buildSynthesis();
    }

    // The frame is resampled by a whole number of samples, so the ratio really applied is L / q.
    const int32_t q =
        std::max<int32_t>(1, static_cast<int32_t>(std::lround(static_cast<T>(length) / r)));
    const T eff = static_cast<T>(length) / static_cast<T>(q);
    effectiveRatio = static_cast<double>(eff);
    synthesisLength = q;
    if (eff > 1) {
        flags |= kShifterShiftUp;
        // floor((n/2) / (L/q)) in integers: the same bin for float and double engines.
        highestBin = static_cast<int32_t>(static_cast<int64_t>(n / 2) * q / length);
        cutCount = n - 2 * highestBin;
        upperBinCount = (n - 2 * highestBin) / 2;
    } else {
        flags &= ~uint64_t{kShifterShiftUp};
        highestBin = n / 2;
        upperBinCount = 0;
    }

    const T scale = eff * outputScale * static_cast<T>(n) * synthesisGain / static_cast<T>(length);
    for (int32_t i = 0; i < length; ++i) scaledSynthesisWindow[i] = synthesisWindow[i] * scale;

    const int32_t previousAccumulator = accumulatorLength;
    // A longer accumulator zeroes its newly used tail, starting past any samples still pending.
    accumulatorLength = std::min(hopSize + q, accumulator.count);
    if (accumulatorLength > previousAccumulator && accumulator.exists())
        accumulator.zero(std::max(previousAccumulator, accumulatorPending), accumulatorLength);

    // At an effective ratio of exactly 1 resampleFrame skips the resampler, so it keeps its old
    // settings.
    if (eff != 1) {
        frameResampler.outCount = q;
        frameResampler.inCount = length;
        frameResampler.step = static_cast<T>(length) / static_cast<T>(q);
    }
    // Example: eff 4 puts the cut at 4 times the base frequency and the boost at 2 times.
    cutFrequency = baseFrequency * eff;
    boostFrequency = baseFrequency * std::sqrt(eff);
    cutFilter.design(cutFrequency, filterQuality, -filterGainDb, sampleRate);
    boostFilter.design(boostFrequency, filterQuality, filterGainDb, sampleRate);
}

template <typename T, DetectPitchType D, ConvType C>
void CPitchShifter<T, D, C>::reset() {
    ringFill = 0;
    smoothedLevel = 0;
    previousMagnitude.zero();
    previousPhase.zero();
    synthesisPhase.zero();
    cutFilter.reset();
    boostFilter.reset();
    guardPeak = 0;
    if (mix.isActive()) mix.finish(0);
    // bandLockFrames = n / hop; for example 2048 / 64 locks the low band for 32 frames in
    // resynthesize. Setting holdCount to holdLength makes resampleFrame's unshifted path available
    // at once at a unity ratio.
    outputOffset = hopSize;
    bandLockFrames = hopSize > 0 ? fftSize / hopSize : 0;
    ring.zero();
    accumulator.zero();
    accumulatorPending = accumulatorLength;
    if constexpr (kMonophonic) {
        flags &= ~uint64_t{kShifterPitchValid};
        lastLag = 0;
    } else {
        holdCount = holdLength;
    }
}

} // namespace Mirelo
