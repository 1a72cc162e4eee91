#pragma once
// Where the product's controls sit on the 520 × 310 panel, in points at 100 % zoom. The
// editor places its controls here and the artwork generator draws their labels around them,
// so both read this one table.
#include <cstdint>

namespace Mirelo {
namespace Layout {

struct Box {
    int32_t x, y, width, height;
};

inline constexpr int32_t kPanelWidth = 520;
inline constexpr int32_t kPanelHeight = 310;

// Controls whose size comes from their bitmap carry it here too, so the artwork and the
// layout agree (the generator draws the bitmaps at exactly these sizes).
inline constexpr Box kBypassButton{183, 42, 40, 16}; // one state; the bitmap stacks two
inline constexpr Box kType{283, 40, 80, 20};
inline constexpr Box kInputSource{407, 40, 80, 20};
inline constexpr Box kControlStart{34, 92, 50, 20};
inline constexpr Box kControlEnd{34, 145, 50, 20};
inline constexpr Box kControlKnob{121, 94, 46, 46};
inline constexpr Box kControlField{119, 145, 50, 20};
inline constexpr Box kHarmonyKey{199, 94, 110, 20};
inline constexpr Box kHarmonyScale{199, 145, 110, 20};
inline constexpr Box kAttackKnob{342, 94, 46, 46};
inline constexpr Box kAttackField{340, 145, 50, 20};
inline constexpr Box kMixKnob{431, 94, 46, 46};
inline constexpr Box kMixField{429, 145, 50, 20};
inline constexpr Box kProcessMode{101, 182, 72, 20};
inline constexpr Box kTrackMode{242, 182, 72, 20};
inline constexpr Box kGateSlider{379, 184, 62, 16};
inline constexpr Box kGateField{446, 182, 40, 20};

inline constexpr int32_t kKnobHandleSize = 8;
inline constexpr int32_t kSliderHandleWidth = 10;

// The twelve custom-note menus: four columns, three rows, filled column by column.
inline constexpr int32_t kCustomNoteColumns[4] = {86, 206, 326, 446};
inline constexpr int32_t kCustomNoteRows[3] = {219, 246, 273};
inline constexpr int32_t kCustomNoteWidth = 40;
inline constexpr int32_t kCustomNoteHeight = 20;
inline constexpr Box customNote(int32_t index) { // 0..11, parameter 20 + index
    return Box{kCustomNoteColumns[index / 3], kCustomNoteRows[index % 3], kCustomNoteWidth,
               kCustomNoteHeight};
}
inline constexpr const char* kCustomNoteLabels[12] = {
    "Tonic", "b2nd", "2nd", "b3rd", "3rd", "4th", "b5th", "5th", "b6th", "6th", "b7th", "7th"};

// The about box's text lines start here.
inline constexpr int32_t kAboutTextTop = 70;

} // namespace Layout
} // namespace Mirelo
