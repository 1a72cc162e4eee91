#pragma once
// The "Harmonizer" engine: the monophonic pitch engine plus a key, a harmony scale and a tracking
// mode. After every pitch detection the detected pitch is placed in the octave above the key's
// tonic, looked up in the scale's 13-point map, and the engine is shifted so that the output sounds
// the harmony interval (on top of the "Control" interval held in baseRatio).
#include <cstdint>

#include "dsp/engine/pitch_shifter.h"
#include "dsp/harmony/harmony_scales.h"
#include "dsp/harmony/pitch_map.h"
#include "dsp/harmony/semitone_ratio_table.h"

namespace Mirelo {

template <typename T, ConvType C = kBuildConvType>
class CHarmonizer : public CPitchShifter<T, kDetectPitchMonophonic, C> {
public:
    using Engine = CPitchShifter<T, kDetectPitchMonophonic, C>;
    static constexpr int32_t kCustomNotes = 12;
    static constexpr int32_t kMaxCustomShift = 12;

    CHarmonizer(T baseFrequency = 600, T filterQuality = static_cast<T>(0.1), T filterGainDb = 25,
                double fluxFraction = 0.5, T synthesisGain = 1)
        : Engine(baseFrequency, filterQuality, filterGainDb, fluxFraction, synthesisGain) {
        for (int32_t k = 0; k < kHarmonyPositions; ++k) {
            customInterval[k] = kHarmonyIntervals[kHarmonyAbove][kScaleNaturalMinor][k];
            customDirection[k] = kHarmonyAbove;
        }
        buildScaleMap();
        updateTonic();
    }

    // Rate set-up of the engine; the tonic's period follows the detector's rate.
    void setSampleRate(T rate) {
        Engine::setSampleRate(rate);
        updateTonic();
    }

    // Fills the map from direction and scale kind (or the custom notes) and shifts by the scale's
    // ratio until a pitch is known.
    void buildScaleMap() {
        harmonyRatio =
            fillScaleMap(pitchMap, direction, scaleKind, customInterval, customDirection);
        this->setRatio(harmonyRatio * baseRatio);
    }

    // The twelve custom notes as signed semitones (-12 .. +12; others are held to that range).
    // They take effect at once only while "Custom Scale" is selected.
    void setCustomScaleShifts(const int32_t* shifts) {
        for (int32_t i = 0; i < kCustomNotes; ++i) {
            int32_t s = shifts[i];
            s = s < -kMaxCustomShift ? -kMaxCustomShift
                                     : (s > kMaxCustomShift ? kMaxCustomShift : s);
            customInterval[i] = s < 0 ? -s : s;
            customDirection[i] = s < 0 ? kHarmonyBelow : kHarmonyAbove;
        }
        customInterval[kCustomNotes] = customInterval[0];
        customDirection[kCustomNotes] = customDirection[0];
        if (scaleKind == kScaleCustom) buildScaleMap();
    }

    // Entry v of the "Harmony Scale" list; values outside the list change nothing.
    void selectHarmonyScale(double v) {
        if (!(v >= 0.0 && v < double(kHarmonyScaleListSize)) || v != double(int32_t(v))) return;
        const HarmonyScaleSelection& sel = kHarmonyScaleSelections[int32_t(v)];
        if (sel.direction >= 0) {
            direction = sel.direction;
            buildScaleMap();
        }
        scaleKind = sel.scaleKind;
        buildScaleMap();
    }

    // Tonic 0 .. 11 (0 = A); the map is relative to the tonic and stays as it is.
    void setKey(int32_t k) {
        key = k < 0 ? 0 : (k > 11 ? 11 : k);
        updateTonic();
    }

    void setTrackMode(int32_t mode) { trackMode = mode; }

    // The "Control" interval as a ratio, applied on top of the harmony.
    void setBaseRatio(T r) {
        baseRatio = r;
        this->setRatio(baseRatio * harmonyRatio);
    }

    void updateTonic() {
        const int32_t k = key < 0 ? 0 : (key > 11 ? 11 : key);
        tonicFrequency = kSemitoneRatioTable<T>[0][k] * referencePitch;
        tonicPeriod = tonicFrequency > T(0) ? this->detectorRate / tonicFrequency : T(0);
    }

    // Harmony ratio for a pitch ratio p in [1, 2] over the tonic, by the tracking mode.
    T mapPitch(T p) const { return mapPitchRatio(pitchMap, p, trackMode); }

    // Once per frame, after the detector: the last decided period steers the harmony; without
    // one (or before the tonic's period is known) the scale's own ratio is used.
    void shiftTarget() override {
        T p = harmonyRatio;
        if (this->lastLag != 0) {
            const T folded = foldIntoOctave(tonicPeriod / static_cast<T>(this->lastLag));
            if (folded > T(0)) p = mapPitch(folded);
        }
        this->setRatio(p * baseRatio);
    }

    int32_t direction = kHarmonyBelow;
    int32_t trackMode = kTrackCurve;
    int32_t key = 0;
    int32_t scaleKind = kScaleNaturalMinor;
    T referencePitch = T(440);
    T tonicFrequency = T(440);
    T tonicPeriod = T(0);
    T baseRatio = T(1);
    T harmonyRatio = T(0);
    int32_t customInterval[kHarmonyPositions] = {};
    int32_t customDirection[kHarmonyPositions] = {};
    CPitchMap<T> pitchMap;
};

extern template class CPitchShifter<float, kDetectPitchMonophonic>;
extern template class CPitchShifter<double, kDetectPitchMonophonic>;
extern template class CHarmonizer<float>;
extern template class CHarmonizer<double>;

} // namespace Mirelo
