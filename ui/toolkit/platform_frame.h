#pragma once
// The seam between the view tree (CFrame and its views) and a window system. The X11 child
// window and the offscreen surface of the tests implement IPlatformFrame; the frame implements
// IPlatformFrameCallback. Everything here is in device pixels: the frame applies its zoom.
#include <cstdint>

typedef struct _cairo cairo_t;

namespace Steinberg {
namespace Linux {
class IRunLoop;
}
} // namespace Steinberg

namespace VSTGUI {

struct PlatformRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Button and modifier bits, the values of CButtonState.
enum PlatformButtons : uint32_t {
    kPlatformLButton = 1u << 1,
    kPlatformMButton = 1u << 2,
    kPlatformRButton = 1u << 3,
    kPlatformShift = 1u << 4,
    kPlatformControl = 1u << 5,
    kPlatformAlt = 1u << 6,
    kPlatformApple = 1u << 7,
    kPlatformButton4 = 1u << 8,
    kPlatformButton5 = 1u << 9,
    kPlatformDoubleClick = 1u << 10,
};

// Keys that are not text. A key with text comes with kPlatformKeyNone and its character.
enum PlatformKey : uint32_t {
    kPlatformKeyNone = 0,
    kPlatformKeyReturn,
    kPlatformKeyEnter, // keypad
    kPlatformKeyEscape,
    kPlatformKeyTab,
    kPlatformKeyBackspace,
    kPlatformKeyDelete,
    kPlatformKeyLeft,
    kPlatformKeyRight,
    kPlatformKeyUp,
    kPlatformKeyDown,
    kPlatformKeyHome,
    kPlatformKeyEnd,
    kPlatformKeyPageUp,
    kPlatformKeyPageDown,
};

struct PlatformKeyEvent {
    uint32_t character = 0; // UTF-32, 0 when the key has no text
    PlatformKey key = kPlatformKeyNone;
    uint32_t modifiers = 0; // kPlatformShift, kPlatformControl, kPlatformAlt
};

// What the window system calls on the frame.
class IPlatformFrameCallback {
public:
    virtual ~IPlatformFrameCallback() = default;
    // Paints the area into cr (device pixels, origin at the window's top left).
    virtual void platformDraw(cairo_t* cr, const PlatformRect& dirty) = 0;
    // Mouse results are the CMouseEventResult values.
    virtual int32_t platformMouseDown(double x, double y, uint32_t buttons) = 0;
    virtual int32_t platformMouseMoved(double x, double y, uint32_t buttons) = 0;
    virtual int32_t platformMouseUp(double x, double y, uint32_t buttons) = 0;
    virtual void platformMouseExited() = 0;
    // One notch is 1; positive is up (deltaY) or right (deltaX).
    virtual bool platformMouseWheel(double x, double y, double deltaX, double deltaY,
                                    uint32_t buttons) = 0;
    // Only while the frame has asked for keyboard focus or holds a popup grab.
    virtual bool platformKeyDown(const PlatformKeyEvent& key) = 0;
    // The window lost the keyboard focus it had taken (a text edit then commits).
    virtual void platformFocusLost() = 0;
    // The window went out of sight (the host or the window manager hid it, or a window it lies
    // in): the window system ended its grabs and a release may never come. An open menu closes
    // choosing nothing, a text edit ends as a click elsewhere ends it, a drag ends.
    virtual void platformHidden() = 0;
    // A timer the frame asked for (requestTimer) has run out.
    virtual void platformTimer() = 0;
};

// What the frame asks of its window.
class IPlatformFrame {
public:
    virtual ~IPlatformFrame() = default;
    // Schedules a repaint of the area; the window calls platformDraw for it later.
    virtual void invalidRect(const PlatformRect& r) = 0;
    // Resizes the window (after the host agreed to the size).
    virtual bool setSize(int width, int height) = 0;
    // Keyboard focus, taken only while a text field edits and given back after.
    virtual void takeKeyboardFocus() = 0;
    virtual void releaseKeyboardFocus() = 0;
    // An open menu holds pointer and keyboard as a popup menu does: clicks outside the window
    // (at coordinates outside it) and every key come to the frame until released. False when
    // the window system refused; the menu then works inside the window alone.
    virtual bool grabForPopup() = 0;
    virtual void releasePopupGrab() = 0;
    // Calls platformTimer once after about milliseconds; a new request replaces the old one.
    // 0 cancels. The frame asks only while it waits for something (tooltip, fade, edit end).
    virtual void requestTimer(uint32_t milliseconds) = 0;
    // A monotonic clock in milliseconds (tests give their own).
    virtual uint64_t nowMilliseconds() const = 0;
};

// Configuration that CFrame::open hands to the window system.
struct IPlatformFrameConfig {
    virtual ~IPlatformFrameConfig() = default;
};

namespace X11 {
struct FrameConfig : IPlatformFrameConfig {
    Steinberg::Linux::IRunLoop* runLoop = nullptr; // the host's, from IPlugFrame
};

// Opens a child window of parent (an X11 window id) sized width × height and connected to
// callback; null when that is not possible (no run loop, no display, the parent is gone).
IPlatformFrame* createPlatformFrame(IPlatformFrameCallback* callback, uint32_t parent, int width,
                                    int height, const FrameConfig& config);
} // namespace X11

} // namespace VSTGUI
