#pragma once
// The windows that hold an editor's window, up to the top-level one (a child of the root):
// the window is not told when one of them is unmapped or moves to another parent, so their
// own structure events are watched.
#include "ui/toolkit/x11/xcb_connection.h"

#include <vector>

namespace VSTGUI {
namespace X11 {

class AncestorWatch {
public:
    AncestorWatch(XcbConnection& connection, XcbEventSink* sink);
    ~AncestorWatch();
    AncestorWatch(const AncestorWatch&) = delete;
    AncestorWatch& operator=(const AncestorWatch&) = delete;

    // Walks up from window (anew after a reparent) and watches every window on the way.
    void watch(xcb_window_t window);
    void clear();
    bool holds(xcb_window_t window) const;
    // The top-level window the editor lies in (a window manager's frame, when it has one).
    xcb_window_t topLevel() const;

private:
    XcbConnection& connection;
    XcbEventSink* sink;
    xcb_window_t own = XCB_NONE;
    std::vector<xcb_window_t> windows; // the parent first
};

// The top-level window (the root's child) that window lies in; XCB_NONE for the root, None,
// PointerRoot or a window that is gone.
xcb_window_t topLevelOf(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window);

} // namespace X11
} // namespace VSTGUI
