/*
 * Builds the host's windows on an X connection of its own, waits until the window manager manages
 * the top-level, and then serves that connection from the test's run loop. Both onFDIsSet and a 5
 * ms timer drain events into handle. handle records key presses and toolbar clicks, moves the
 * keyboard to the focus proxy on a click, and notes a WM_TAKE_FOCUS message. answerTakeFocus
 * answers that message at once or, with a delay set, from a later timer tick. The other methods
 * are queries and requests on the same connection that tests call between runs of the loop.
 */
#include "tests/unit/x11/stand_in_host.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace X11Test {

using namespace Steinberg;

StandInHost::StandInHost(FakeRunLoop& runLoop, int x, int y, int width, int height, int toolbar)
    : loop(runLoop) {
    // After a failed connection every window stays XCB_NONE and nothing is registered, so ok() is
    // false.
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
        return;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    root = screen->root;
    protocols = atom("WM_PROTOCOLS");
    takeFocus = atom("WM_TAKE_FOCUS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");

    topLevel = xcb_generate_id(connection);
    // Values go in the order of the mask bits, background pixel before event mask. The top-level
    // hears the keys and clicks that reach the host itself, along with focus and structure
    // changes.
    const uint32_t topValues[] = {
        screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                 XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, topLevel, screen->root, int16_t(x),
                      int16_t(y), uint16_t(width), uint16_t(height + toolbar), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, topValues);
    // Listing WM_TAKE_FOCUS in WM_PROTOCOLS makes the window manager send the take-focus messages
    // that handle answers.
    const xcb_atom_t wanted[] = {deleteWindow, takeFocus};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, topLevel, protocols, XCB_ATOM_ATOM, 32,
                        2, wanted);
    // WM_HINTS: the input flag set, as toolkits set it.
    const uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, topLevel, XCB_ATOM_WM_HINTS,
                        XCB_ATOM_WM_HINTS, 32, 9, hints);
    const char title[] = "stand-in host";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, topLevel, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof(title) - 1, title);

    proxy = xcb_generate_id(connection);
    const uint32_t proxyValues[] = {XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE};
    // An input-only 1×1 window at (-1, -1), outside the top-level's visible area: it exists to
    // hold the keyboard focus and hear its key presses.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, proxy, topLevel, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK,
                      proxyValues);
    socket = xcb_generate_id(connection);
    const uint32_t socketValues[] = {screen->black_pixel};
    // The embed window sits under the toolbar strip at (0, toolbar) and fills the requested width
    // × height; it is black against the white top-level.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, socket, topLevel, 0, int16_t(toolbar),
                      uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, socketValues);
    // The children are mapped before the top-level, so they appear together with it once the
    // window manager maps the frame.
    xcb_map_window(connection, proxy);
    xcb_map_window(connection, socket);
    xcb_map_window(connection, topLevel);
    xcb_flush(connection);
    // The window manager reparents and maps it, and says so with WM_STATE.
    const xcb_atom_t wmState = atom("WM_STATE");
    // At most 250 tries 10 ms apart, about 2.5 s; the constructor goes on even if WM_STATE never
    // appears.
    for (int i = 0; i < 250; ++i) {
        auto* state = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, topLevel, wmState, wmState, 0, 2), nullptr);
        const bool managed = state != nullptr && xcb_get_property_value_length(state) > 0;
        std::free(state);
        if (managed) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    loop.registerEventHandler(this, xcb_get_file_descriptor(connection));
    // The timer also drains events that xcb already read into its queue while waiting for a reply.
    // Those events leave the descriptor unreadable, so poll alone would not report them.
    loop.registerTimer(this, 5);
}

StandInHost::~StandInHost() {
    // Unregistering first keeps the loop from calling a host whose connection is gone. After a
    // failed connect nothing was registered, so these calls find nothing to remove.
    loop.unregisterEventHandler(this);
    loop.unregisterTimer(this);
    if (connection == nullptr) return;
    xcb_destroy_window(connection, topLevel);
    // The next host's window may get the same id: the window manager lets go of this one first.
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t clientList = atom("_NET_CLIENT_LIST");
    // Polls _NET_CLIENT_LIST up to 100 times, 10 ms apart. The value length is in bytes, so
    // dividing by 4 gives the number of 32-bit window ids; at most 1024 are read.
    for (int i = 0; i < 100; ++i) {
        auto* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, screen->root, clientList, XCB_ATOM_WINDOW, 0, 1024),
            nullptr);
        bool listed = false;
        if (reply != nullptr) {
            const auto* list = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            for (int k = 0; k < xcb_get_property_value_length(reply) / 4; ++k)
                listed = listed || list[k] == topLevel;
        }
        std::free(reply);
        if (!listed) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    xcb_disconnect(connection);
}

xcb_atom_t StandInHost::atom(const char* name) const {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    // XCB_NONE when the request fails.
    const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return a;
}

std::pair<int, int> StandInHost::toScreen(xcb_window_t window, int x, int y) const {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    auto* reply = xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, window, screen->root, int16_t(x), int16_t(y)),
        nullptr);
    // (-1, -1) when the translation fails, for example for a window that no longer exists.
    std::pair<int, int> p{-1, -1};
    if (reply != nullptr) p = {reply->dst_x, reply->dst_y};
    std::free(reply);
    return p;
}

xcb_window_t StandInHost::inputFocus() const {
    auto* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t f = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return f;
}

void StandInHost::hide() {
    xcb_unmap_window(connection, topLevel);
    // ICCCM's withdrawal: a synthetic UnmapNotify to the root tells the window manager.
    xcb_unmap_notify_event_t notify{};
    notify.response_type = XCB_UNMAP_NOTIFY;
    notify.event = root;
    notify.window = topLevel;
    // xcb_send_event takes exactly 32 bytes, the size of an X event; the rest stays zero.
    char event[32] = {};
    std::memcpy(event, &notify, sizeof(notify));
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   event);
    xcb_flush(connection);
}

void StandInHost::show() {
    xcb_map_window(connection, topLevel);
    xcb_flush(connection);
}

void StandInHost::setEmbedMapped(bool mapped) {
    if (mapped)
        xcb_map_window(connection, socket);
    else
        xcb_unmap_window(connection, socket);
    xcb_flush(connection);
}

bool StandInHost::embedViewable() const {
    auto* reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, socket), nullptr);
    const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

void StandInHost::takeKeyboard() {
    // With CURRENT_TIME the server applies the request whatever focus changes came before, unlike
    // the timed requests in handle and answerTakeFocus.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, proxy, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

void PLUGIN_API StandInHost::onFDIsSet(Linux::FileDescriptor) {
    // Drains every queued event rather than one per wake-up, since xcb may already hold several.
    while (auto* event = xcb_poll_for_event(connection)) {
        handle(*event);
        std::free(event);
    }
    // With no delay the answer goes out in the same pass as the message; otherwise onTimer sends
    // it once answerDue has passed, to within the 5 ms tick.
    if (answerPending && takeFocusDelay == 0) answerTakeFocus();
}

void PLUGIN_API StandInHost::onTimer() {
    onFDIsSet(0);
    if (answerPending && monotonicMilliseconds() >= answerDue) answerTakeFocus();
}

void StandInHost::handle(const xcb_generic_event_t& event) {
    // The high bit marks events sent with SendEvent; masking it handles them like real ones.
    switch (event.response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto& m = reinterpret_cast<const xcb_client_message_event_t&>(event);
        // Per ICCCM, data32[0] names the protocol and data32[1] carries the timestamp. A second
        // message before the answer replaces the time and due time, so one answer goes out.
        if (m.type == protocols && m.data.data32[0] == takeFocus) {
            answerPending = true;
            answerTime = m.data.data32[1];
            answerDue = monotonicMilliseconds() + uint64_t(takeFocusDelay);
        }
        break;
    }
    case XCB_KEY_PRESS:
        keys.push_back(reinterpret_cast<const xcb_key_press_event_t&>(event).detail);
        break;
    case XCB_BUTTON_PRESS: {
        // A click on the host's own toolbar: its toolkit gives the keyboard to its widgets.
        const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
        ++clicks;
        // Using the click's own time, the server ignores this SetInputFocus if a later focus
        // change has already happened.
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, proxy, e.time);
        xcb_flush(connection);
        break;
    }
    default:
        break;
    }
}

void StandInHost::answerTakeFocus() {
    answerPending = false;
    ++takeFocusAnswers;
    // With the message's time, a late answer older than a focus change made since then has no
    // effect on the server, rather than taking the keyboard back.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, proxy, answerTime);
    xcb_flush(connection);
}

} // namespace X11Test
