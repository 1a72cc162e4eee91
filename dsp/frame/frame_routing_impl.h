/*
 * Routes parameters into the frame one index at a time, according to each index's ParamSpec route.
 * Engine parameters apply at once unless an option pass is pending. Levels ramp. Option values are
 * stored as pending slots, which request a fade. applyPendingOptions runs from the fade once the
 * output is silent: it takes every slot at once, reconfigures the resampling stages, gate, effect
 * type and processing mode, settles both engines, reapplies every engine parameter, and flags a
 * latency change when the reported converter latency has moved. The apply helpers read the applied
 * effect type: 0 selects the pitch shifter, 1 the harmonizer, and any other value touches neither
 * engine's enable bit.
 */
#pragma once
// Parameter routing into the processing frame: engine parameters, ramped levels and option
// slots, and the option pass that applies the slots together at a safe moment.
// Included only by dsp_frame.cpp.
#include "dsp/frame/dsp_frame.h"
#include "dsp/frame/routing_formulas.h"
#include "model/parameters.h"

namespace Mirelo {

template <typename T>
void CDSP<T>::setParameter(uint32_t index) {
    // Index 0 and indices past the table are ignored.
    if (index < 1 || index >= static_cast<uint32_t>(kParamCount)) return;
    const ParamSpec& record = kParamSpecs[index];
    double value;
    if (index > static_cast<uint32_t>(kLastEffectParam)) {
        // Of the settings only "SRC Phase" reaches the DSP.
        if (record.route != kRouteOption) return;
        // Settings are stored in their own array, offset by the first setting index.
        value = settings[index - kFirstSettingParam];
    } else {
        switch (record.route) {
        case kRouteEngine:
            // While an option pass is pending the value is only stored, because the pass reapplies
            // every engine parameter.
            if (!(flags & kDspOptionsPending)) applyParameter(static_cast<int32_t>(index));
            return;
        case kRouteLevel:
            // Depth is the value divided by the parameter's range. It ramps only while the gate is
            // enabled; otherwise it jumps.
            if (index == kParamNoiseGate) {
                const T depth = static_cast<T>(params[kParamNoiseGate] / record.range);
                if (gate.enabled)
                    gate.depth.setTarget(0, depth);
                else
                    gate.depth.jumpTo(0, depth);
            }
            // While an option pass is pending, the ramps are halted here and finished by the
            // option pass.
            if (flags & kDspOptionsPending) {
                if (index == kParamNoiseGate)
                    gate.depth.halt(0);
                else if (record.optionSlot == 0 || record.optionSlot == 1)
                    levels.halt(static_cast<int>(record.optionSlot));
            }
            return;
        case kRouteOption:
            value = params[index];
            break;
        case kRouteEngineMarked:
            if (!(flags & kDspOptionsPending)) applyParameter(static_cast<int32_t>(index));
            // This route also marks an option pass as pending, so later engine parameters wait for
            // it.
            flags |= kDspOptionsPending;
            return;
        case kRouteEngineFlagged:
            if (!(flags & kDspOptionsPending)) applyParameter(static_cast<int32_t>(index));
            // The option pass clears this mark.
            flags |= kDspRouteMark;
            return;
        default:
            return;
        }
    }
    // Option write.
    if (record.optionSlot < 0 || record.optionSlot >= kOptionSlotCount) return;
    const int32_t slot = static_cast<int32_t>(record.optionSlot);
    // The spare slot always receives 1.0, whatever value arrived.
    if (slot == kOptionSpare) value = 1.0;
    options[slot].pending = value;
    // Only a differing value requests a fade. Because slots start at -1, the first value of each
    // option always counts as a change; sending the same value twice does not.
    if (value != options[slot].applied) {
        optionFadeState |= kFadeRequested;
        flags |= kDspOptionsPending;
    }
}

template <typename T>
void CDSP<T>::refreshAllParameters() {
    // Index 0 is skipped, as setParameter rejects it.
    for (uint32_t i = 1; i < static_cast<uint32_t>(kParamCount); ++i) setParameter(i);
}

template <typename T>
double CDSP<T>::reportedConverterLatency() const {
    // Any non-zero bypass reports no latency, including -1 before the first pass. For example,
    // applied -1 gives 0.0.
    return options[kOptionBypass].applied != 0.0 ? 0.0 : static_cast<double>(latency);
}

template <typename T>
template <typename Engine>
void CDSP<T>::settleEngine(Engine& engine) {
    if (engine.settled) return;
    // The flag makes repeated calls free until something clears it.
    engine.settled = true;
    engine.silentCount = 0;
    engine.reset();
}

template <typename T>
bool CDSP<T>::applyPendingOptions() {
    // The route mark is cleared even when no pass is pending.
    flags &= ~kDspRouteMark;
    if (!(flags & kDspOptionsPending)) return false;
    flags &= ~kDspOptionsPending;
    const double reportedBefore = reportedConverterLatency();

    // The changed states are read before any slot is taken. The gate, effect and mode slots are
    // left for their apply helpers, which take them themselves.
    const bool gateChanged = options[kOptionGateType].changed();
    const bool effectChanged =
        options[kOptionEffectOn].changed() || options[kOptionEffectType].changed();
    const bool modeChanged = options[kOptionProcessMode].changed();
    const bool srcPhaseChanged = options[kOptionSrcPhase].take();
    const bool bypassChanged = options[kOptionBypass].take();
    options[kOptionInputSource].take();

    if (srcPhaseChanged) {
        // The latency sum is cleared because each of the three stage configurations adds to it.
        latency = 0.0f;
        configureOversamplingStage();
        configureDecimationStage();
        configureOutputStage();
    }
    if (gateChanged) {
        applyGateMode();
        // The threshold is reapplied after the mode because applyParameter sets it only on an
        // enabled gate.
        setParameter(kParamGateThreshold);
    }
    gate.depth.finish(0);
    if (effectChanged) applyEffectType();
    if (modeChanged) applyProcessingMode();
    settleEngine(pitchShifter);
    settleEngine(harmonizer);
    rates[kRateProcessing].appliedRate = rates[kRateProcessing].rate;
    rates[kRateOversampled].appliedRate = rates[kRateOversampled].rate;
    // Every engine parameter is reapplied in index order, including the values deferred while the
    // pass was pending.
    for (int32_t i = 1; i <= kLastEffectParam; ++i) {
        const int32_t route = kParamSpecs[i].route;
        if (route == kRouteEngine || route == kRouteEngineMarked || route == kRouteEngineFlagged)
            applyParameter(i);
    }
    levels.finish(0);
    levels.finish(1);
    // The latency flag is only ever set here, never cleared.
    if (!(flags & kDspLatencyChanged) && reportedConverterLatency() != reportedBefore)
        flags |= kDspLatencyChanged;
    // A true result makes the fade zero the rest of the block.
    return bypassChanged;
}

template <typename T>
void CDSP<T>::applyControlRatio(double effectType) {
    // Start index 14 (-12) and end index 38 (+12) with Control at 50 give 0 semitones; Control at
    // 100 gives +12, a ratio near 2.
    const double shift = controlShiftSemitones(params[kParamControlStart], params[kParamControlEnd],
                                               params[kParamControl]);
    if (effectType == 0.0) {
        pitchShifter.ratio = clampRatio(semitoneRatio<T>(shift));
        pitchShifter.updateWindowLength();
    } else if (effectType == 1.0) {
        harmonizer.baseRatio = semitoneRatio<T>(shift);
        // The base ratio stays unclamped; only the product with the harmony ratio is limited.
        harmonizer.ratio = clampRatio(harmonizer.baseRatio * harmonizer.harmonyRatio);
        harmonizer.updateWindowLength();
    }
}

template <typename T>
void CDSP<T>::applyHarmonyKey() {
    // Kept within the key list so that a damaged value cannot index outside the ratio table.
    harmonizer.setKey(truncToRange(params[kParamHarmonyKey], 0, 11));
}

template <typename T>
void CDSP<T>::applyParameter(int32_t index) {
    const double type = options[kOptionEffectType].applied;
    switch (index) {
    case kParamGateThreshold:
        if (gate.enabled) gate.setThreshold(gateThresholdDb<T>(params[kParamGateThreshold]));
        break;
    case kParamControlStart:
    case kParamControlEnd:
    case kParamControl:
        applyControlRatio(type);
        break;
    case kParamHarmonyKey:
        if (type == 1.0) applyHarmonyKey();
        break;
    case kParamHarmonyScale:
        if (type == 1.0) applyHarmonyScale();
        break;
    case kParamTrackMode:
        // Any value is safe here: a mode outside the list maps every pitch to no harmony.
        if (type == 1.0) harmonizer.trackMode = truncToRange(params[kParamTrackMode], -1, 3);
        break;
    case kParamAttackSens: {
        const T threshold =
            attackThresholdFor<T>(params[kParamAttackSens], kParamSpecs[kParamAttackSens].range);
        if (type == 0.0) pitchShifter.attackThreshold = threshold;
        if (type == 1.0) harmonizer.attackThreshold = threshold;
        break;
    }
    case kParamMix: {
        const T mix = static_cast<T>(params[kParamMix] / kParamSpecs[kParamMix].range);
        if (type == 0.0) pitchShifter.mix.setTarget(0, mix);
        if (type == 1.0) harmonizer.mix.setTarget(0, mix);
        break;
    }
    default:
        // Any of the twelve custom-scale indices rebuilds the whole custom scale.
        if (index >= kParamCustomTonic && index <= kParamCustom7th) applyCustomScale();
        break;
    }
}

template <typename T>
void CDSP<T>::applyEffectType() {
    const bool onChanged = options[kOptionEffectOn].changed();
    const bool typeChanged = options[kOptionEffectType].changed();
    if (!onChanged && !typeChanged) return;
    // Without a rate the engines cannot be set up: the slots stay changed, so the parameter
    // refresh of the first rate set-up requests them again instead of leaving both engines off.
    if (rates[kRateHost].rate < 1) return;
    options[kOptionEffectOn].take();
    options[kOptionEffectType].take();
    const bool on = options[kOptionEffectOn].applied != 0.0;
    const double type = options[kOptionEffectType].applied;
    if (type == 0.0) {
        pitchShifter.flags = on ? (pitchShifter.flags | kShifterEnabled)
                                : (pitchShifter.flags & ~uint64_t{kShifterEnabled});
        applyControlRatio(type);
        harmonizer.flags &= ~uint64_t{kShifterEnabled};
        // The mode bits belong to the selected engine, so a type change copies them over.
        if (typeChanged) resyncProcessingMode();
    } else if (type == 1.0) {
        pitchShifter.flags &= ~uint64_t{kShifterEnabled};
        harmonizer.flags = on ? (harmonizer.flags | kShifterEnabled)
                              : (harmonizer.flags & ~uint64_t{kShifterEnabled});
        applyControlRatio(type);
        applyHarmonyKey();
        applyHarmonyScale();
        harmonizer.trackMode = truncToRange(params[kParamTrackMode], -1, 3);
        if (typeChanged) resyncProcessingMode();
    } else {
        if (typeChanged) resyncProcessingMode();
        applyCustomScale();
        return;
    }
    // Attack and mix are reapplied so that the newly selected engine gets their current values.
    applyParameter(kParamAttackSens);
    applyParameter(kParamMix);
    applyCustomScale();
}

template <typename T>
void CDSP<T>::applyProcessingMode() {
    if (!options[kOptionProcessMode].changed()) return;
    resyncProcessingMode();
}

namespace frame_detail {
template <typename Engine>
void setProcessingModeBits(Engine& engine, int32_t mode) {
    // Mode 0 clears both bits, 1 sets only the large frame, 2 sets both; any other mode keeps the
    // bits but still marks a reconfigure.
    constexpr uint64_t sizeBits = kShifterLargeFrame | kShifterDenseHop;
    switch (mode) {
    case 0:
        engine.flags &= ~sizeBits;
        break;
    case 1:
        engine.flags = (engine.flags & ~uint64_t{kShifterDenseHop}) | kShifterLargeFrame;
        break;
    case 2:
        engine.flags |= sizeBits;
        break;
    default:
        break;
    }
    engine.flags |= kShifterReconfigure;
    // Sizes are derived only once the engine has a sample rate.
    if (engine.sampleRate != 0) engine.setupSizes();
}
} // namespace frame_detail

template <typename T>
void CDSP<T>::resyncProcessingMode() {
    options[kOptionProcessMode].take();
    // NaN and values below -1 give -1, which leaves the bits as they are.
    const int32_t mode = truncToRange(options[kOptionProcessMode].applied, -1, 3);
    const double type = options[kOptionEffectType].applied;
    if (type == 0.0)
        frame_detail::setProcessingModeBits(pitchShifter, mode);
    else if (type == 1.0)
        frame_detail::setProcessingModeBits(harmonizer, mode);
}

// "Harmony Scale": direction, then kind, each followed by a rebuild of the map; a value
// outside the list changes nothing.
template <typename T>
void CDSP<T>::applyHarmonyScale() {
    harmonizer.selectHarmonyScale(params[kParamHarmonyScale]);
}

template <typename T>
void CDSP<T>::applyCustomScale() {
    // Only the harmonizer uses the custom scale.
    if (options[kOptionEffectType].applied != 1.0) return;
    int32_t shifts[12];
    // For example, index 19 gives +7 semitones and index 0 gives -12.
    for (int32_t k = 0; k < 12; ++k) shifts[k] = customShiftFor(params[kParamCustomTonic + k]);
    harmonizer.setCustomScaleShifts(shifts);
}

template <typename T>
void CDSP<T>::applyGateMode() {
    OptionSlot& slot = options[kOptionGateType];
    if (!slot.changed()) return;
    // Kept pending without a rate, as the effect type is, so the gate mode is not lost.
    if (!(rates[kRateHost].rate > 0)) return;
    // The applied value is set by hand here, since take is not used.
    slot.applied = slot.pending;
    gate.applyGateType(slot.pending, static_cast<T>(rates[kRateHost].rate));
}

} // namespace Mirelo
