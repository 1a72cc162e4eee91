#pragma once
// The one description of every parameter: records, option lists, texts and factory presets.
// Pure data and arithmetic, usable without the VST 3 SDK: the processor, the processing
// frame, the controller and the editor all read these same constant tables.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Mirelo {

// How a normalized host value (0..1) becomes a plain value.
enum ParamKind : int32_t {
    kParamKindProgram = 0,    // factory-preset selection (record 0 only)
    kParamKindOnOff = 1,      // 1 when v > 0.5, else 0
    kParamKindList = 2,       // list index
    kParamKindContinuous = 3, // min + v * range
};

// How the processing frame takes a value.
enum ParamRoute : int32_t {
    kRouteEngine = 0, // engine or DSP parameter, applied at once (or at the next option pass)
    kRouteLevel = 1,  // ramped level (records 4, 5, 7)
    kRouteOption = 2, // switched behind a fade through an option slot
};

// Slots of the processing frame's option table.
enum OptionSlotIndex : int32_t {
    kOptionBypass = 0,
    kOptionInputSource = 1,
    kOptionGateType = 2,
    kOptionEffectOn = 3,
    kOptionEffectType = 4,
    kOptionProcessMode = 5,
    kOptionSrcPhase = 6,
    kOptionSpare = 7, // no record uses it
    kOptionSlotCount = 8,
};

// Position of a record in kParamSpecs and in the processor's value array; for 1..49 also
// the VST parameter ID.
enum ParamIndex : int32_t {
    kParamFactoryPreset = 0,
    kParamBypass = 1,
    kParamInputSource = 2,
    kParamSrc = 3,
    kParamInputLevel = 4,
    kParamOutputLevel = 5,
    kParamGateType = 6,
    kParamNoiseGate = 7,
    kParamGateThreshold = 8,
    kParamEffectOn = 9,
    kParamType = 10,
    kParamProcessMode = 11,
    kParamControlStart = 12,
    kParamControlEnd = 13,
    kParamControl = 14,
    kParamHarmonyKey = 15,
    kParamHarmonyScale = 16,
    kParamTrackMode = 17,
    kParamAttackSens = 18,
    kParamMix = 19,
    kParamCustomTonic = 20,
    kParamCustomFlat2nd = 21,
    kParamCustom2nd = 22,
    kParamCustomFlat3rd = 23,
    kParamCustom3rd = 24,
    kParamCustom4th = 25,
    kParamCustomFlat5th = 26,
    kParamCustom5th = 27,
    kParamCustomFlat6th = 28,
    kParamCustom6th = 29,
    kParamCustomFlat7th = 30,
    kParamCustom7th = 31,
    kParamCustomDefault = 32,
    kParamReserve01 = 33,
    kParamReserve02 = 34,
    kParamReserve03 = 35,
    kParamReserve04 = 36,
    kParamReserve05 = 37,
    kParamReserve06 = 38,
    kParamReserve07 = 39,
    kParamReserve08 = 40,
    kParamReserve09 = 41,
    kParamReserve10 = 42,
    kParamLanguage = 43,
    kParamShowTooltips = 44,
    kParamZoom = 45,
    kParamKnobMode = 46,
    kParamSrcPhase = 47,
    kParamLatencyNotification = 48,
    kParamCyclicClear = 49,

    kParamCount = 50,
    kFirstSettingParam = kParamLanguage, // 43..49: the settings-menu parameters
    kLastEffectParam = kParamReserve10,  // 0..42: the effect's own parameters
};

// Four-character IDs, first character in the most significant byte.
inline constexpr uint32_t kParamIdPreset = 0x70727374u; // 'prst': program change, index 0
inline constexpr uint32_t kParamIdReset = 0x72657374u;  // 'rest': the "Reset" action, no record

struct ParamSpec {
    const char* name;   // UTF-8; empty for the settings records 43..49
    int32_t kind;       // ParamKind
    int32_t route;      // ParamRoute
    int64_t optionSlot; // option slot for kRouteOption, level channel for records 4 and 5
    double maxValue;
    double minValue;
    double defaultValue;
    const char* units;
    int32_t stepCount;
    bool notApplicable; // fixed at defaultValue
    double range;
    double inverseRange;
};

namespace detail {
constexpr ParamSpec makeSpec(const char* name, ParamKind kind, ParamRoute route, int64_t slot,
                             double minValue, double maxValue, double defaultValue,
                             const char* units, int32_t steps, bool notApplicable) {
    return ParamSpec{name,
                     kind,
                     route,
                     slot,
                     maxValue,
                     minValue,
                     defaultValue,
                     units,
                     steps,
                     notApplicable,
                     maxValue - minValue,
                     1.0 / (maxValue - minValue)};
}
constexpr ParamSpec reserve(const char* name) {
    return makeSpec(name, kParamKindContinuous, kRouteEngine, 0, 0, 1, 0, "", 1, true);
}
} // namespace detail

// clang-format off
inline constexpr ParamSpec kParamSpecs[kParamCount] = {
    //               name                    kind                  route         slot                min  max  def  units steps N/A
    detail::makeSpec("Factory Preset",       kParamKindProgram,    kRouteEngine, -1,                 0,   1,   0,   "",   1,    false),
    detail::makeSpec("Bypass",               kParamKindOnOff,      kRouteOption, kOptionBypass,      0,   1,   0,   "",   1,    false),
    detail::makeSpec("Input Source",         kParamKindList,       kRouteOption, kOptionInputSource, 0,   3,   0,   "",   3,    false),
    detail::makeSpec("SRC (N/A)",            kParamKindList,       kRouteOption, -1,                 0,   3,   0,   "",   3,    true),
    detail::makeSpec("Input (N/A)",          kParamKindContinuous, kRouteLevel,  0,                  -25, 25,  0,   "dB", 50,   true),
    detail::makeSpec("Output (N/A)",         kParamKindContinuous, kRouteLevel,  1,                  -25, 25,  0,   "dB", 50,   true),
    detail::makeSpec("Gate Type (N/A)",      kParamKindList,       kRouteOption, kOptionGateType,    0,   3,   2,   "",   3,    true),
    detail::makeSpec("Noise Gate (N/A)",     kParamKindContinuous, kRouteLevel,  0,                  0,   1,   1,   "",   1,    true),
    detail::makeSpec("Gate Threshold",       kParamKindContinuous, kRouteEngine, 0,                  0,   100, 50,  "",   100,  false),
    detail::makeSpec("Effect ON (N/A)",      kParamKindOnOff,      kRouteOption, kOptionEffectOn,    0,   1,   1,   "",   1,    true),
    detail::makeSpec("Type",                 kParamKindList,       kRouteOption, kOptionEffectType,  0,   1,   0,   "",   1,    false),
    detail::makeSpec("Process Mode",         kParamKindList,       kRouteOption, kOptionProcessMode, 0,   2,   0,   "",   2,    false),
    detail::makeSpec("Control Start",        kParamKindList,       kRouteEngine, 0,                  0,   52,  25,  "",   52,   false),
    detail::makeSpec("Control End",          kParamKindList,       kRouteEngine, 0,                  0,   52,  13,  "",   52,   false),
    detail::makeSpec("Control",              kParamKindContinuous, kRouteEngine, 0,                  0,   100, 0,   "",   100,  false),
    detail::makeSpec("Harmony Key",          kParamKindList,       kRouteEngine, 0,                  0,   11,  0,   "",   11,   false),
    detail::makeSpec("Harmony Scale",        kParamKindList,       kRouteEngine, 0,                  0,   10,  0,   "",   10,   false),
    detail::makeSpec("Track Mode",           kParamKindList,       kRouteEngine, 0,                  0,   2,   0,   "",   2,    false),
    detail::makeSpec("Attack Sens",          kParamKindContinuous, kRouteEngine, 0,                  0,   100, 50,  "",   100,  false),
    detail::makeSpec("Mix",                  kParamKindContinuous, kRouteEngine, 0,                  0,   100, 100, "",   100,  false),
    detail::makeSpec("Custom Tonic",         kParamKindList,       kRouteEngine, 0,                  0,   24,  8,   "",   24,   false),
    detail::makeSpec("Custom b2nd",          kParamKindList,       kRouteEngine, 0,                  0,   24,  8,   "",   24,   false),
    detail::makeSpec("Custom 2nd",           kParamKindList,       kRouteEngine, 0,                  0,   24,  8,   "",   24,   false),
    detail::makeSpec("Custom b3rd",          kParamKindList,       kRouteEngine, 0,                  0,   24,  9,   "",   24,   false),
    detail::makeSpec("Custom 3rd",           kParamKindList,       kRouteEngine, 0,                  0,   24,  9,   "",   24,   false),
    detail::makeSpec("Custom 4th",           kParamKindList,       kRouteEngine, 0,                  0,   24,  9,   "",   24,   false),
    detail::makeSpec("Custom b5th",          kParamKindList,       kRouteEngine, 0,                  0,   24,  8,   "",   24,   false),
    detail::makeSpec("Custom 5th",           kParamKindList,       kRouteEngine, 0,                  0,   24,  8,   "",   24,   false),
    detail::makeSpec("Custom b6th",          kParamKindList,       kRouteEngine, 0,                  0,   24,  9,   "",   24,   false),
    detail::makeSpec("Custom 6th",           kParamKindList,       kRouteEngine, 0,                  0,   24,  9,   "",   24,   false),
    detail::makeSpec("Custom b7th",          kParamKindList,       kRouteEngine, 0,                  0,   24,  9,   "",   24,   false),
    detail::makeSpec("Custom 7th",           kParamKindList,       kRouteEngine, 0,                  0,   24,  8,   "",   24,   false),
    detail::makeSpec("Custom Default (N/A)", kParamKindList,       kRouteEngine, 0,                  0,   24,  8,   "",   24,   true),
    detail::reserve("Reserve01"),
    detail::reserve("Reserve02"),
    detail::reserve("Reserve03"),
    detail::reserve("Reserve04"),
    detail::reserve("Reserve05"),
    detail::reserve("Reserve06"),
    detail::reserve("Reserve07"),
    detail::reserve("Reserve08"),
    detail::reserve("Reserve09"),
    detail::reserve("Reserve10"),
    // Settings: titles come from kSettingTitles. The language default is replaced by the
    // system locale when a processor starts.
    detail::makeSpec("",                     kParamKindOnOff,      kRouteEngine, -1,                 0,   1,   0,   "",   1,    false),
    detail::makeSpec("",                     kParamKindOnOff,      kRouteEngine, 0,                  0,   1,   1,   "",   1,    false),
    detail::makeSpec("",                     kParamKindList,       kRouteEngine, 0,                  0,   4,   0,   "",   4,    false),
    detail::makeSpec("",                     kParamKindList,       kRouteEngine, 0,                  0,   1,   0,   "",   1,    false),
    detail::makeSpec("",                     kParamKindOnOff,      kRouteOption, kOptionSrcPhase,    0,   1,   0,   "",   1,    false),
    detail::makeSpec("",                     kParamKindOnOff,      kRouteEngine, -1,                 0,   1,   0,   "",   1,    false),
    detail::makeSpec("",                     kParamKindOnOff,      kRouteEngine, 0,                  0,   1,   0,   "",   1,    false),
};
// clang-format on

// ---- Option lists: entry i names plain value i. ----

struct OptionList {
    const char* const* items; // null for "no list"
    int32_t count;
};

inline constexpr const char* kInputSourceNames[] = {"Left", "Right", "Avg L+R", "Sum L+R"};
inline constexpr const char* kSrcRateNames[] = {"Off", "22.05/24kHz", "44.1/48kHz", "88.2/96kHz"};
inline constexpr const char* kGateTypeNames[] = {"Off", "Ph Keep", "Xover", "Attenuate"};
inline constexpr const char* kEffectTypeNames[] = {"Vizav Eruzov", "Harmonizer"};
inline constexpr const char* kProcessModeNames[] = {"Responsive", "Stable", "Maximum"};
inline constexpr const char* kPitchStepNames[] = {
    "-48", "-36", "-24", "-23", "-22", "-21", "-20", "-19", "-18", "-17", "-16",
    "-15", "-14", "-13", "-12", "-11", "-10", "-9",  "-8",  "-7",  "-6",  "-5",
    "-4",  "-3",  "-2",  "-1",  "0",   "+1",  "+2",  "+3",  "+4",  "+5",  "+6",
    "+7",  "+8",  "+9",  "+10", "+11", "+12", "+13", "+14", "+15", "+16", "+17",
    "+18", "+19", "+20", "+21", "+22", "+23", "+24", "+36", "+48"};
inline constexpr const char* kHarmonyKeyNames[] = {
    "A (Rel. Major: C)",  "A# (Rel. Major: C#)", "B (Rel. Major: D)",   "C (Rel. Major: D#)",
    "C# (Rel. Major: E)", "D (Rel. Major: F)",   "D# (Rel. Major: F#)", "E (Rel. Major: G)",
    "F (Rel. Major: G#)", "F# (Rel. Major: A)",  "G (Rel. Major: A#)",  "G# (Rel. Major: B)"};
inline constexpr const char* kHarmonyScaleNames[] = {
    "Natural Minor -3rd", "Harm. Minor -3rd",   "Melodic Minor -3rd", "Minor Triad -",
    "Rel. Major Triad -", "Natural Minor +3rd", "Harm. Minor +3rd",   "Melodic Minor +3rd",
    "Minor Triad +",      "Rel. Major Triad +", "Custom Scale"};
inline constexpr const char* kTrackModeNames[] = {"Linear", "Curve", "Stepped"};
inline constexpr const char* kCustomNoteNames[] = {
    "-12", "-11", "-10", "-9", "-8", "-7", "-6", "-5", "-4", "-3",  "-2",  "-1", "0",
    "+1",  "+2",  "+3",  "+4", "+5", "+6", "+7", "+8", "+9", "+10", "+11", "+12"};
inline constexpr const char* kLanguageNames[] = {"English", "Japanese"};
inline constexpr const char* kZoomNames[] = {"100%", "125%", "150%", "175%", "200%"};
inline constexpr const char* kKnobModeNames[] = {"Linear", "Circular"};
inline constexpr const char* kSrcPhaseNames[] = {"Minimum Phase", "Linear Phase"};

inline constexpr int32_t kFactoryPresetCount = 8; // row 0 plus seven presets
inline constexpr const char* kFactoryPresetNames[kFactoryPresetCount] = {
    "No Preset",    "Half Down",        "Bend Up 1oct",      "Up & Down 4oct",
    "Harmony -3rd", "Harmony +3rd Mix", "Arabic Scale -3rd", "Flat Pitch"};

template <std::size_t N>
constexpr OptionList optionList(const char* const (&items)[N]) {
    return OptionList{items, static_cast<int32_t>(N)};
}
inline constexpr OptionList kNoOptionList{nullptr, 0};

// Lists of records 2..32, indexed by (record - kFirstOptionListParam).
inline constexpr int32_t kFirstOptionListParam = kParamInputSource;
inline constexpr OptionList kParamOptionLists[31] = {
    optionList(kInputSourceNames),  // 2
    optionList(kSrcRateNames),      // 3
    kNoOptionList,                  // 4
    kNoOptionList,                  // 5
    optionList(kGateTypeNames),     // 6
    kNoOptionList,                  // 7
    kNoOptionList,                  // 8
    kNoOptionList,                  // 9
    optionList(kEffectTypeNames),   // 10
    optionList(kProcessModeNames),  // 11
    optionList(kPitchStepNames),    // 12
    optionList(kPitchStepNames),    // 13
    kNoOptionList,                  // 14
    optionList(kHarmonyKeyNames),   // 15
    optionList(kHarmonyScaleNames), // 16
    optionList(kTrackModeNames),    // 17
    kNoOptionList,                  // 18
    kNoOptionList,                  // 19
    optionList(kCustomNoteNames),   // 20
    optionList(kCustomNoteNames),   // 21
    optionList(kCustomNoteNames),   // 22
    optionList(kCustomNoteNames),   // 23
    optionList(kCustomNoteNames),   // 24
    optionList(kCustomNoteNames),   // 25
    optionList(kCustomNoteNames),   // 26
    optionList(kCustomNoteNames),   // 27
    optionList(kCustomNoteNames),   // 28
    optionList(kCustomNoteNames),   // 29
    optionList(kCustomNoteNames),   // 30
    optionList(kCustomNoteNames),   // 31
    optionList(kCustomNoteNames),   // 32
};

// Whether id is one of the settings-menu parameters 43..49.
constexpr bool isSettingParam(int64_t id) {
    return id >= kFirstSettingParam && id <= kParamCyclicClear;
}

// Lists of the settings 43..47, indexed by (record - kFirstSettingParam).
inline constexpr OptionList kSettingOptionLists[5] = {
    optionList(kLanguageNames), kNoOptionList, optionList(kZoomNames), optionList(kKnobModeNames),
    optionList(kSrcPhaseNames)};

// The list that names the plain values of a record, or kNoOptionList.
constexpr OptionList optionListOf(int32_t index) {
    if (index >= kFirstOptionListParam && index <= kParamCustomDefault)
        return kParamOptionLists[index - kFirstOptionListParam];
    if (index >= kFirstSettingParam && index <= kParamSrcPhase)
        return kSettingOptionLists[index - kFirstSettingParam];
    return kNoOptionList;
}

// ---- Languages: the plain values of kParamLanguage. ----

inline constexpr int32_t kLanguageEnglish = 0;
inline constexpr int32_t kLanguageJapanese = 1;

// Titles of the settings 43..49: their parameter titles, and the English titles of their
// entries in the editor's settings menu.
inline constexpr const char* kSettingTitles[7] = {"Language",
                                                  "Shows Tooltips",
                                                  "Zoom",
                                                  "Knob Mode",
                                                  "SRC Phase",
                                                  "Latency Notification",
                                                  "Cyclic Clear Caches (during no input)"};

// ---- Factory presets: column c (1..32) is the plain value of parameter c. ----

inline constexpr int32_t kFactoryPresetColumns = 33;
// clang-format off
inline constexpr double kFactoryPresetValues[kFactoryPresetCount][kFactoryPresetColumns] = {
    // column 0 unused, then parameters 1..32
    {0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0,  0,  0, 0,  0, 0,  0,   0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},
    {0, 0, 0, 0, 0, 0, 2, 1, 50, 1, 0, 0, 25, 13, 0,  0, 0,  0, 50, 100, 8,  8,  8,  9,  9,  9,  8,  8,  9,  9,  9,  8,  8},
    {0, 0, 0, 0, 0, 0, 2, 1, 50, 1, 0, 0, 26, 38, 0,  0, 0,  0, 50, 100, 8,  8,  8,  9,  9,  9,  8,  8,  9,  9,  9,  8,  8},
    {0, 0, 0, 0, 0, 0, 2, 1, 50, 1, 0, 0, 0,  52, 50, 0, 0,  0, 50, 100, 8,  8,  8,  9,  9,  9,  8,  8,  9,  9,  9,  8,  8},
    {0, 0, 0, 0, 0, 0, 2, 1, 50, 1, 1, 0, 26, 38, 0,  0, 0,  0, 50, 100, 8,  8,  8,  9,  9,  9,  8,  8,  9,  9,  9,  8,  8},
    {0, 0, 0, 0, 0, 0, 2, 1, 50, 1, 1, 0, 26, 38, 0,  0, 5,  0, 50, 50,  15, 15, 15, 16, 15, 15, 15, 15, 16, 16, 16, 15, 15},
    {0, 0, 0, 0, 0, 0, 2, 1, 50, 1, 1, 0, 26, 38, 0,  0, 10, 0, 50, 100, 8,  8,  8,  9,  8,  8,  8,  9,  9,  9,  9,  8,  8},
    {0, 0, 0, 0, 0, 0, 2, 1, 50, 1, 1, 0, 14, 38, 50, 0, 10, 0, 50, 100, 12, 11, 10, 9,  8,  7,  6,  17, 16, 15, 14, 13, 12},
};
// clang-format on

// A normalized preset value times this scale, truncated, selects the preset row.
inline constexpr double kPresetValueScale = 24.0;
// Parameters a preset sets, in the order they are applied (4 and 33..49 are never touched).
inline constexpr int32_t kPresetParamOrder[31] = {1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12,
                                                  13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                                  24, 25, 26, 27, 28, 29, 30, 31, 32};

// ---- Saved component state: 8-byte header, then parameters 1..49 as little-endian doubles. ----

inline constexpr std::size_t kStateHeaderBytes = 8;
inline constexpr int32_t kStateParamCount = 49;
inline constexpr std::size_t kStateBytes = kStateHeaderBytes + 8 * kStateParamCount; // 400

// ---- Conversions ----

// v within 0..1: the nearer end outside it, 0 for NaN.
double clampUnit(double v);

// Plain value of normalized value v for record index (1..49): N/A records give their default.
// Values outside 0..1 (and NaN) are taken as the nearest end, so a list never leaves its table.
// kParamKindProgram is not converted: v comes back unchanged.
double normalizedToPlain(int32_t index, double v);
double normalizedToPlain(const ParamSpec& spec, double v);

// Normalized form of a plain value (the inverse of the above for values within the record).
double plainToNormalized(const ParamSpec& spec, double plain);

// A loaded plain value made valid: kept within the record's minimum and maximum (NaN gives the
// default), switches and lists put on their nearest step (halves up); N/A records give their
// default. The processor and the controller both load states through it.
double sanitizePlain(const ParamSpec& spec, double plain);

// The plain value a factory preset row gives parameter index (N/A records: their default).
double presetValue(int32_t row, int32_t index);

// title + " (N/A)"
std::string addNotApplicableSuffix(const std::string& title);

// Whether index is a record (0..49).
constexpr bool isParamIndex(int64_t index) {
    return index >= 0 && index < kParamCount;
}

} // namespace Mirelo
