/*
 * Keeps one X connection per process and shares it among editor windows. It holds the default
 * screen, that screen's root visual, and an XKB keymap used to turn key codes into symbols.
 * dispatch reads events and hands each to the sink registered under the event's window, then to
 * any structure watchers of that window. serverTime can pull events off the queue early; it stores
 * them in putAside, and nextEvent returns those before anything new, so sinks still see events in
 * arrival order.
 */
#include "ui/toolkit/x11/xcb_connection.h"

#include "ui/toolkit/x11/xkb_include.h"

#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace VSTGUI {
namespace X11 {
namespace {

// A weak pointer, so the connection lives only while some caller holds the shared_ptr that acquire
// returned; the function-local static is built on first use.
std::weak_ptr<XcbConnection>& sharedConnection() {
    static std::weak_ptr<XcbConnection> shared;
    return shared;
}

// Walks every allowed depth of the screen and each visual type under it, returning the first whose
// id matches, or null.
xcb_visualtype_t* findVisual(xcb_screen_t* screen, xcb_visualid_t id) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths))
        for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == id) return v.data;
    return nullptr;
}

// The window an event is about, for the core events an editor window selects.
xcb_window_t eventWindow(const xcb_generic_event_t& e) {
    // Masking with 0x7f drops the bit the server sets on events sent with SendEvent, so synthetic
    // events route like real ones.
    switch (e.response_type & 0x7f) {
    case XCB_EXPOSE:
        return reinterpret_cast<const xcb_expose_event_t&>(e).window;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        // Key, button and motion events share one layout, so this single cast reads the event
        // window for all five types.
        return reinterpret_cast<const xcb_button_press_event_t&>(e).event;
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return reinterpret_cast<const xcb_enter_notify_event_t&>(e).event;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        return reinterpret_cast<const xcb_focus_in_event_t&>(e).event;
    case XCB_DESTROY_NOTIFY:
        return reinterpret_cast<const xcb_destroy_notify_event_t&>(e).event;
    case XCB_UNMAP_NOTIFY:
        return reinterpret_cast<const xcb_unmap_notify_event_t&>(e).event;
    case XCB_MAP_NOTIFY:
        return reinterpret_cast<const xcb_map_notify_event_t&>(e).event;
    case XCB_CONFIGURE_NOTIFY:
        return reinterpret_cast<const xcb_configure_notify_event_t&>(e).event;
    case XCB_REPARENT_NOTIFY:
        return reinterpret_cast<const xcb_reparent_notify_event_t&>(e).event;
    // Every other type yields XCB_NONE; route still looks that up among sinks and watchers, and
    // watchStructure never registers XCB_NONE.
    default:
        return XCB_NONE;
    }
}

} // namespace

// Hands out the live connection unless it is broken. Otherwise it opens a new one and points the
// weak pointer at it. If opening fails it returns null and leaves the weak pointer as it was.
std::shared_ptr<XcbConnection> XcbConnection::acquire() {
    auto& shared = sharedConnection();
    if (auto existing = shared.lock()) {
        if (!existing->broken()) return existing;
        // A dead connection is not handed out again; its editors keep it until they close.
    }
    // Owned by a shared_ptr from the start because dispatch calls shared_from_this.
    std::shared_ptr<XcbConnection> fresh(new XcbConnection());
    if (!fresh->open()) return nullptr;
    shared = fresh;
    return fresh;
}

bool XcbConnection::open() {
    if (std::getenv("DISPLAY") == nullptr) return false;
    int screenIndex = 0;
    // With a null name xcb_connect reads DISPLAY and sets screenIndex to the screen named there,
    // e.g. ":0.1" gives 1. A failed connection is still non-null, and the destructor's
    // xcb_disconnect frees it.
    connection = xcb_connect(nullptr, &screenIndex);
    if (connection == nullptr || xcb_connection_has_error(connection)) return false;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // If the setup lists fewer screens than screenIndex, rem reaches 0 and open fails.
    for (int i = 0; i < screenIndex && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return false;
    rootScreen = screens.data;
    visual = findVisual(rootScreen, rootScreen->root_visual);
    if (visual == nullptr) return false;
    // Without XKB the editor still draws and takes the mouse; keys then have no symbols.
    setUpKeyboard();
    return true;
}

// The cairo device is finished before xcb_disconnect because it draws through this connection.
// Events kept in putAside were allocated by xcb and are freed with free.
XcbConnection::~XcbConnection() {
    // Otherwise a later connection at the same address would meet cairo's stale cache.
    if (cairoDevice != nullptr) {
        cairo_device_finish(cairoDevice);
        cairo_device_destroy(cairoDevice);
    }
    for (auto* event : putAside) std::free(event);
    releaseKeymap();
    if (keyContext != nullptr) xkb_context_unref(keyContext);
    if (connection != nullptr) xcb_disconnect(connection);
}

// Only the first non-null device is kept, with a reference of its own; later calls change nothing.
void XcbConnection::keepCairoDevice(cairo_device_t* device) {
    if (cairoDevice != nullptr || device == nullptr) return;
    cairoDevice = cairo_device_reference(device);
}

bool XcbConnection::setUpKeyboard() {
    // On success xkbFirstEvent receives the extension's base event code. On failure it stays 0,
    // which route treats as no XKB.
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbFirstEvent, nullptr))
        return false;
    keyboardDevice = xkb_x11_get_core_keyboard_device_id(connection);
    if (keyboardDevice < 0) return false;
    keyContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (keyContext == nullptr) return false;
    reloadKeymap();
    // With XKB in use the server sends no core MappingNotify: follow its own notifications.
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                              XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                              XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                              XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events(connection, static_cast<xcb_xkb_device_spec_t>(keyboardDevice), events, 0,
                          events, mapParts, mapParts, nullptr);
    // True only when reloadKeymap produced both a keymap and a state.
    return keyState != nullptr;
}

void XcbConnection::releaseKeymap() {
    if (keyState != nullptr) xkb_state_unref(keyState);
    if (keymap != nullptr) xkb_keymap_unref(keymap);
    keyState = nullptr;
    keymap = nullptr;
}

// The new map and state are built before the old ones are released, so any failure leaves the
// previous pair in use.
void XcbConnection::reloadKeymap() {
    auto* newMap = xkb_x11_keymap_new_from_device(keyContext, connection, keyboardDevice,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (newMap == nullptr) return; // keep the old one
    auto* newState = xkb_x11_state_new_from_device(newMap, connection, keyboardDevice);
    if (newState == nullptr) {
        xkb_keymap_unref(newMap);
        return;
    }
    releaseKeymap();
    keymap = newMap;
    keyState = newState;
}

// Returns 0 (no symbol) while there is no keymap. Each call overwrites the shared state with the
// event's own mask. For example, state 0x2001 gives mods 0x01 (Shift) and group (0x2001 >> 13) & 3
// = 1.
uint32_t XcbConnection::keysym(uint8_t keycode, uint16_t state) {
    if (keyState == nullptr) return 0;
    // The event's own mask says which modifiers and group were active for this key.
    const uint32_t mods = state & 0xff;
    const uint32_t group = (state >> 13) & 0x3;
    xkb_state_update_mask(keyState, mods, 0, 0, 0, 0, group);
    return xkb_state_key_get_one_sym(keyState, keycode);
}

// The guard makes a nested call, made from inside a sink, return at once while the outer loop
// keeps reading. keepAlive holds this object even if a sink drops the last outside reference
// during route. Each event is freed once it is routed.
void XcbConnection::dispatch() {
    if (dispatching || connection == nullptr) return; // the outer loop reads on
    auto keepAlive = shared_from_this();
    dispatching = true;
    while (auto* event = nextEvent()) {
        route(*event);
        std::free(event);
    }
    dispatching = false;
}

// Events set aside by serverTime come first because they arrived before anything still in xcb's
// queue.
xcb_generic_event_t* XcbConnection::nextEvent() {
    if (putAside.empty()) return xcb_poll_for_event(connection);
    auto* event = putAside.front();
    putAside.pop_front();
    return event;
}

void XcbConnection::route(const xcb_generic_event_t& event) {
    const uint8_t type = event.response_type & 0x7f;
    if (type == 0) return; // an X error of an unchecked request: nothing to undo
    // All XKB events arrive under the one base code; xkbType tells them apart. Only map and
    // new-keyboard notices for the core keyboard reload the keymap.
    if (xkbFirstEvent != 0 && type == xkbFirstEvent) {
        // Every XKB event starts with the same header.
        const auto& notify = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(event);
        if ((notify.xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY ||
             notify.xkbType == XCB_XKB_MAP_NOTIFY) &&
            notify.deviceID == keyboardDevice)
            reloadKeymap();
        return;
    }
    // When a window has both a sink and watchers, the sink sees the event first.
    const xcb_window_t window = eventWindow(event);
    const auto it = sinks.find(window);
    if (it != sinks.end()) it->second->handleEvent(event);
    routeToWatchers(window, event);
}

// The watchers are copied first, and each one is checked again just before its call, so a sink
// that a previous handler unregistered is skipped.
void XcbConnection::routeToWatchers(xcb_window_t window, const xcb_generic_event_t& event) {
    const auto range = watchers.equal_range(window);
    if (range.first == range.second) return;
    // A sink may stop watching, or go, while it handles the event.
    std::vector<XcbEventSink*> watching;
    for (auto it = range.first; it != range.second; ++it) watching.push_back(it->second);
    for (auto* sink : watching)
        if (watches(window, sink)) sink->handleEvent(event);
}

bool XcbConnection::watches(xcb_window_t window, XcbEventSink* sink) const {
    const auto range = watchers.equal_range(window);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == sink) return true;
    return false;
}

// Only the first watcher of a window sets our StructureNotify selection. Adding the same window
// and sink again is ignored.
void XcbConnection::watchStructure(xcb_window_t window, XcbEventSink* sink) {
    if (window == XCB_NONE || watches(window, sink)) return;
    if (watchers.count(window) == 0) {
        // Our own selection on another client's window: theirs stays as it is.
        const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, mask);
    }
    watchers.emplace(window, sink);
}

// Removes one entry. Once the last watcher of a window is gone, our event mask on that window is
// cleared to nothing.
void XcbConnection::unwatchStructure(xcb_window_t window, XcbEventSink* sink) {
    const auto range = watchers.equal_range(window);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second != sink) continue;
        watchers.erase(it);
        if (watchers.count(window) == 0) {
            // A window that is gone already answers with an error, which changes nothing.
            const uint32_t mask[] = {0};
            xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, mask);
        }
        return;
    }
}

// Only successful lookups are cached, so a failed name is asked for again on the next call.
// only_if_exists is 0, so the server creates the atom if needed.
xcb_atom_t XcbConnection::atom(const char* name) {
    const auto known = atoms.find(name);
    if (known != atoms.end()) return known->second;
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t a = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    if (a != XCB_NONE) atoms[name] = a;
    return a;
}

// Returns 0 when no matching PropertyNotify has arrived by the time the sync reply is in. A second
// matching notify, or any other event, is set aside for dispatch to route in order.
uint32_t XcbConnection::serverTime(xcb_window_t window) {
    const xcb_atom_t stamp = atom("_MIRELO_TIME_STAMP");
    if (stamp == XCB_NONE) return 0;
    // Appending nothing changes nothing, but the server reports it with its time.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, stamp, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    // Once the reply of a later request is in, so is every event before it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    uint32_t time = 0;
    while (auto* event = xcb_poll_for_queued_event(connection)) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
        if (time == 0 && (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            notify.window == window && notify.atom == stamp) {
            time = notify.time;
            std::free(event);
        } else {
            putAside.push_back(event);
        }
    }
    return time;
}

} // namespace X11
} // namespace VSTGUI
