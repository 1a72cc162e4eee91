/*
 * Records the chain of windows between an editor window and the root, and registers each one with
 * the connection so that its structure events reach the sink. watch always clears first, so a new
 * walk after a reparent never leaves an old ancestor registered, and clear unregisters every
 * recorded window. holds and topLevel answer from that recorded list. topLevelOf walks the tree
 * afresh, with one server round trip per level.
 */
#include "ui/toolkit/x11/ancestor_watch.h"

#include <algorithm>
#include <cstdlib>

namespace VSTGUI {
namespace X11 {
namespace {

// Deeper than any host nests its windows; a loop of bad replies ends here.
constexpr int kMaxDepth = 64;

xcb_window_t parentOf(xcb_connection_t* c, xcb_window_t window) {
    // A failed query, for example on a window that is gone, gives a null reply and so XCB_NONE,
    // which ends both walks.
    auto* reply = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    const xcb_window_t parent = reply != nullptr ? reply->parent : XCB_NONE;
    std::free(reply);
    return parent;
}

} // namespace

AncestorWatch::AncestorWatch(XcbConnection& c, XcbEventSink* s) : connection(c), sink(s) {}

AncestorWatch::~AncestorWatch() {
    clear();
}

void AncestorWatch::watch(xcb_window_t window) {
    clear();
    own = window;
    const xcb_window_t root = connection.screen()->root;
    xcb_window_t w = window;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const xcb_window_t parent = parentOf(connection.get(), w);
        // A window directly under the root records no ancestors, and topLevel then answers with
        // the window itself.
        if (parent == XCB_NONE || parent == root) break;
        // Watched before asking for its own parent: a reparent after this is reported.
        connection.watchStructure(parent, sink);
        windows.push_back(parent);
        w = parent;
    }
}

void AncestorWatch::clear() {
    for (xcb_window_t w : windows) connection.unwatchStructure(w, sink);
    windows.clear();
}

bool AncestorWatch::holds(xcb_window_t window) const {
    return window != XCB_NONE && std::find(windows.begin(), windows.end(), window) != windows.end();
}

xcb_window_t AncestorWatch::topLevel() const {
    return windows.empty() ? own : windows.back();
}

xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    xcb_window_t w = window;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (w == XCB_NONE || w == XCB_INPUT_FOCUS_POINTER_ROOT || w == root) return XCB_NONE;
        const xcb_window_t parent = parentOf(c, w);
        if (parent == root) return w;
        w = parent;
    }
    return XCB_NONE;
}

} // namespace X11
} // namespace VSTGUI
