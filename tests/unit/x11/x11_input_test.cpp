// The X11 layer's translations that need no server: dirty areas, buttons, modifiers,
// double clicks and keys.
#include "ui/toolkit/x11/dirty_region.h"
#include "ui/toolkit/x11/key_translation.h"
#include "ui/toolkit/x11/pointer_input.h"

#include <cmath>
#include <gtest/gtest.h>
#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon.h>

namespace {

using namespace VSTGUI;
using namespace VSTGUI::X11;

// Every rectangle is added against a 100 x 100 window. Worked rounding: 1.5 and 2.2 go down to 1
// and 2, while 3.1 and 4.9 go up to 4 and 5.
TEST(DirtyRegionTest, RoundsClipsAndMerges) {
    struct Case {
        const char* what;
        std::vector<PlatformRect> added;
        std::vector<PixelRect> expected;
    } cases[] = {
        {"rounded outwards", {{1.5, 2.2, 3.1, 4.9}}, {{1, 2, 4, 5}}},
        {"clipped to the window", {{-10, -10, 500, 20}}, {{0, 0, 100, 20}}},
        {"outside or empty is dropped", {{200, 0, 300, 10}, {5, 5, 5, 9}}, {}},
        {"not a number is dropped", {{std::nan(""), 0, 10, 10}}, {{0, 0, 10, 10}}},
        {"contained is dropped", {{0, 0, 50, 50}, {10, 10, 20, 20}}, {{0, 0, 50, 50}}},
        {"containing replaces", {{10, 10, 20, 20}, {0, 0, 50, 50}}, {{0, 0, 50, 50}}},
        {"cheap union merges", {{0, 0, 10, 10}, {5, 0, 15, 10}}, {{0, 0, 15, 10}}},
        {"far apart stay apart",
         {{0, 0, 10, 10}, {80, 80, 90, 90}},
         {{0, 0, 10, 10}, {80, 80, 90, 90}}},
        {"a union that swallows another",
         {{0, 0, 10, 40}, {30, 0, 40, 40}, {0, 0, 40, 40}},
         {{0, 0, 40, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DirtyRegion region;
        // Cases run in order within one region, so each expectation also depends on what earlier
        // additions left.
        for (const auto& r : c.added) region.add(r, 100, 100);
        const auto& got = region.rectangles();
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].left, c.expected[i].left);
            EXPECT_EQ(got[i].top, c.expected[i].top);
            EXPECT_EQ(got[i].right, c.expected[i].right);
            EXPECT_EQ(got[i].bottom, c.expected[i].bottom);
        }
    }
}

TEST(PointerInputTest, ButtonsModifiersAndHeldButtons) {
    EXPECT_EQ(buttonMeaning(1).button, kPlatformLButton);
    EXPECT_EQ(buttonMeaning(2).button, kPlatformMButton);
    EXPECT_EQ(buttonMeaning(3).button, kPlatformRButton);
    EXPECT_FALSE(buttonMeaning(8).known()) << "back and forward buttons are not ours";
    // Shift, Control and Mod1 map to Shift, Control and Alt; the Lock and Mod2 bits are dropped.
    EXPECT_EQ(modifiersFromState(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                 XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2),
              kPlatformShift | kPlatformControl | kPlatformAlt);
    // Held-button bits and modifier bits come out together in one word.
    EXPECT_EQ(buttonsFromState(XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_3 | XCB_MOD_MASK_SHIFT),
              kPlatformLButton | kPlatformRButton | kPlatformShift);
}

// The detector keeps state across presses, so each entry is judged against the ones before it.
TEST(PointerInputTest, DoubleClickNeedsSameButtonTimeAndPlace) {
    struct Press {
        uint32_t button, time;
        int x, y;
        bool isDouble;
    };
    const std::vector<Press> presses = {
        {kPlatformLButton, 1000, 10, 10, false},
        {kPlatformLButton, 1250, 15, 5, true},
        {kPlatformLButton, 1300, 15, 5, false}, // a third press starts anew
        {kPlatformLButton, 1551, 15, 5, false}, // 251 ms: too slow
        {kPlatformRButton, 1600, 15, 5, false}, // another button
        {kPlatformLButton, 1650, 15, 5, false},
        {kPlatformLButton, 1700, 21, 5, false}, // 6 px
        {kPlatformLButton, 0xfffffff0u, 0, 0, false},
        {kPlatformLButton, 0x10, 0, 0, true}, // wrap
    };
    DoubleClickDetector detector;
    for (size_t i = 0; i < presses.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& p = presses[i];
        EXPECT_EQ(detector.press(p.button, p.time, p.x, p.y), p.isDouble);
    }
}

TEST(KeyTranslationTest, NamedKeysCharactersAndModifiers) {
    struct Case {
        uint32_t keysym;
        uint16_t state;
        PlatformKey key;
        uint32_t character, modifiers;
    } cases[] = {
        {XKB_KEY_Return, 0, kPlatformKeyReturn, 0, 0},
        {XKB_KEY_KP_Enter, 0, kPlatformKeyEnter, 0, 0},
        {XKB_KEY_ISO_Left_Tab, XCB_MOD_MASK_SHIFT, kPlatformKeyTab, 0, kPlatformShift},
        {XKB_KEY_KP_Page_Down, 0, kPlatformKeyPageDown, 0, 0},
        {XKB_KEY_a, XCB_MOD_MASK_CONTROL, kPlatformKeyNone, 'a', kPlatformControl},
        {XKB_KEY_KP_5, 0, kPlatformKeyNone, '5', 0},
        {XKB_KEY_eacute, 0, kPlatformKeyNone, 0xe9, 0},
        {XKB_KEY_Shift_L, XCB_MOD_MASK_SHIFT, kPlatformKeyNone, 0, kPlatformShift},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        const auto e = translateKey(c.keysym, c.state);
        EXPECT_EQ(e.key, c.key);
        EXPECT_EQ(e.character, c.character);
        EXPECT_EQ(e.modifiers, c.modifiers);
    }
}

} // namespace
