/*
 * Translates core X pointer data into the platform bits. buttonMeaning maps a button number to a
 * button or to a one-notch wheel step. The state helpers map core masks to modifier and button
 * flags. DoubleClickDetector keeps the last press so it can decide whether a new press completes a
 * pair.
 */
#include "ui/toolkit/x11/pointer_input.h"

#include "ui/toolkit/platform_frame.h"

#include <cstdlib>
#include <xcb/xproto.h>

namespace VSTGUI {
namespace X11 {

ButtonMeaning buttonMeaning(uint8_t detail) {
    ButtonMeaning m;
    switch (detail) {
    case 1:
        m.button = kPlatformLButton;
        break;
    case 2:
        m.button = kPlatformMButton;
        break;
    case 3:
        m.button = kPlatformRButton;
        break;
    case 4:
        m.wheelY = 1.0;
        break;
    case 5:
        m.wheelY = -1.0;
        break;
    // Buttons 6 and 7 scroll sideways: 6 is left, so −1, and 7 is right, so +1. Any other number
    // beyond 7 means nothing.
    case 6:
        m.wheelX = -1.0;
        break;
    case 7:
        m.wheelX = 1.0;
        break;
    default:
        break;
    }
    return m;
}

uint32_t modifiersFromState(uint16_t state) {
    uint32_t m = 0;
    if (state & XCB_MOD_MASK_SHIFT) m |= kPlatformShift;
    if (state & XCB_MOD_MASK_CONTROL) m |= kPlatformControl;
    if (state & XCB_MOD_MASK_1) m |= kPlatformAlt;
    return m;
}

uint32_t buttonsFromState(uint16_t state) {
    uint32_t b = modifiersFromState(state);
    if (state & XCB_BUTTON_MASK_1) b |= kPlatformLButton;
    if (state & XCB_BUTTON_MASK_2) b |= kPlatformMButton;
    if (state & XCB_BUTTON_MASK_3) b |= kPlatformRButton;
    return b;
}

bool DoubleClickDetector::press(uint32_t button, uint32_t timeMs, int x, int y) {
    // X timestamps are unsigned milliseconds that wrap: the difference still works.
    const bool isDouble = armed && button == lastButton && timeMs - lastTime <= kMaxMilliseconds &&
                          std::abs(x - lastX) <= kMaxDistance &&
                          std::abs(y - lastY) <= kMaxDistance;
    // A third press starts a new pair.
    armed = !isDouble;
    // Every press is recorded, paired or not. Presses of one button at 0, 200 and 400 ms give
    // single, double, single.
    lastButton = button;
    lastTime = timeMs;
    lastX = x;
    lastY = y;
    return isDouble;
}

} // namespace X11
} // namespace VSTGUI
