#pragma once
// Mouse buttons with modifier keys, mouse-event results and key codes.
#include "ui/toolkit/platform_frame.h"
#include <cstdint>

namespace VSTGUI {

enum CButton : uint32_t {
    kLButton = kPlatformLButton,
    kMButton = kPlatformMButton,
    kRButton = kPlatformRButton,
    kShift = kPlatformShift,
    kControl = kPlatformControl,
    kAlt = kPlatformAlt,
    kApple = kPlatformApple,
    kButton4 = kPlatformButton4,
    kButton5 = kPlatformButton5,
    kDoubleClick = kPlatformDoubleClick,
};

constexpr uint32_t kMouseButtonMask = kLButton | kMButton | kRButton | kButton4 | kButton5;
constexpr uint32_t kModifierMask = kShift | kControl | kAlt | kApple;

class CButtonState {
public:
    CButtonState(uint32_t state = 0) : state(state) {}
    uint32_t getButtonState() const { return state & kMouseButtonMask; }
    uint32_t getModifierState() const { return state & kModifierMask; }
    // Only the left button (modifiers allowed).
    bool isLeftButton() const { return getButtonState() == kLButton; }
    bool isRightButton() const { return getButtonState() == kRButton; }
    bool isDoubleClick() const { return (state & kDoubleClick) != 0; }
    bool operator&(uint32_t mask) const { return (state & mask) != 0; }
    bool operator==(const CButtonState& other) const { return state == other.state; }
    operator uint32_t() const { return state; }

private:
    uint32_t state;
};

enum CMouseEventResult : int32_t {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
    kMouseMoveEventHandledButDontNeedMoreEvents,
};

enum CMouseWheelAxis { kMouseWheelAxisX = 0, kMouseWheelAxisY };

// Keys without text, in the order of the VST 3 virtual key codes.
enum VirtualKey : uint8_t {
    VKEY_NONE = 0,
    VKEY_BACK,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_SELECT,
    VKEY_PRINT,
    VKEY_ENTER,
    VKEY_SNAPSHOT,
    VKEY_INSERT,
    VKEY_DELETE,
};

enum KeyModifier : uint8_t {
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,
    MODIFIER_CONTROL = 1 << 3,
};

struct VstKeyCode {
    int32_t character = 0; // UTF-32, 0 for a virtual key
    uint8_t virt = VKEY_NONE;
    uint8_t modifier = 0;
};

// A key-down handler's answer: 1 when the key was used, -1 when not.
constexpr int32_t kKeyHandled = 1;
constexpr int32_t kKeyNotHandled = -1;

// The platform's key event as a VstKeyCode.
VstKeyCode toVstKeyCode(const PlatformKeyEvent& key);

} // namespace VSTGUI
