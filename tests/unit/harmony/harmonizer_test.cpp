// The harmonizer engine: its settings, and harmony measured from its output on steady notes.
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "dsp/harmony/harmonizer.h"
#include "tests/support/allocation_counter.h"
#include "tests/unit/harmony/tone_tools.h"

namespace Mirelo {
namespace {

using test::cents;

template <typename T, ConvType C>
struct Variant {
    using Sample = T;
    using Harmonizer = CHarmonizer<T, C>;
};

// Both precisions; the AVX build also runs the packed FFT back end of the SSE build and the arm64
// code. Those two run only their own back end (under emulation the otfft one would double an
// already long test).
#if defined(MIRELO_BUILD_SSE) || defined(__aarch64__)
using Variants =
    ::testing::Types<Variant<float, kConvTypePacked>, Variant<double, kConvTypePacked>>;
#else
using Variants =
    ::testing::Types<Variant<float, kConvTypeOtfft>, Variant<double, kConvTypeOtfft>,
                     Variant<float, kConvTypePacked>, Variant<double, kConvTypePacked>>;
#endif

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr double kNaturalMinorUp = 5; // "Natural Minor +3rd"
constexpr double kCustomScale = 10;

template <typename V>
class HarmonizerTest : public ::testing::Test {
protected:
    using T = typename V::Sample;
    typename V::Harmonizer h;

    void prepare(double scale, int32_t trackMode, int32_t key = 0, double rate = kRate) {
        h.setSampleRate(T(rate));
        h.allocate(kBlock);
        h.flags |= kShifterEnabled;
        h.mix.jumpTo(0, T(1)); // wet only
        h.selectHarmonyScale(scale);
        h.setTrackMode(trackMode);
        h.setKey(key);
    }

    // Plays the notes (each `seconds` long) and returns, per note, the output's fundamental over
    // the middle of the note and the effective ratio the engine used there.
    struct NoteResult {
        double input, output, effectiveRatio;
    };
    std::vector<NoteResult> play(const std::vector<double>& notes, double seconds = 0.4) {
        const int32_t noteLength = int32_t(seconds * kRate);
        std::vector<T> signal;
        for (double f : notes) test::appendTone(signal, f, kRate, noteLength);
        const int32_t latency = h.latency;
        const int32_t measureFrom = noteLength / 2, measureLength = 8192;
        std::vector<double> ratioAt(notes.size());
        for (int32_t p = 0; p < int32_t(signal.size()); p += kBlock) {
            const int32_t n = std::min<int32_t>(kBlock, int32_t(signal.size()) - p);
            h.process(signal.data() + p, n, false);
            const int32_t note = (p + n - latency) / noteLength;
            const int32_t at = (p + n - latency) % noteLength;
            if (note < int32_t(notes.size()) && at >= measureFrom && at < measureFrom + kBlock)
                ratioAt[note] = h.effectiveRatio;
        }
        std::vector<NoteResult> out;
        for (size_t i = 0; i < notes.size(); ++i) {
            const T* x = signal.data() + i * noteLength + latency + measureFrom - measureLength / 2;
            const double guess = notes[i] * ratioAt[i];
            out.push_back(
                {notes[i], test::measureFundamental(x, measureLength, kRate, guess), ratioAt[i]});
        }
        return out;
    }
};

TYPED_TEST_SUITE(HarmonizerTest, Variants);

TYPED_TEST(HarmonizerTest, MelodyInAMinorGetsItsThirds) {
    this->prepare(kNaturalMinorUp, kTrackStepped);
    // A C E F D G: positions 0, 3, 7, 8, 5, 10 above A.
    const std::vector<double> notes = {440.0, 523.2511, 659.2551, 349.2282, 587.3295, 391.9954};
    const int expected[] = {3, 4, 3, 4, 3, 4};
    const auto result = this->play(notes);
    for (size_t i = 0; i < notes.size(); ++i) {
        const auto& r = result[i];
        EXPECT_NEAR(cents(r.output / (r.input * r.effectiveRatio)), 0.0, 2.0) << r.input << " Hz";
        EXPECT_NEAR(cents(r.output / r.input), 100.0 * expected[i], 6.0) << r.input << " Hz";
    }
}

// Under emulation (the arm64 code's tests) every other tone, the lowest and highest kept.
const std::vector<double> kTones = {100.0, 151.0, 220.0, 347.0, 440.0, 731.0, 1000.0, 1500.0};
const std::vector<double> kEmulatedTones = {100.0, 220.0, 731.0, 1500.0};

// The engine's own detector, frame by frame (one hop per call), on steady sawtooth-like tones, in
// every processing mode and at a rate where the detector looks at every second bin.

TYPED_TEST(HarmonizerTest, DetectorFindsThePeriodOfSteadyTones) {
    using T = typename TypeParam::Sample;
    struct Setting {
        double rate;
        uint64_t modeBits;
    };
    const Setting settings[] = {{48000, 0},
                                {48000, kShifterLargeFrame},
                                {48000, kShifterLargeFrame | kShifterDenseHop},
                                {96000, 0}};
    for (const Setting& s : settings) {
        for (double f0 : kArm64Build ? kEmulatedTones : kTones) {
            this->h.~CHarmonizer();
            new (&this->h) typename TypeParam::Harmonizer();
            this->h.flags |= s.modeBits;
            this->prepare(kNaturalMinorUp, kTrackCurve, 0, s.rate);
            std::vector<T> x;
            test::appendTone(x, f0, s.rate, int32_t(0.25 * s.rate), 0.3, 20);
            const int32_t hop = this->h.hopSize;
            const double truth = this->h.detectorRate / f0;
            int32_t judged = 0;
            for (int32_t p = 0; p + hop <= int32_t(x.size()); p += hop) {
                this->h.process(x.data() + p, hop, false);
                if (p < this->h.fftSize) continue; // until the frame is full of tone
                ++judged;
                EXPECT_LE(std::fabs(this->h.lastLag - truth), 1.0)
                    << f0 << " Hz, " << s.rate << " Hz, mode bits " << s.modeBits << " at " << p;
                EXPECT_TRUE(this->h.flags & kShifterPitchValid) << f0 << " Hz at " << p;
            }
            EXPECT_GT(judged, 10);
        }
    }
}

// Silence and a frame ruled by DC give no pitch: the engine keeps the scale's own ratio.
TYPED_TEST(HarmonizerTest, NoPitchOnSilenceOrDc) {
    using T = typename TypeParam::Sample;
    this->prepare(kNaturalMinorUp, kTrackCurve);
    std::vector<T> x;
    test::appendTone(x, 440.0, kRate, 9600, 0.01);
    for (T& v : x) v += T(0.5);
    x.insert(x.begin(), 9600, T(0));
    const int32_t hop = this->h.hopSize;
    for (int32_t p = 0; p + hop <= int32_t(x.size()); p += hop) {
        this->h.process(x.data() + p, hop, false);
        EXPECT_EQ(this->h.lastLag, 0) << p;
        EXPECT_FALSE(this->h.flags & kShifterPitchValid) << p;
        EXPECT_EQ(this->h.ratio, kSemitoneRatioTable<T>[0][3]) << p;
    }
}

TYPED_TEST(HarmonizerTest, KeyChangeMovesTheTonic) {
    this->prepare(kNaturalMinorUp, kTrackStepped, 3); // C minor
    EXPECT_NEAR(this->h.tonicFrequency, 523.2511, 1e-3);
    const auto result = this->play({523.2511, 440.0}); // C is the tonic now, A position 9
    EXPECT_NEAR(cents(result[0].output / result[0].input), 300.0, 6.0);
    EXPECT_NEAR(cents(result[1].output / result[1].input), 400.0, 6.0);
}

TYPED_TEST(HarmonizerTest, TrackModesDifferBetweenScaleNotes) {
    // 533.33 Hz has a period of exactly 90 samples: 3.33 semitones above A, between C (+4 above)
    // and C# (+3 above).
    double ratio[3] = {};
    for (int32_t mode : {kTrackLinear, kTrackCurve, kTrackStepped}) {
        this->h.~CHarmonizer();
        new (&this->h) typename TypeParam::Harmonizer();
        this->prepare(kNaturalMinorUp, mode);
        const auto r = this->play({48000.0 / 90.0}, 0.3)[0];
        EXPECT_NEAR(cents(r.output / (r.input * r.effectiveRatio)), 0.0, 2.0) << mode;
        ratio[mode] = r.output / r.input;
    }
    EXPECT_NEAR(cents(ratio[kTrackStepped]), 400.0, 6.0);
    EXPECT_GT(cents(ratio[kTrackCurve]), cents(ratio[kTrackLinear]) + 3.0);
    EXPECT_GT(cents(ratio[kTrackStepped]), cents(ratio[kTrackCurve]) + 3.0);
    EXPECT_GT(cents(ratio[kTrackLinear]), 300.0 + 20.0);
}

TYPED_TEST(HarmonizerTest, CustomScaleOfZerosKeepsThePitch) {
    this->prepare(kCustomScale, kTrackCurve);
    const int32_t zeros[12] = {};
    this->h.setCustomScaleShifts(zeros);
    const auto result = this->play({440.0, 311.127});
    for (const auto& r : result) EXPECT_NEAR(cents(r.output / r.input), 0.0, 2.0) << r.input;
}

TYPED_TEST(HarmonizerTest, ProcessingAllocatesNothing) {
    this->prepare(kNaturalMinorUp, kTrackCurve);
    std::vector<typename TypeParam::Sample> signal;
    test::appendTone(signal, 300.0, kRate, 6000);
    test::appendTone(signal, 450.0, kRate, 6000);
    {
        test::AllocationScope probe; // the counter sees what operator new hands out
        int* volatile p = new int(1);
        delete p;
        EXPECT_EQ(probe.count(), 1);
    }
    test::AllocationScope scope;
    for (size_t p = 0; p + kBlock <= signal.size(); p += kBlock)
        this->h.process(signal.data() + p, kBlock, false);
    EXPECT_EQ(scope.count(), 0);
}

TYPED_TEST(HarmonizerTest, CustomNotesWaitForTheCustomScale) {
    using T = typename TypeParam::Sample;
    auto& h = this->h;
    this->prepare(kNaturalMinorUp, kTrackCurve);
    const auto mapBefore = h.pitchMap;
    const T ratioBefore = h.ratio;
    int32_t shifts[12];
    for (int k = 0; k < 12; ++k) shifts[k] = k - 5;
    h.setCustomScaleShifts(shifts);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(h.pitchMap.y[k], mapBefore.y[k]);
    EXPECT_EQ(h.ratio, ratioBefore);

    h.selectHarmonyScale(kCustomScale);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(h.pitchMap.y[k], kSemitoneRatioTable<T>[k < 5 ? 1 : 0][std::abs(k - 5)]) << k;
    EXPECT_EQ(h.harmonyRatio, kSemitoneRatioTable<T>[1][5]); // the octave repeats the tonic

    // Out-of-range notes (a damaged state) are held to +-12 semitones.
    for (int k = 0; k < 12; ++k) shifts[k] = k % 2 ? 40 : -40;
    h.setCustomScaleShifts(shifts);
    EXPECT_EQ(h.pitchMap.y[0], T(0.5));
    EXPECT_EQ(h.pitchMap.y[1], T(2));

    // A list value outside "Harmony Scale" changes nothing.
    const auto mapNow = h.pitchMap;
    h.selectHarmonyScale(11);
    h.selectHarmonyScale(2.5);
    h.selectHarmonyScale(-1);
    EXPECT_EQ(h.scaleKind, kScaleCustom);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(h.pitchMap.y[k], mapNow.y[k]);
}

TYPED_TEST(HarmonizerTest, ShiftTargetFoldsLimitsAndFallsBack) {
    using T = typename TypeParam::Sample;
    auto& h = this->h;
    this->prepare(kNaturalMinorUp, kTrackLinear);

    // A period 24 times shorter than the tonic's: 4.58 octaves up, folded to 1.5.
    h.tonicPeriod = T(2400);
    h.lastLag = 100;
    h.shiftTarget();
    EXPECT_EQ(h.ratio, h.mapPitch(T(1.5)));

    // Without a period the scale's own ratio applies.
    h.lastLag = 0;
    h.shiftTarget();
    EXPECT_EQ(h.ratio, kSemitoneRatioTable<T>[0][3]);

    // Before the tonic's period is known a period cannot be placed: same fallback, no hang.
    h.tonicPeriod = T(0);
    h.lastLag = 77;
    h.shiftTarget();
    EXPECT_EQ(h.ratio, kSemitoneRatioTable<T>[0][3]);

    // The control interval multiplies, and the product is held to 1/16 .. 16.
    h.setBaseRatio(T(16));
    EXPECT_EQ(h.ratio, T(16));
    h.shiftTarget();
    EXPECT_EQ(h.ratio, T(16));
    h.selectHarmonyScale(0); // "Natural Minor -3rd"
    h.setBaseRatio(T(0.0625));
    EXPECT_EQ(h.ratio, T(0.0625));
}

TYPED_TEST(HarmonizerTest, TonicPeriodFollowsTheRateAndKey) {
    using T = typename TypeParam::Sample;
    auto& h = this->h;
    EXPECT_EQ(h.tonicPeriod, T(0)); // no rate yet
    EXPECT_EQ(h.tonicFrequency, T(440));
    struct Case {
        double rate;
        int32_t key;
        double period;
    };
    const Case cases[] = {
        {48000, 0, 48000 / 440.0},     {96000, 0, 48000 / 440.0}, // the detector runs at rate / m
        {44100, 0, 44100 / 440.0},     {48000, 3, 48000 / 523.2511},
        {48000, 11, 48000 / 830.6094}, {48000, 40, 48000 / 830.6094}, // held to G#
        {768000, 0, 48000 / 440.0},    {705600, 0, 44100 / 440.0},
    };
    for (const Case& c : cases) {
        h.setSampleRate(T(c.rate));
        h.setKey(c.key);
        EXPECT_NEAR(h.tonicPeriod, c.period, 1e-3 * c.period) << c.rate << " " << c.key;
    }
}

} // namespace
} // namespace Mirelo

namespace Mirelo {
namespace {

// The float and double engines of the build decide the same periods on the same melody.
TEST(HarmonizerPrecision, FloatAndDoubleDecideAlike) {
    CHarmonizer<float> f;
    CHarmonizer<double> d;
    auto prepare = [](auto& h) {
        using T = typename std::decay_t<decltype(h)>::Sample;
        h.setSampleRate(T(kRate));
        h.allocate(64);
        h.flags |= kShifterEnabled;
        h.selectHarmonyScale(kNaturalMinorUp);
    };
    prepare(f);
    prepare(d);
    std::vector<double> x;
    for (double note : {220.0, 246.94, 261.63, 293.66, 329.63, 174.61})
        test::appendTone(x, note, kRate, 4800);
    std::vector<float> xf(x.begin(), x.end());
    int32_t frames = 0, differ = 0;
    for (size_t p = 0; p + 64 <= x.size(); p += 64) {
        f.process(xf.data() + p, 64, false);
        d.process(x.data() + p, 64, false);
        ++frames;
        if (f.lastLag != d.lastLag) ++differ;
    }
    EXPECT_LE(differ, frames / 100) << differ << " of " << frames << " frames differ";
}

} // namespace
} // namespace Mirelo
