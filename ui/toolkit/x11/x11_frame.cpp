#include "ui/toolkit/x11/x11_frame.h"

#include "ui/toolkit/x11/key_translation.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace VSTGUI {
namespace X11 {
namespace {

// Coalesces repaints the way a display refreshes.
constexpr uint32_t kRepaintMilliseconds = 16;
// Larger than any screen; keeps a bad size from asking for gigabytes of back buffer.
constexpr int kMaxSide = 16384;
// A window manager focuses the host's window for the click that starts an edit, and the
// host's toolkit may pass that focus on inside its window: both come within this time of the
// click, and each is taken back at most this often per click.
constexpr uint64_t kFocusAfterClickMilliseconds = 1000;
constexpr int kMaxFocusRetakes = 4;

constexpr uint32_t kBaseEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                 XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                 XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                 XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr uint32_t kKeyEvents = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;

bool validSize(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
}

// The core state mask of a pointer button (none for wheels and extra buttons).
uint16_t buttonMask(uint8_t detail) {
    return detail >= 1 && detail <= 3 ? uint16_t(XCB_BUTTON_MASK_1 << (detail - 1)) : 0;
}

// Whether an event came with or after a request: events carry the low 16 bits of the
// sequence number of the last request the server had read.
bool notBefore(uint16_t eventSequence, uint32_t request) {
    return int16_t(uint16_t(eventSequence - uint16_t(request))) >= 0;
}

} // namespace

X11Frame::X11Frame(IPlatformFrameCallback* cb, std::shared_ptr<XcbConnection> c,
                   Steinberg::Linux::IRunLoop* loop)
    : callback(cb), connection(std::move(c)), runLoop(loop), ancestors(*connection, this),
      serviceTimer(runLoop, [this] { onServiceTimer(); }),
      frameTimer(runLoop, [this] { onFrameTimer(); }) {}

X11Frame::~X11Frame() {
    *alive = false;
    // Nothing may call into a half-destroyed window, so the run loop goes first.
    frameTimer.stop();
    serviceTimer.stop();
    runLoop.unwatch();
    releaseSurfaces();
    auto* c = connection->get();
    if (window != XCB_NONE) {
        connection->detach(window);
        if (pointerGrabbed) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        if (popupGrabbed) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        if (focusWanted && !focusLost && previousFocus != XCB_NONE)
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, previousFocus, XCB_CURRENT_TIME);
        if (!windowGone) xcb_destroy_window(c, window);
    }
    ancestors.clear();
    if (colormap != XCB_NONE) xcb_free_colormap(c, colormap);
    xcb_flush(c);
}

bool X11Frame::open(uint32_t parent, int w, int h) {
    if (parent == XCB_NONE || !validSize(w, h) || connection->broken()) return false;
    auto* c = connection->get();
    auto* screen = connection->screen();
    // The root visual with a colormap of its own: a parent of another depth (a 32-bit ARGB
    // host window) would refuse a child that copies its visual from it.
    colormap = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, screen->root_visual);
    window = xcb_generate_id(c);
    // Value order follows the mask bits: back pixmap, border pixel, event mask, colormap.
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, kBaseEvents, colormap};
    auto cookie = xcb_create_window_checked(
        c, screen->root_depth, window, parent, 0, 0, static_cast<uint16_t>(w),
        static_cast<uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    if (auto* error = xcb_request_check(c, cookie)) {
        std::free(error); // the parent is gone or not a window
        window = XCB_NONE;
        return false;
    }
    width = w;
    height = h;
    if (!createSurfaces(w, h)) return false;
    connection->attach(window, this);
    ancestors.watch(window);
    if (!runLoop.watch(connection->fd(), [this] { onConnectionReadable(); })) return false;
    xcb_map_window(c, window);
    xcb_flush(c);
    // The checked request may have queued events without waking the fd.
    serviceTimer.start(kRepaintMilliseconds);
    return true;
}

bool X11Frame::createSurfaces(int w, int h) {
    auto* buffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(buffer) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(buffer);
        return false;
    }
    if (windowSurface == nullptr) {
        windowSurface =
            cairo_xcb_surface_create(connection->get(), window, connection->rootVisual(), w, h);
        if (cairo_surface_status(windowSurface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(buffer);
            cairo_surface_destroy(windowSurface);
            windowSurface = nullptr;
            return false;
        }
        connection->keepCairoDevice(cairo_surface_get_device(windowSurface));
    } else {
        cairo_xcb_surface_set_size(windowSurface, w, h);
    }
    if (backBuffer != nullptr) cairo_surface_destroy(backBuffer);
    backBuffer = buffer;
    return true;
}

void X11Frame::releaseSurfaces() {
    if (windowSurface != nullptr) {
        cairo_surface_finish(windowSurface);
        cairo_surface_destroy(windowSurface);
    }
    if (backBuffer != nullptr) cairo_surface_destroy(backBuffer);
    windowSurface = nullptr;
    backBuffer = nullptr;
}

void X11Frame::invalidRect(const PlatformRect& r) {
    if (windowGone) return;
    dirty.add(r, width, height);
    if (!dirty.empty() && !serviceTimer.running()) serviceTimer.start(kRepaintMilliseconds);
}

bool X11Frame::setSize(int w, int h) {
    if (!validSize(w, h) || windowGone || window == XCB_NONE) return false;
    if (w == width && h == height) return true;
    if (!createSurfaces(w, h)) return false; // keeps the old size and buffer
    width = w;
    height = h;
    const uint32_t values[] = {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    xcb_configure_window(connection->get(), window,
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(connection->get());
    dirty.clear();
    invalidRect({0, 0, double(w), double(h)});
    return true;
}

void X11Frame::setKeyEvents(bool on) {
    const uint32_t mask[] = {on ? kBaseEvents | kKeyEvents : kBaseEvents};
    xcb_change_window_attributes(connection->get(), window, XCB_CW_EVENT_MASK, mask);
}

void X11Frame::takeKeyboardFocus() {
    if (window == XCB_NONE || windowGone || (focusWanted && !focusLost)) return;
    auto* c = connection->get();
    if (!focusWanted) {
        // Remember whose focus this was, to give it back after the edit.
        if (auto* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
            previousFocus = reply->focus == window ? XCB_NONE : reply->focus;
            std::free(reply);
        }
    }
    activeAtEdit = activeWindow();
    focusWanted = true;
    focusLost = false;
    setKeyEvents(true);
    // The click's time: a focus request older than the last focus change is ignored. Without
    // a click since the last request, the server's own time.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, lastPressTime);
    lastPressTime = XCB_CURRENT_TIME;
    xcb_flush(c);
    serviceTimer.start(kRepaintMilliseconds); // the reply may have queued events
}

void X11Frame::releaseKeyboardFocus() {
    if (!focusWanted) return;
    focusWanted = false;
    if (window == XCB_NONE || windowGone) return;
    auto* c = connection->get();
    setKeyEvents(false);
    // Give focus back only if it is still ours; a gone previous window is a harmless error.
    if (!focusLost) {
        if (previousFocus != XCB_NONE)
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, previousFocus, XCB_CURRENT_TIME);
        else
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                                XCB_CURRENT_TIME);
    }
    focusLost = false;
    previousFocus = XCB_NONE;
    xcb_flush(c);
}

bool X11Frame::grabForPopup() {
    if (window == XCB_NONE || windowGone) return false;
    if (popupGrabbed) return true;
    auto* c = connection->get();
    // Reported to this window whatever the pointer is over, so a click outside closes the menu.
    auto pointerCookie = xcb_grab_pointer(
        c, 0, window,
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    auto keyboardCookie =
        xcb_grab_keyboard(c, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    pointerGrabRequest = pointerCookie.sequence;
    keyboardGrabRequest = keyboardCookie.sequence;
    auto* pointer = xcb_grab_pointer_reply(c, pointerCookie, nullptr);
    auto* keyboard = xcb_grab_keyboard_reply(c, keyboardCookie, nullptr);
    const bool pointerOk = pointer != nullptr && pointer->status == XCB_GRAB_STATUS_SUCCESS;
    const bool keyboardOk = keyboard != nullptr && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(pointer);
    std::free(keyboard);
    if (pointerOk) pointerGrabbed = true;
    popupGrabbed = pointerOk && keyboardOk;
    if (!popupGrabbed) {
        // Someone else holds one of them (the window manager, the host's own menu): no half
        // grab; the menu then works inside the window.
        if (keyboardOk) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        releasePointerUnlessHeld();
    }
    xcb_flush(c);
    serviceTimer.start(kRepaintMilliseconds); // the replies may have queued events
    return popupGrabbed;
}

void X11Frame::releasePopupGrab() {
    if (!popupGrabbed) return;
    popupGrabbed = false;
    if (window == XCB_NONE || windowGone) return;
    xcb_ungrab_keyboard(connection->get(), XCB_CURRENT_TIME);
    // A button still down (the click that closed the menu) keeps the pointer to its release.
    releasePointerUnlessHeld();
    xcb_flush(connection->get());
}

bool X11Frame::focusTakenByTheClick() {
    if (keyboardGrabSincePress || focusRetakes >= kMaxFocusRetakes || lastPressAt == 0 ||
        nowMilliseconds() - lastPressAt > kFocusAfterClickMilliseconds)
        return false;
    auto* c = connection->get();
    const auto pointerCookie = xcb_query_pointer(c, window);
    const auto focusCookie = xcb_get_input_focus(c);
    auto* pointer = xcb_query_pointer_reply(c, pointerCookie, nullptr);
    auto* focus = xcb_get_input_focus_reply(c, focusCookie, nullptr);
    // The user can only have clicked elsewhere with the pointer elsewhere.
    const bool inside = pointer != nullptr && pointer->same_screen && pointer->win_x >= 0 &&
                        pointer->win_y >= 0 && pointer->win_x < width && pointer->win_y < height;
    const xcb_window_t newFocus = focus != nullptr ? focus->focus : XCB_NONE;
    std::free(pointer);
    std::free(focus);
    if (!inside) return false;
    // Only the host's own windows answer the click; another application's window keeps what
    // it took (Alt+Tab, a window that pops up), even with the pointer still over the editor.
    const xcb_window_t root = connection->screen()->root;
    const xcb_window_t top = ancestors.topLevel();
    if (topLevelOf(c, root, newFocus) != top) return false;
    // Nor when the window manager made another window the active one meanwhile.
    const xcb_window_t active = activeWindow();
    if (active != XCB_NONE && active != activeAtEdit && topLevelOf(c, root, active) != top)
        return false;
    return viewable();
}

bool X11Frame::retakeFocus() {
    ++focusRetakes;
    // The server's time now, not the click's: a request still on its way with the click's
    // time (the window manager's, the host's answer to it) then comes too late to count,
    // while whatever the user does from now on still wins over it.
    const uint32_t now = connection->serverTime(window);
    if (now == XCB_CURRENT_TIME) return false;
    auto* c = connection->get();
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, now);
    xcb_flush(c);
    return true;
}

xcb_window_t X11Frame::activeWindow() {
    const xcb_atom_t name = connection->atom("_NET_ACTIVE_WINDOW");
    if (name == XCB_NONE) return XCB_NONE;
    auto* c = connection->get();
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection->screen()->root, name, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    xcb_window_t active = XCB_NONE;
    if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&active, xcb_get_property_value(reply), sizeof(active));
    std::free(reply);
    return active;
}

bool X11Frame::viewable() {
    auto* c = connection->get();
    auto* reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool isViewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return isViewable;
}

void X11Frame::requestTimer(uint32_t milliseconds) {
    frameTimer.start(milliseconds);
}

uint64_t X11Frame::nowMilliseconds() const {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000u + uint64_t(t.tv_nsec) / 1000000u;
}

bool X11Frame::readAndPaint() {
    auto token = alive;
    connection->dispatch();
    if (!*token) return false;
    paint();
    if (!*token) return false;
    connection->dispatch(); // cairo's own reply calls may have queued some
    return *token;
}

void X11Frame::onConnectionReadable() {
    if (!readAndPaint()) return;
    // A dead connection reads as readable forever. Hosts walk their handler list while
    // calling it, so the handler goes from the timer, not from here.
    if ((connection->broken() || !dirty.empty()) && !serviceTimer.running())
        serviceTimer.start(kRepaintMilliseconds);
}

void X11Frame::onServiceTimer() {
    if (!readAndPaint()) return;
    if (connection->broken()) {
        runLoop.unwatch();
        frameTimer.stop();
        return;
    }
    if (!dirty.empty() && !serviceTimer.running()) serviceTimer.start(kRepaintMilliseconds);
}

void X11Frame::onFrameTimer() {
    auto token = alive;
    connection->dispatch();
    if (!*token) return;
    callback->platformTimer();
    if (!*token) return;
    onServiceTimer();
}

void X11Frame::paint() {
    if (dirty.empty() || windowGone || backBuffer == nullptr) return;
    const auto rects = dirty.rectangles();
    dirty.clear();
    auto token = alive;
    for (const auto& r : rects) {
        cairo_t* cr = cairo_create(backBuffer);
        cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
        cairo_clip(cr);
        callback->platformDraw(cr,
                               {double(r.left), double(r.top), double(r.right), double(r.bottom)});
        cairo_destroy(cr);
        if (!*token) return;
    }
    cairo_surface_flush(backBuffer);
    // Each dirty rectangle goes to the window from a sub-surface of its own: cairo then
    // uploads those pixels alone, where a clipped paint of the whole buffer sent all of it
    // (a knob drag step would carry the whole panel to a remote display).
    cairo_t* out = cairo_create(windowSurface);
    cairo_set_operator(out, CAIRO_OPERATOR_SOURCE);
    for (const auto& r : rects) {
        cairo_surface_t* part =
            cairo_surface_create_for_rectangle(backBuffer, r.left, r.top, r.width(), r.height());
        cairo_set_source_surface(out, part, r.left, r.top);
        cairo_rectangle(out, r.left, r.top, r.width(), r.height());
        cairo_fill(out);
        cairo_surface_destroy(part);
    }
    cairo_destroy(out);
    cairo_surface_flush(windowSurface);
    xcb_flush(connection->get());
    ++paints;
}

void X11Frame::grabPointer(uint32_t time) {
    if (pointerGrabbed) return;
    // Drags go on outside the window until the last button is up.
    auto cookie = xcb_grab_pointer(
        connection->get(), 0, window,
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, time);
    xcb_discard_reply(connection->get(), cookie.sequence);
    pointerGrabRequest = cookie.sequence;
    pointerGrabbed = true;
    // At once: held back to the next paint, it could reach the server after the window was
    // hidden and shown again, and hold the pointer with no button down.
    xcb_flush(connection->get());
}

void X11Frame::ungrabPointer() {
    if (!pointerGrabbed) return;
    xcb_ungrab_pointer(connection->get(), XCB_CURRENT_TIME);
    xcb_flush(connection->get());
    pointerGrabbed = false;
}

void X11Frame::releasePointerUnlessHeld() {
    if (!pointerGrabbed || popupGrabbed) return;
    if (ownButtons != 0) {
        // Its release may never come (the window was out of sight meanwhile): the server knows.
        auto* c = connection->get();
        if (auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr)) {
            ownButtons &= reply->mask;
            std::free(reply);
        }
        if (!serviceTimer.running()) serviceTimer.start(kRepaintMilliseconds); // queued events
    }
    if (ownButtons == 0) ungrabPointer();
}

void X11Frame::forgetGrabs() {
    ownButtons = 0;
    if (!pointerGrabbed && !popupGrabbed) return;
    pointerGrabbed = false;
    popupGrabbed = false;
    // The server ended them; a grab asked for just before the window went may still have been
    // granted after it came back.
    auto* c = connection->get();
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
}

bool X11Frame::onHidden() {
    forgetGrabs();
    // The focus went with the window: it is no longer ours to give back.
    if (focusWanted && !focusLost) {
        focusLost = true;
        setKeyEvents(false);
    }
    auto token = alive;
    callback->platformHidden();
    return *token;
}

void X11Frame::onPointerGrabEnded(uint16_t sequence) {
    // Ours, or one before our latest: nothing the server did.
    if (!pointerGrabbed || !notBefore(sequence, pointerGrabRequest)) return;
    onHidden();
}

void X11Frame::onKeyboardGrabEnded(uint16_t sequence) {
    if (!popupGrabbed || !notBefore(sequence, keyboardGrabRequest)) return;
    onHidden();
}

void X11Frame::onStructureChanged(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_UNMAP_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
        // The server's own report only: a client may send one for its own reasons.
        const bool sent = (event.response_type & 0x80) != 0;
        if (!sent && (e.window == window || ancestors.holds(e.window))) onHidden();
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        if (e.window != window && !ancestors.holds(e.window)) break;
        // Other windows hold ours now (a window manager took the host's window in or let go
        // of it); under an unmapped one, ours is out of sight without an unmap of its own.
        ancestors.watch(window);
        if (!serviceTimer.running()) serviceTimer.start(kRepaintMilliseconds); // queued events
        if (!viewable()) onHidden();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        if (e.window != window) {
            if (ancestors.holds(e.window)) ancestors.watch(window);
            break;
        }
        // The host destroyed its window and ours with it: keep quiet until closed.
        windowGone = true;
        ownButtons = 0;
        pointerGrabbed = false;
        popupGrabbed = false;
        dirty.clear();
        connection->detach(window);
        ancestors.clear();
        break;
    }
    default:
        break;
    }
}

void X11Frame::handleEvent(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_EXPOSE: {
        const auto& e = reinterpret_cast<const xcb_expose_event_t&>(event);
        invalidRect({double(e.x), double(e.y), double(e.x + e.width), double(e.y + e.height)});
        break;
    }
    case XCB_BUTTON_PRESS:
        onButtonPress(reinterpret_cast<const xcb_button_press_event_t&>(event));
        break;
    case XCB_BUTTON_RELEASE:
        onButtonRelease(reinterpret_cast<const xcb_button_release_event_t&>(event));
        break;
    case XCB_MOTION_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        ownButtons &= e.state;
        callback->platformMouseMoved(e.event_x, e.event_y, buttonsFromState(e.state));
        break;
    }
    case XCB_LEAVE_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
        if (e.mode == XCB_NOTIFY_MODE_UNGRAB) {
            onPointerGrabEnded(e.sequence);
            break;
        }
        // Grabbing makes crossings of its own; a drag is not an exit.
        if (e.mode != XCB_NOTIFY_MODE_NORMAL) break;
        ownButtons &= e.state;
        if (ownButtons == 0) callback->platformMouseExited();
        break;
    }
    case XCB_KEY_PRESS:
        onKeyPress(reinterpret_cast<const xcb_key_press_event_t&>(event));
        break;
    case XCB_FOCUS_OUT:
        onFocusOut(reinterpret_cast<const xcb_focus_out_event_t&>(event));
        break;
    case XCB_CONFIGURE_NOTIFY: {
        // Hosts that embed (XEmbed) may size the window themselves: paint what it really is.
        const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (e.window == window && (e.width != width || e.height != height) &&
            validSize(e.width, e.height) && createSurfaces(e.width, e.height)) {
            width = e.width;
            height = e.height;
            dirty.clear();
            invalidRect({0, 0, double(width), double(height)});
        }
        break;
    }
    case XCB_UNMAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_DESTROY_NOTIFY:
        onStructureChanged(event);
        break;
    default:
        break;
    }
}

void X11Frame::onButtonPress(const xcb_button_press_event_t& e) {
    const auto meaning = buttonMeaning(e.detail);
    if (!meaning.known()) return;
    const uint32_t modifiers = modifiersFromState(e.state);
    if (meaning.button == 0) {
        callback->platformMouseWheel(e.event_x, e.event_y, meaning.wheelX, meaning.wheelY,
                                     buttonsFromState(e.state));
        return;
    }
    lastPressTime = e.time;
    lastPressAt = nowMilliseconds();
    focusRetakes = 0;
    keyboardGrabSincePress = false;
    uint32_t buttons = meaning.button | modifiers;
    if (doubleClick.press(meaning.button, e.time, e.event_x, e.event_y))
        buttons |= kPlatformDoubleClick;
    ownButtons = uint16_t((ownButtons & e.state) | buttonMask(e.detail));
    grabPointer(e.time);
    callback->platformMouseDown(e.event_x, e.event_y, buttons);
}

void X11Frame::onButtonRelease(const xcb_button_release_event_t& e) {
    const auto meaning = buttonMeaning(e.detail);
    if (meaning.button == 0) return; // wheels send a release per notch
    ownButtons &= e.state & ~buttonMask(e.detail);
    if (ownButtons == 0 && !popupGrabbed) ungrabPointer();
    auto token = alive;
    callback->platformMouseUp(e.event_x, e.event_y, meaning.button | modifiersFromState(e.state));
    if (!*token) return;
    const bool outside =
        e.event_x < 0 || e.event_y < 0 || e.event_x >= width || e.event_y >= height;
    if (ownButtons == 0 && outside) callback->platformMouseExited();
}

void X11Frame::onKeyPress(const xcb_key_press_event_t& e) {
    if (!focusWanted && !popupGrabbed) return;
    const uint32_t sym = connection->keysym(e.detail, e.state);
    if (sym == 0) return;
    const auto key = translateKey(sym, e.state);
    if (key.key == kPlatformKeyNone && key.character == 0) return; // a modifier alone
    callback->platformKeyDown(key);
}

void X11Frame::onFocusOut(const xcb_focus_out_event_t& e) {
    if (e.mode == XCB_NOTIFY_MODE_UNGRAB && e.detail != XCB_NOTIFY_DETAIL_POINTER) {
        auto token = alive;
        onKeyboardGrabEnded(e.sequence);
        if (!*token) return;
    }
    // Focus moving inside us is no loss.
    if (!focusWanted || focusLost || e.detail == XCB_NOTIFY_DETAIL_INFERIOR ||
        e.detail == XCB_NOTIFY_DETAIL_POINTER)
        return;
    // A keyboard grab (a window manager's shortcut) is the user at work: what the focus does
    // during and after it is not the click's doing.
    if (e.mode != XCB_NOTIFY_MODE_NORMAL) keyboardGrabSincePress = true;
    // The grab alone is no loss: the focus comes back as it ends.
    if (e.mode == XCB_NOTIFY_MODE_GRAB || e.mode == XCB_NOTIFY_MODE_UNGRAB) return;
    if (e.mode == XCB_NOTIFY_MODE_NORMAL && focusTakenByTheClick() && retakeFocus()) return;
    focusLost = true;
    setKeyEvents(false);
    callback->platformFocusLost();
}

} // namespace X11

IPlatformFrame* X11::createPlatformFrame(IPlatformFrameCallback* callback, uint32_t parent,
                                         int width, int height, const FrameConfig& config) {
    if (callback == nullptr || config.runLoop == nullptr) return nullptr;
    auto connection = XcbConnection::acquire();
    if (connection == nullptr) return nullptr;
    auto frame = std::make_unique<X11Frame>(callback, std::move(connection), config.runLoop);
    if (!frame->open(parent, width, height)) return nullptr;
    return frame.release();
}

} // namespace VSTGUI
