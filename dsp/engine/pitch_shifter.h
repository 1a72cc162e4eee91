#pragma once
// The spectral pitch-shift engine: collects the input in a ring, cuts overlapping frames,
// analyses them, resynthesises the spectrum with peak-locked phases, resamples each frame by
// the shift ratio and overlap-adds it, then runs two peaking filters and a dry/wet mix.
//
// One template serves the polyphonic engine ("Vizav Eruzov") and the monophonic engine (with
// pitch detection, the base of the harmonizer). The per-bin data is double under the otfft
// back end (the AVX2 build's FFT is double only) and of the sample type under the packed one.
#include "dsp/conditioning/polyphase_resampler.h"
#include "dsp/core/build_config.h"
#include "dsp/core/linear_ramp.h"
#include "dsp/engine/engine_array.h"
#include "dsp/engine/linear_resampler.h"
#include "dsp/engine/peaking_filter.h"
#include "dsp/engine/spectral_peaks.h"
#include "dsp/fft/real_fft.h"

#include <cstdint>
#include <type_traits>

namespace Mirelo {

enum DetectPitchType : int {
    kDetectPitchMonophonic = 0, // pitch detection, base of the harmonizer
    kDetectPitchPolyphonic = 2, // the "Vizav Eruzov" engine
};

// Bits of CPitchShifter::flags.
enum ShifterFlag : uint64_t {
    kShifterEnabled = uint64_t{1} << 0,     // the engine works; else it passes blocks through
    kShifterShiftUp = uint64_t{1} << 1,     // effective ratio > 1: the top of the band is cut
    kShifterLargeFrame = uint64_t{1} << 2,  // "Stable" or "Maximum": frame scale 2 m
    kShifterDenseHop = uint64_t{1} << 3,    // "Maximum": hop and base window halved
    kShifterTransient = uint64_t{1} << 4,   // the current frame is an attack
    kShifterDcDominant = uint64_t{1} << 5,  // monophonic: bin 0 outweighs every other bin
    kShifterPitchValid = uint64_t{1} << 6,  // monophonic: the previous frame had a pitch
    kShifterReconfigure = uint64_t{1} << 7, // sizes changed or a new mode is pending
};

template <typename T, DetectPitchType kDetect, ConvType kConv = kBuildConvType>
class CPitchShifter {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>, "float or double");

public:
    using Sample = T;
    // Precision of the spectrum and every per-bin array.
    using Spectral = FftSample<T, kConv>;
    using Fft = RealFftFor<T, kConv>;
    static constexpr bool kMonophonic = kDetect == kDetectPitchMonophonic;
    static constexpr bool kPacked = kConv == kConvTypePacked;

    static constexpr T kMinRatio = static_cast<T>(0.0625);
    static constexpr T kMaxRatio = static_cast<T>(16);

    CPitchShifter(T baseFrequency = 600, T filterQuality = static_cast<T>(0.1), T filterGainDb = 25,
                  double fluxFraction = 0.5, T synthesisGain = 1);
    virtual ~CPitchShifter();
    CPitchShifter(const CPitchShifter&) = delete;
    CPitchShifter& operator=(const CPitchShifter&) = delete;

    virtual void reservedHook() {}
    // Monophonic engine: called after every pitch detection; the harmonizer sets its ratio here.
    virtual void shiftTarget() {}
    virtual void reset();

    // Set-up (not on the audio thread while processing runs).
    void setSampleRate(T rate);
    void setupSizes();
    void allocateFrameBuffers();
    void setupTransforms();
    void allocate(uint64_t maxBlock);
    void release();

    // Writes the ratio (limited to 1/16 .. 16; not-a-number counts as 1) and adapts the engine.
    void setRatio(T newRatio);
    void updateWindowLength();

    // One block in place; returns whether the output may be treated as silent.
    bool process(T* block, int32_t count, bool inputSilent);

    // True once sizes, tables and block buffers exist, so process() can run.
    bool isReady() const;

    // Windows and tables.
    void buildHannWindow(T* buffer, int32_t n, int32_t c);
    void buildAnalysisWindow(T* buffer, int32_t n, int32_t d, int32_t e);

    // Per-frame steps.
    void analyzeSpectrum();
    void findPeaks();
    void detectPitch(); // monophonic engine only; defined in dsp/engine/pitch_detection.h
    void resynthesize();
    void resampleFrame();

    // The spectrum as interleaved (re, im) pairs: the otfft spectrum or the packed frame.
    Spectral* spectralData() {
        if constexpr (kPacked)
            return frame.data;
        else
            return reinterpret_cast<Spectral*>(spectrum);
    }
    // What an inverse after a forward transform multiplies the frame by.
    T inverseGain() const { return static_cast<T>(kPacked ? fftSize / 2 : fftSize); }

    uint64_t flags = 0;
    T filterQuality;
    T filterGainDb;
    T synthesisGain;
    T cutFrequency;
    T boostFrequency;
    T baseFrequency;
    int32_t fftSize = 0;
    int32_t halfSize = 0;
    int32_t quarterSize = 0;
    int32_t frameSize = 0;
    int32_t hopSize = 0;
    int32_t highestBin = 0;
    int32_t windowLength = 0;
    int32_t halfWindowLength = 0;
    int32_t synthesisLength = 0;
    int32_t baseWindowLength = 0;
    int32_t latency = 0;
    int32_t accumulatorLength = 0;
    int32_t detectorSize = 0;
    int32_t detectorHalf = 0;
    int32_t detectorQuarter = 0;
    int32_t cutCount = 0;
    int32_t taperLength = 0;
    int32_t upperBinCount = 0;
    int32_t detectorOffset = 0;
    int32_t perBinBandHigh = 0;
    int32_t perBinBandLow = 0;
    int32_t maxLag = 0;
    int32_t frameScale = 0;
    int32_t rateMultiple = 1;
    int32_t ringKeep = 0;
    int32_t ringFill = 0;
    int32_t outputOffset = 0;
    int32_t windowOffset = 0;
    int32_t dryOffset = 0;
    int32_t holdCount = 0;
    int32_t holdLength = 0;
    int32_t strongestBin = 0;
    int32_t peakCount = 0;
    int32_t decimation = 1;
    int32_t lastLag = 0;
    int32_t maxPitchBin = 0;
    int32_t minPitchBin = 0;
    int32_t minLag = 0;
    T ratio = 1;
    T sampleRate = 0;
    T detectorRate = 0;
    T outputScale = 0;
    T attackThreshold = static_cast<T>(1.25);
    T attackRatio = 0;
    T smoothedLevel = 0;
    EngineArray<int32_t> peakBins;       // block buffer
    EngineArray<int32_t> regionBegins;   // block buffer
    EngineArray<int32_t> lagCandidates;  // block buffer, monophonic
    EngineArray<int32_t> lagTable;       // monophonic
    EngineArray<int32_t> aboveThreshold; // block buffer
    EngineArray<T> ring;
    EngineArray<T> accumulator;
    EngineArray<T> frame;
    EngineArray<T> wetBuffer; // block buffer
    EngineArray<T> dryBuffer; // block buffer
    EngineArray<T> analysisWindow;
    EngineArray<T> synthesisWindow;
    EngineArray<T> scaledSynthesisWindow;
    EngineArray<T> crossfadeWindow;
    EngineArray<T> halfCrossfadeWindow;
    EngineArray<T> piRamp;
    EngineArray<T> piRampReversed;
    CLinearRamp<T, 1> mix;
    // Prepared for 4:2 at construction and kept with the engine; no operation uses it.
    CPolyphaseResampler<T> polyphaseResampler{4, 2};
    CLinearResampler<T> frameResampler;
    CPeakingFilter<T> cutFilter;
    CPeakingFilter<T> boostFilter;
    FftComplex* spectrum = nullptr; // otfft back end only
    double fluxThreshold;
    Fft fft;
    Fft detectorFft;
    // The plans of the other frame size of the rate, made at set-up, so that a mode change
    // only swaps plans.
    Fft spareFft;
    Fft spareDetectorFft;
    double effectiveRatio = 1.0;
    Spectral strongestMagnitude = 0;
    Spectral dcValue = 0;
    EngineArray<Spectral> magnitude; // block buffer
    EngineArray<Spectral> phase;     // block buffer
    EngineArray<Spectral> previousMagnitude;
    EngineArray<Spectral> previousPhase;
    EngineArray<Spectral> synthesisPhase;
    EngineArray<Spectral> targetPhase; // block buffer
    EngineArray<Spectral> phaseAdvance;
    bool settled = true;
    int32_t tailLength = 0;
    int32_t silentCount = 0;
    // Samples of the accumulator that still hold output, also after the ratio shortened it.
    int32_t accumulatorPending = 0;
    // Frames left in which resynthesis locks the per-bin band too: N / Ha after an attack or a
    // reset, until the analysis frame holds nothing from before.
    int32_t bandLockFrames = 0;
    // Held peak of the wet signal for the filters' blow-up guard, and its decay per sample.
    T guardPeak = 0;
    T guardDecay = 0;

private:
    // Memory for the largest mode of the rate, so that a mode change allocates nothing.
    void reserveForRate();
    int32_t spectrumCapacity = 0; // complex values the otfft spectrum holds
    void processSpan(T* block, int32_t count);
    void processFrame(int32_t fillBefore);
    bool isTransient();
    void updateLevel(T level);
    void mixChunk(T* out, T* dry, int32_t count);
    void filterAndDry(T* block, int32_t count);
    void fillCosineWindow(T* w, int32_t n);
    void cutAndWindow();
};

} // namespace Mirelo

#include "dsp/engine/pitch_detection.h"
#include "dsp/engine/pitch_shifter_analysis.h"
#include "dsp/engine/pitch_shifter_process.h"
#include "dsp/engine/pitch_shifter_resynthesis.h"
#include "dsp/engine/pitch_shifter_setup.h"
#include "dsp/engine/pitch_shifter_windows.h"

namespace Mirelo {
extern template class CPitchShifter<float, kDetectPitchPolyphonic>;
extern template class CPitchShifter<double, kDetectPitchPolyphonic>;
} // namespace Mirelo
