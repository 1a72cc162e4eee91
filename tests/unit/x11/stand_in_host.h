#pragma once
// A host's plug-in window as a GTK host (Ardour) makes it: a top-level that the window manager
// manages and that takes part in WM_TAKE_FOCUS, with a focus proxy child that gets the
// keyboard when the window is focused, a toolbar strip of the host's own and below it the
// window the editor embeds in. It runs on the test's run loop like a host's own events, and
// records the keys it gets (the host's shortcuts).
#include "tests/unit/x11/fake_run_loop.h"

#include <cstdint>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace X11Test {

class StandInHost : public Steinberg::Linux::IEventHandler, public Steinberg::Linux::ITimerHandler {
public:
    // A top-level of width × (toolbar + height) at (x, y) of the screen.
    StandInHost(FakeRunLoop& loop, int x, int y, int width, int height, int toolbar);
    virtual ~StandInHost();

    bool ok() const { return connection != nullptr && topLevel != XCB_NONE; }
    // The window the editor embeds in.
    xcb_window_t embedWindow() const { return socket; }
    xcb_window_t focusProxy() const { return proxy; }
    // A point of the embed window (or of the top-level) on the screen, for xdotool.
    std::pair<int, int> onScreen(int x, int y) const { return toScreen(socket, x, y); }
    std::pair<int, int> toolbarOnScreen(int x, int y) const { return toScreen(topLevel, x, y); }
    // How long the host takes to answer the window manager's WM_TAKE_FOCUS (its toolkit
    // then moves the keyboard to the focus proxy with the message's time).
    void setTakeFocusDelay(int milliseconds) { takeFocusDelay = milliseconds; }
    // The window that has the keyboard now.
    xcb_window_t inputFocus() const;
    xcb_window_t topLevelWindow() const { return topLevel; }

    // Hides the top-level as a GTK host hides its plug-in window (unmapped and withdrawn from
    // the window manager, which lets go of it) and shows it again.
    void hide();
    void show();
    // Unmaps or maps again the window the editor embeds in, the top-level staying as it is.
    void setEmbedMapped(bool mapped);
    // Whether the embed window is viewable (it and every window above it mapped).
    bool embedViewable() const;
    // Takes the keyboard for its own window, as a window that pops up does.
    void takeKeyboard();

    // Key presses and clicks that reached the host's own windows (key codes).
    std::vector<uint8_t> keys;
    int clicks = 0;
    int takeFocusAnswers = 0;

    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
    void PLUGIN_API onTimer() override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    xcb_atom_t atom(const char* name) const;
    std::pair<int, int> toScreen(xcb_window_t window, int x, int y) const;
    void handle(const xcb_generic_event_t& event);
    void answerTakeFocus();

    FakeRunLoop& loop;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_window_t topLevel = XCB_NONE;
    xcb_window_t socket = XCB_NONE;
    xcb_window_t proxy = XCB_NONE;
    xcb_atom_t protocols = XCB_NONE;
    xcb_atom_t takeFocus = XCB_NONE;
    int takeFocusDelay = 0;
    bool answerPending = false;
    uint32_t answerTime = 0;
    uint64_t answerDue = 0;
};

} // namespace X11Test
