#pragma once
// The one X connection that every open editor of the process shares, with its keymap. It
// reads the events and hands each to the window it belongs to.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <xcb/xcb.h>

typedef struct _cairo_device cairo_device_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace VSTGUI {
namespace X11 {

class XcbEventSink {
public:
    virtual ~XcbEventSink() = default;
    virtual void handleEvent(const xcb_generic_event_t& event) = 0;
};

class XcbConnection : public std::enable_shared_from_this<XcbConnection> {
public:
    // The shared connection to $DISPLAY; null when there is no X server.
    static std::shared_ptr<XcbConnection> acquire();
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* get() const { return connection; }
    xcb_screen_t* screen() const { return rootScreen; }
    xcb_visualtype_t* rootVisual() const { return visual; }
    int fd() const { return xcb_get_file_descriptor(connection); }
    bool broken() const { return xcb_connection_has_error(connection) != 0; }

    void attach(xcb_window_t window, XcbEventSink* sink) { sinks[window] = sink; }
    void detach(xcb_window_t window) { sinks.erase(window); }
    // The structure events (unmap, reparent, destroy) of a window that is not an editor's own
    // but holds one, for each sink that watches it.
    void watchStructure(xcb_window_t window, XcbEventSink* sink);
    void unwatchStructure(xcb_window_t window, XcbEventSink* sink);

    // An atom, interned once per connection; XCB_NONE when the server did not answer.
    xcb_atom_t atom(const char* name);
    // The server's time now, from a property change on window (one of ours, selecting
    // property changes); 0 when there is none (the window is gone). Events read on the way
    // are handed on later, in order.
    uint32_t serverTime(xcb_window_t window);

    // Reads every queued event and hands it on. Reply calls can queue events without waking
    // the fd, so every run-loop callback calls this.
    void dispatch();

    // cairo keeps its own state per connection; it must end before the connection does.
    void keepCairoDevice(cairo_device_t* device);

    // The key symbol of a key press with the modifiers of its state mask; 0 without XKB.
    uint32_t keysym(uint8_t keycode, uint16_t state);

private:
    XcbConnection() = default;
    bool open();
    bool setUpKeyboard();
    void reloadKeymap();
    void releaseKeymap();
    void route(const xcb_generic_event_t& event);
    void routeToWatchers(xcb_window_t window, const xcb_generic_event_t& event);
    bool watches(xcb_window_t window, XcbEventSink* sink) const;
    // The next event: those put aside by serverTime first.
    xcb_generic_event_t* nextEvent();

    xcb_connection_t* connection = nullptr;
    xcb_screen_t* rootScreen = nullptr;
    xcb_visualtype_t* visual = nullptr;
    std::map<xcb_window_t, XcbEventSink*> sinks;
    std::multimap<xcb_window_t, XcbEventSink*> watchers;
    std::map<std::string, xcb_atom_t> atoms;
    std::deque<xcb_generic_event_t*> putAside;
    bool dispatching = false;

    cairo_device_t* cairoDevice = nullptr;
    xkb_context* keyContext = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    int32_t keyboardDevice = -1;
    uint8_t xkbFirstEvent = 0;
};

} // namespace X11
} // namespace VSTGUI
