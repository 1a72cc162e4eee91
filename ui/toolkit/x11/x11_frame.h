#pragma once
// The editor's X11 child window: events from the shared connection into the frame's
// callback, paints through a back buffer, keyboard focus only while the frame asks for it.
#include "ui/toolkit/platform_frame.h"
#include "ui/toolkit/x11/ancestor_watch.h"
#include "ui/toolkit/x11/dirty_region.h"
#include "ui/toolkit/x11/pointer_input.h"
#include "ui/toolkit/x11/run_loop_link.h"
#include "ui/toolkit/x11/xcb_connection.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {
namespace X11 {

class X11Frame : public IPlatformFrame, private XcbEventSink {
public:
    X11Frame(IPlatformFrameCallback* callback, std::shared_ptr<XcbConnection> connection,
             Steinberg::Linux::IRunLoop* runLoop);
    ~X11Frame() override;

    // Creates and maps the window in parent and joins the run loop; false leaves nothing behind.
    bool open(uint32_t parent, int width, int height);

    void invalidRect(const PlatformRect& r) override;
    bool setSize(int width, int height) override;
    void takeKeyboardFocus() override;
    void releaseKeyboardFocus() override;
    bool grabForPopup() override;
    void releasePopupGrab() override;
    void requestTimer(uint32_t milliseconds) override;
    uint64_t nowMilliseconds() const override;

    xcb_window_t windowId() const { return window; }
    // Repaints done so far (tests count them while nothing changes).
    uint64_t paintCount() const { return paints; }

private:
    void handleEvent(const xcb_generic_event_t& event) override;
    void onButtonPress(const xcb_button_press_event_t& e);
    void onButtonRelease(const xcb_button_release_event_t& e);
    void onKeyPress(const xcb_key_press_event_t& e);
    void onFocusOut(const xcb_focus_out_event_t& e);
    // Whether a focus loss comes from the click that asked for the focus (the window manager
    // or the host moving it along for that same click), not from the user going elsewhere.
    bool focusTakenByTheClick();
    // False when the server's time could not be had (the window is gone).
    bool retakeFocus();
    // The window manager's active window (_NET_ACTIVE_WINDOW); XCB_NONE when it names none.
    xcb_window_t activeWindow();
    bool viewable();

    // The window is out of sight (unmapped, or a window above it): the server has ended our
    // grabs and moved the focus; what the frame has open ends. False if the frame died.
    bool onHidden();
    // The server ended a grab of ours that we did not end (events of mode Ungrab).
    void onPointerGrabEnded(uint16_t sequence);
    void onKeyboardGrabEnded(uint16_t sequence);
    void onStructureChanged(const xcb_generic_event_t& event);
    // Forgets the buttons and grabs the server has ended, and makes sure of it.
    void forgetGrabs();

    // Run-loop entry points: each reads pending events first and paints what is dirty after.
    void onConnectionReadable();
    void onServiceTimer();
    void onFrameTimer();
    // Reads pending events, paints, reads what painting queued; false if the frame died.
    bool readAndPaint();
    void paint();
    bool createSurfaces(int width, int height);
    void releaseSurfaces();
    void setKeyEvents(bool on);
    void grabPointer(uint32_t time);
    void ungrabPointer();
    // Ungrabs the pointer unless a menu is open or a press of ours is still down.
    void releasePointerUnlessHeld();

    IPlatformFrameCallback* callback;
    std::shared_ptr<XcbConnection> connection;
    RunLoopLink runLoop;
    AncestorWatch ancestors;
    OneShotTimer serviceTimer; // repaints and late events
    OneShotTimer frameTimer;   // what the frame asked for
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    xcb_window_t window = XCB_NONE;
    xcb_colormap_t colormap = XCB_NONE;
    bool windowGone = false; // the parent took it down with itself
    int width = 0, height = 0;
    cairo_surface_t* backBuffer = nullptr;
    cairo_surface_t* windowSurface = nullptr;
    DirtyRegion dirty;
    uint64_t paints = 0;

    DoubleClickDetector doubleClick;
    uint16_t ownButtons = 0; // core button masks of our presses still down
    bool pointerGrabbed = false;
    bool popupGrabbed = false; // pointer and keyboard, while a menu is open
    // The requests of our latest grabs: an Ungrab event older than them is of a grab before.
    uint32_t pointerGrabRequest = 0;
    uint32_t keyboardGrabRequest = 0;
    uint32_t lastPressTime = XCB_CURRENT_TIME;
    uint64_t lastPressAt = 0; // nowMilliseconds() of the last press

    bool focusWanted = false;            // between takeKeyboardFocus and releaseKeyboardFocus
    bool focusLost = false;              // someone else took it meanwhile
    int focusRetakes = 0;                // since the last press
    bool keyboardGrabSincePress = false; // a window manager's shortcut (Alt+Tab) was at work
    xcb_window_t previousFocus = XCB_NONE;
    xcb_window_t activeAtEdit = XCB_NONE; // the window manager's active window then
};

} // namespace X11
} // namespace VSTGUI
