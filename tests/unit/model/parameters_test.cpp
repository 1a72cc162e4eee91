/*
 * Checks the shared parameter table and its free conversion functions against fixed expectations.
 * Normalized host values map to plain values, out-of-range and NaN inputs clamp to an end of the
 * range, and N/A records always come back as their default. List entries survive a normalized
 * round trip, option lists and factory preset rows match hand-written data, and sanitizePlain
 * clamps plain values. The tests only read the table, so they need no particular order.
 */
#include "model/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Mirelo;

const ParamSpec* paramSpecsSeenFromAnotherUnit(); // parameters_other_unit.cpp

namespace {

struct ConversionCase {
    int32_t index;
    double normalized;
    double plain;
};

TEST(ParameterModel, NormalizedToPlain) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Bypass at exactly 0.5 gives 0 and just above gives 1, so the midpoint of a two-entry list
    // goes low. 25/52 on kParamControlStart gives 25, so its 53 entries sit at k/52. NaN ends at 0
    // for both records tried.
    const ConversionCase cases[] = {
        {kParamInputSource, 0.0, 0},
        {kParamInputSource, 1.0, 3},
        {kParamControlStart, 25.0 / 52.0, 25},
        {kParamControlEnd, 1.0, 52},
        {kParamBypass, 0.5, 0},
        {kParamBypass, 0.5000001, 1},
        {kParamGateThreshold, 0.37, 37},
        {kParamMix, 1.0, 100},
        {kParamInputLevel, 0.9, 0},  // N/A: stays 0 dB
        {kParamOutputLevel, 0.0, 0}, // N/A
        {kParamSrc, 1.0, 0},
        {kParamGateType, 0.0, 2},
        {kParamNoiseGate, 0.0, 1},
        {kParamEffectOn, 0.0, 1},
        {kParamCustomDefault, 1.0, 8},
        {kParamReserve01, 1.0, 0},
        {kParamReserve10, 0.7, 0},
        {kParamZoom, 0.5, 2},
        {kParamLanguage, 1.0, 1},
        // Values a host should never send end up at the nearest end of the range.
        {kParamHarmonyKey, 7.5, 11},
        {kParamHarmonyKey, -3.0, 0},
        {kParamHarmonyKey, nan, 0},
        {kParamGateThreshold, nan, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizedToPlain(c.index, c.normalized), c.plain)
            << "index " << c.index << " value " << c.normalized;
}

TEST(ParameterModel, EveryListEntryRoundTrips) {
    for (int32_t i = 1; i < kParamCount; ++i) {
        const ParamSpec& s = kParamSpecs[i];
        // Index 0 is skipped by the loop bounds. N/A records map every value to their default, and
        // continuous records have no entries, so only stepped, applicable records are
        // round-tripped.
        if (s.notApplicable || s.kind == kParamKindContinuous) continue;
        // Entries run from 0 to stepCount inclusive, which is stepCount + 1 values.
        for (int32_t k = 0; k <= s.stepCount; ++k) {
            const double v = plainToNormalized(s, k);
            EXPECT_EQ(normalizedToPlain(s, v), k) << "index " << i << " entry " << k;
        }
    }
}

TEST(ParameterModel, RecordsAreConsistent) {
    // Unlike the round-trip test, this loop includes index 0.
    for (int32_t i = 0; i < kParamCount; ++i) {
        const ParamSpec& s = kParamSpecs[i];
        EXPECT_LT(s.minValue, s.maxValue) << i;
        EXPECT_GE(s.defaultValue, s.minValue) << i;
        EXPECT_LE(s.defaultValue, s.maxValue) << i;
        EXPECT_DOUBLE_EQ(s.range, s.maxValue - s.minValue) << i;
        EXPECT_DOUBLE_EQ(s.range * s.inverseRange, 1.0) << i;
        if (s.kind == kParamKindList) {
            // A list has one step per unit of range: a range of 0..3 has stepCount 3 and four
            // entries.
            EXPECT_EQ(s.stepCount, s.maxValue - s.minValue) << i;
        }
        // Every N/A record converts any value back to exactly its default.
        if (s.notApplicable) {
            for (double v : {0.0, 0.25, 0.5, 1.0})
                EXPECT_EQ(normalizedToPlain(s, v), s.defaultValue);
        }
        // Option-routed records need a slot in [0, kOptionSpare). kParamSrc is the exception and
        // must hold -1, checked after the loop.
        if (s.route == kRouteOption && i != kParamSrc) {
            EXPECT_GE(s.optionSlot, 0) << i;
            EXPECT_LT(s.optionSlot, kOptionSpare) << i;
        }
        const bool na = std::strstr(s.name, " (N/A)") != nullptr;
        // Only records up to kParamCustomDefault must carry the " (N/A)" suffix exactly when
        // notApplicable is set; later records are not held to this.
        if (i <= kParamCustomDefault) {
            EXPECT_EQ(na, s.notApplicable) << s.name;
        }
        // Setting parameters from kFirstSettingParam onward have empty names.
        if (i >= kFirstSettingParam) {
            EXPECT_STREQ(s.name, "") << i;
        }
    }
    EXPECT_EQ(kParamSpecs[kParamSrc].optionSlot, -1);
    // The suffix helper must build exactly the name stored for kParamCustomDefault.
    EXPECT_EQ(addNotApplicableSuffix("Custom Default"), kParamSpecs[kParamCustomDefault].name);
    EXPECT_EQ(kParamIdPreset, 0x70727374u);
    EXPECT_EQ(kParamIdReset, 0x72657374u);
}

TEST(ParameterModel, OptionListsNameEveryStep) {
    for (int32_t i = 0; i < kParamCount; ++i) {
        const OptionList list = optionListOf(i);
        // A null items pointer means the record has no option list, so there is nothing to count.
        if (!list.items) continue;
        // Each step needs a name, so a list with stepCount 52 has 53 names.
        EXPECT_EQ(list.count, kParamSpecs[i].stepCount + 1) << i;
    }
    // Records with a list, and those without.
    for (int32_t i : {2, 3, 6, 10, 11, 12, 13, 15, 16, 17, 20, 31, 32, 43, 45, 46, 47})
        EXPECT_NE(optionListOf(i).items, nullptr) << i;
    for (int32_t i : {1, 4, 5, 7, 8, 9, 14, 18, 19, 33, 44, 48, 49})
        EXPECT_EQ(optionListOf(i).items, nullptr) << i;
    // Near the middle a pitch name is the index minus 26 (2 gives -24, 25 gives -1, 50 gives +24),
    // but the last entry, 52, is "+48".
    EXPECT_STREQ(kPitchStepNames[2], "-24");
    EXPECT_STREQ(kPitchStepNames[25], "-1");
    EXPECT_STREQ(kPitchStepNames[26], "0");
    EXPECT_STREQ(kPitchStepNames[50], "+24");
    EXPECT_STREQ(kPitchStepNames[52], "+48");
    // Custom note names are offset by 12: entry 12 is "0" and entry 24 is "+12".
    EXPECT_STREQ(kCustomNoteNames[12], "0");
    EXPECT_STREQ(kCustomNoteNames[24], "+12");
    EXPECT_STREQ(optionListOf(kParamInputSource).items[2], "Avg L+R");
    EXPECT_STREQ(optionListOf(kParamControlEnd).items[13], "-13");
}

// Factory preset rows 1..7, parameters 1..32 (numbered in the first line), written out by hand
// from the preset definitions.
// clang-format off
constexpr double kPresetRows[7][32] = {
    // 1, 2, 3, 4, 5, 6, 7,  8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,  19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32
    {0, 0, 0, 0, 0, 2, 1, 50, 1,  0,  0, 25, 13,  0,  0,  0,  0, 50, 100,  8,  8,  8,  9,  9,  9,  8,  8,  9,  9,  9,  8,  8}, // "Half Down"
    {0, 0, 0, 0, 0, 2, 1, 50, 1,  0,  0, 26, 38,  0,  0,  0,  0, 50, 100,  8,  8,  8,  9,  9,  9,  8,  8,  9,  9,  9,  8,  8}, // "Bend Up 1oct"
    {0, 0, 0, 0, 0, 2, 1, 50, 1,  0,  0,  0, 52, 50,  0,  0,  0, 50, 100,  8,  8,  8,  9,  9,  9,  8,  8,  9,  9,  9,  8,  8}, // "Up & Down 4oct"
    {0, 0, 0, 0, 0, 2, 1, 50, 1,  1,  0, 26, 38,  0,  0,  0,  0, 50, 100,  8,  8,  8,  9,  9,  9,  8,  8,  9,  9,  9,  8,  8}, // "Harmony -3rd"
    {0, 0, 0, 0, 0, 2, 1, 50, 1,  1,  0, 26, 38,  0,  0,  5,  0, 50,  50, 15, 15, 15, 16, 15, 15, 15, 15, 16, 16, 16, 15, 15}, // "Harmony +3rd Mix"
    {0, 0, 0, 0, 0, 2, 1, 50, 1,  1,  0, 26, 38,  0,  0, 10,  0, 50, 100,  8,  8,  8,  9,  8,  8,  8,  9,  9,  9,  9,  8,  8}, // "Arabic Scale -3rd"
    {0, 0, 0, 0, 0, 2, 1, 50, 1,  1,  0, 14, 38, 50,  0, 10,  0, 50, 100, 12, 11, 10,  9,  8,  7,  6, 17, 16, 15, 14, 13, 12}, // "Flat Pitch"
};
// clang-format on

TEST(ParameterModel, FactoryPresets) {
    // Columns are parameter indices, so the 33 columns are index 0 plus parameters 1..32. Row 0
    // must be zero in every column.
    for (int32_t c = 0; c < kFactoryPresetColumns; ++c) EXPECT_EQ(kFactoryPresetValues[0][c], 0);
    ASSERT_EQ(kFactoryPresetCount, 8);
    ASSERT_EQ(kFactoryPresetColumns, 33);
    for (int32_t row = 1; row < kFactoryPresetCount; ++row) {
        // The hand table drops row 0 and column 0, so kPresetRows[row-1][c-1] pairs with
        // kFactoryPresetValues[row][c].
        for (int32_t c = 1; c <= kParamCustomDefault; ++c) {
            const double expected = kPresetRows[row - 1][c - 1];
            EXPECT_EQ(kFactoryPresetValues[row][c], expected)
                << kFactoryPresetNames[row] << ", parameter " << c;
            // What a preset load applies: N/A records keep their default.
            EXPECT_EQ(presetValue(row, c),
                      kParamSpecs[c].notApplicable ? kParamSpecs[c].defaultValue : expected)
                << kFactoryPresetNames[row] << ", parameter " << c;
        }
    }
    EXPECT_EQ(presetValue(7, kParamCustomDefault), 8); // N/A: the default, not the row's 12
    // The order in which a preset applies its parameters never includes kParamInputLevel and stays
    // within the preset columns.
    for (int32_t i : kPresetParamOrder) {
        EXPECT_NE(i, kParamInputLevel);
        EXPECT_LE(i, kParamCustomDefault);
    }
    // Names are indexed by factory row, so index 3 matches the third line of kPresetRows.
    EXPECT_STREQ(kFactoryPresetNames[3], "Up & Down 4oct");
}

TEST(ParameterModel, SanitizeKeepsValuesInRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Out-of-range values clamp to the nearest end: 40 gives 11 and -1 gives 0, and NaN also goes
    // to 0. Infinity clamps Mix to 100, while an in-range 37.5 is kept unchanged.
    EXPECT_EQ(sanitizePlain(kParamSpecs[kParamHarmonyKey], 40), 11);
    EXPECT_EQ(sanitizePlain(kParamSpecs[kParamHarmonyKey], -1), 0);
    EXPECT_EQ(sanitizePlain(kParamSpecs[kParamHarmonyKey], nan), 0);
    EXPECT_EQ(sanitizePlain(kParamSpecs[kParamMix], inf), 100);
    EXPECT_EQ(sanitizePlain(kParamSpecs[kParamMix], 37.5), 37.5);
    // A list value one past its last entry clamps down to that entry.
    EXPECT_EQ(sanitizePlain(kParamSpecs[kParamGateType], 3), 2);
    // Sanitizing 0 on kParamEffectOn gives 1, the same result as converting normalized 0.0 for it.
    EXPECT_EQ(sanitizePlain(kParamSpecs[kParamEffectOn], 0), 1);
}

TEST(ParameterModel, OneTableForAllUnits) {
    // Equal addresses mean both translation units refer to one table object rather than a copy
    // each.
    EXPECT_EQ(paramSpecsSeenFromAnotherUnit(), &kParamSpecs[0]);
}

} // namespace
