#pragma once
// A window without a display, for tests: the frame draws into a cairo image surface at the
// frame's pixel size, time is a fake clock the test advances, and mouse, wheel and key input
// goes through the same callback calls a real window makes. Coordinates are device pixels.
#include "ui/toolkit/platform_frame.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CFrame;

class OffscreenPlatformFrame : public IPlatformFrame {
public:
    OffscreenPlatformFrame(IPlatformFrameCallback* callback, int width, int height);
    ~OffscreenPlatformFrame() override;

    // Makes CFrame::open create offscreen windows (instead of X11 ones) until uninstall().
    static void install();
    static void uninstall();
    // The window made by the last CFrame::open while installed (null when it has gone).
    static OffscreenPlatformFrame* last();
    // The offscreen window of an open frame (null for another kind of window).
    static OffscreenPlatformFrame* of(CFrame* frame);

    // IPlatformFrame.
    void invalidRect(const PlatformRect& r) override;
    bool setSize(int width, int height) override;
    void takeKeyboardFocus() override { keyboardFocus = true; }
    void releaseKeyboardFocus() override { keyboardFocus = false; }
    bool grabForPopup() override { return popupGrab = true; }
    void releasePopupGrab() override { popupGrab = false; }
    void requestTimer(uint32_t milliseconds) override;
    uint64_t nowMilliseconds() const override { return clock; }

    // Draws what was invalidated since the last render (everything the first time).
    void render();
    // Draws everything.
    void renderAll();
    bool savePng(const std::string& path);
    cairo_surface_t* surface() const { return image; }
    int width() const { return w; }
    int height() const { return h; }
    // The pixel at x, y as 0xAARRGGBB.
    uint32_t pixel(int x, int y) const;

    // Advances the clock, firing the timer whenever it runs out on the way.
    void advance(uint64_t milliseconds);
    bool timerPending() const { return timerDue != 0; }

    // Input (device pixels).
    int32_t mouseDown(double x, double y, uint32_t buttons = kPlatformLButton);
    int32_t mouseMove(double x, double y, uint32_t buttons = 0);
    int32_t mouseUp(double x, double y, uint32_t buttons = kPlatformLButton);
    // Down and up at one point.
    int32_t click(double x, double y, uint32_t buttons = kPlatformLButton);
    // Down at the start, moves in steps, up at the end.
    void drag(double x0, double y0, double x1, double y1, int steps = 8,
              uint32_t buttons = kPlatformLButton);
    bool wheel(double x, double y, double deltaY, double deltaX = 0, uint32_t modifiers = 0);
    // A click outside the window (the host's window or another program's): as with a real
    // window, the frame sees it only while it holds a popup grab. True when it did.
    bool clickOutside(double x, double y, uint32_t buttons = kPlatformLButton);
    // Keys reach the frame only while it has the keyboard (a text field edits or a popup
    // holds it); otherwise they are the host's and these return false.
    bool key(PlatformKey key, uint32_t modifiers = 0);
    // Types UTF-8 text one character at a time.
    bool type(const std::string& utf8);
    void exitMouse();
    void loseFocus();
    // The host hides the window: grabs end with it.
    void hide();
    bool hasKeyboardFocus() const { return keyboardFocus; }
    bool hasPopupGrab() const { return popupGrab; }
    bool hasKeyboard() const { return keyboardFocus || popupGrab; }

    // Invalidations received since the last render, and in all.
    const std::vector<PlatformRect>& pendingInvalidations() const { return pending; }
    int invalidationCount() const { return invalidations; }
    int renderCount() const { return renders; }

private:
    IPlatformFrameCallback* callback;
    // False once the window is gone: the frame may close it from inside a callback.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    cairo_surface_t* image = nullptr;
    int w, h;
    uint64_t clock = 1000;
    uint64_t timerDue = 0;
    bool keyboardFocus = false;
    bool popupGrab = false;
    bool everythingDirty = true;
    std::vector<PlatformRect> pending;
    int invalidations = 0;
    int renders = 0;
};

} // namespace VSTGUI
