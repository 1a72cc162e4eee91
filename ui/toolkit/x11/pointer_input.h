#pragma once
// X11 pointer buttons and modifier masks in the toolkit's terms, and the double-click that
// X does not report.
#include <cstdint>

namespace VSTGUI {
namespace X11 {

// What a core button number means.
struct ButtonMeaning {
    uint32_t button = 0; // kPlatformLButton, kPlatformMButton or kPlatformRButton; 0 for wheels
    double wheelX = 0.0, wheelY = 0.0; // one notch: +1 up or right
    bool known() const { return button != 0 || wheelX != 0.0 || wheelY != 0.0; }
};

ButtonMeaning buttonMeaning(uint8_t detail);

// Shift, Control and Mod1 (Alt) of a core state mask.
uint32_t modifiersFromState(uint16_t state);
// The buttons held in a core state mask, with the modifiers.
uint32_t buttonsFromState(uint16_t state);

// Two presses of the same button within 250 ms and 5 pixels make a double click.
class DoubleClickDetector {
public:
    static constexpr uint32_t kMaxMilliseconds = 250;
    static constexpr int kMaxDistance = 5;
    bool press(uint32_t button, uint32_t timeMs, int x, int y);

private:
    bool armed = false;
    uint32_t lastButton = 0, lastTime = 0;
    int lastX = 0, lastY = 0;
};

} // namespace X11
} // namespace VSTGUI
