/*
 * Converts host values (0..1) to plain values and back for the records in kParamSpecs, makes
 * loaded values valid, and reads factory preset values. For N/A records, normalizedToPlain
 * replaces the clamped value with the default's normalized position, so every kind still lands on
 * the default.
 */
#include "model/parameters.h"

#include <cmath>

namespace Mirelo {

// These asserts tie the tables to the counts the header declares, so a resized table fails to
// build.
static_assert(sizeof(kParamSpecs) / sizeof(kParamSpecs[0]) == kParamCount);
static_assert(kStateBytes == 400);
static_assert(sizeof(kPitchStepNames) / sizeof(kPitchStepNames[0]) == 53);
static_assert(sizeof(kCustomNoteNames) / sizeof(kCustomNoteNames[0]) == 25);

double clampUnit(double v) {
    if (!(v > 0.0)) return 0.0; // also NaN
    return v < 1.0 ? v : 1.0;
}

double normalizedToPlain(const ParamSpec& spec, double v) {
    if (spec.kind == kParamKindProgram) return v;
    v = clampUnit(v);
    if (spec.notApplicable) v = (spec.defaultValue - spec.minValue) * spec.inverseRange;
    switch (spec.kind) {
    case kParamKindOnOff:
        return v > 0.5 ? 1.0 : 0.0;
    case kParamKindList:
        // Without this return, ceil(0) - 1 would give -1, outside the list.
        if (v == 0.0) return 0.0;
        // Harmony Key has 11 steps: v = 0.5 gives ceil(6) - 1 = 5, v = 1 gives 11, and any v just
        // above 0 gives 0.
        return std::ceil(v * static_cast<double>(spec.stepCount + 1)) - 1.0;
    case kParamKindContinuous:
    default:
        // Input has min -25 and range 50, so v = 0.5 gives 0 dB.
        return std::fma(v, spec.range, spec.minValue);
    }
}

double normalizedToPlain(int32_t index, double v) {
    if (!isParamIndex(index)) return 0.0;
    return normalizedToPlain(kParamSpecs[index], v);
}

double plainToNormalized(const ParamSpec& spec, double plain) {
    switch (spec.kind) {
    case kParamKindProgram:
        return plain / (kPresetValueScale - 1.0); // program k of the 24-entry list is k / 23
    case kParamKindOnOff:
        return plain;
    case kParamKindList:
        return spec.stepCount > 0 ? plain / spec.stepCount : 0.0;
    case kParamKindContinuous:
    default:
        return (plain - spec.minValue) * spec.inverseRange;
    }
}

double sanitizePlain(const ParamSpec& spec, double plain) {
    if (spec.notApplicable || std::isnan(plain)) return spec.defaultValue;
    if (plain < spec.minValue) return spec.minValue;
    if (plain > spec.maxValue) return spec.maxValue;
    // Switches and lists take whole steps only: a fraction would read as "on" in the processor
    // (anything but 0) and as "off" in the controller.
    if (spec.kind == kParamKindOnOff || spec.kind == kParamKindList) return std::round(plain);
    return plain;
}

double presetValue(int32_t row, int32_t index) {
    // Column 0 is unused, so only parameters 1..32 have preset values.
    if (row < 0 || row >= kFactoryPresetCount || index < 1 || index >= kFactoryPresetColumns)
        return 0.0;
    const ParamSpec& spec = kParamSpecs[index];
    return spec.notApplicable ? spec.defaultValue : kFactoryPresetValues[row][index];
}

std::string addNotApplicableSuffix(const std::string& title) {
    return title + " (N/A)";
}

} // namespace Mirelo
