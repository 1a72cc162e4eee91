/*
 * Implements a display-less platform window for tests. install() swaps in a factory, so each new
 * frame gets one of these windows. Invalidations queue up until render() draws them into a cairo
 * ARGB32 surface through the frame callback. A fake millisecond clock drives the single timer, and
 * the input helpers feed synthetic mouse, wheel and key events to that same callback. A shared
 * alive flag lets the multi-step helpers stop when a callback destroys the window partway through.
 */
#include "ui/toolkit/offscreen_frame.h"
#include "ui/toolkit/cframe.h"
#include <cairo.h>

namespace VSTGUI {

namespace {

// Set for each window the factory makes and cleared by that window's destructor, so last() does
// not point at a destroyed window made here.
OffscreenPlatformFrame* lastMade = nullptr;

// The parent handle and config are ignored; only the size reaches the constructor.
IPlatformFrame* makeOffscreen(IPlatformFrameCallback* callback, void*, int width, int height,
                              IPlatformFrameConfig*) {
    lastMade = new OffscreenPlatformFrame(callback, width, height);
    return lastMade;
}

// UTF-8 to code points; a broken sequence becomes U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the count of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three; anything else, such as a stray continuation byte, is -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence that would run past the end is replaced too, skipping only its lead byte. The
        // extra==0 term keeps the test from ever firing for ASCII.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits (masks 0x1F, 0x0F, 0x07), then appends six bits per
        // continuation byte: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace

OffscreenPlatformFrame::OffscreenPlatformFrame(IPlatformFrameCallback* callback, int width,
                                               int height)
    : callback(callback), w(width), h(height) {
    // cairo gets at least 1×1, while w and h keep the requested values; with a non-positive size
    // pixel() answers 0 everywhere.
    image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w > 0 ? w : 1, h > 0 ? h : 1);
}

OffscreenPlatformFrame::~OffscreenPlatformFrame() {
    *alive = false;
    if (lastMade == this) lastMade = nullptr;
    cairo_surface_destroy(image);
}

void OffscreenPlatformFrame::install() {
    setPlatformFrameFactory(makeOffscreen);
}
void OffscreenPlatformFrame::uninstall() {
    setPlatformFrameFactory(nullptr);
}
OffscreenPlatformFrame* OffscreenPlatformFrame::last() {
    return lastMade;
}

OffscreenPlatformFrame* OffscreenPlatformFrame::of(CFrame* frame) {
    return frame ? dynamic_cast<OffscreenPlatformFrame*>(frame->getPlatformFrame()) : nullptr;
}

void OffscreenPlatformFrame::invalidRect(const PlatformRect& r) {
    pending.push_back(r);
    ++invalidations;
}

bool OffscreenPlatformFrame::setSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // Same size keeps the surface and its pixels; a new surface starts blank, so the next render
    // redraws everything.
    if (width == w && height == h) return true;
    cairo_surface_destroy(image);
    w = width;
    h = height;
    image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    everythingDirty = true;
    return true;
}

void OffscreenPlatformFrame::requestTimer(uint32_t milliseconds) {
    // One timer at a time: a new request replaces the old one, and 0 cancels. Due times are on the
    // fake clock, so nothing fires before advance().
    timerDue = milliseconds ? clock + milliseconds : 0;
}

void OffscreenPlatformFrame::render() {
    if (everythingDirty) {
        renderAll();
        return;
    }
    if (pending.empty()) return;
    // The queue is taken before drawing, so invalidations raised inside platformDraw wait for the
    // next render instead of growing the list being walked.
    auto rects = std::move(pending);
    pending.clear();
    cairo_t* cr = cairo_create(image);
    for (auto& r : rects) callback->platformDraw(cr, r);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    ++renders;
}

void OffscreenPlatformFrame::renderAll() {
    pending.clear();
    everythingDirty = false;
    cairo_t* cr = cairo_create(image);
    // CLEAR wipes the surface to transparent; the fresh context then draws with cairo's default
    // operator.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    cr = cairo_create(image);
    callback->platformDraw(cr, PlatformRect{0, 0, static_cast<double>(w), static_cast<double>(h)});
    cairo_destroy(cr);
    cairo_surface_flush(image);
    ++renders;
}

bool OffscreenPlatformFrame::savePng(const std::string& path) {
    render();
    return cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

uint32_t OffscreenPlatformFrame::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    // Flushes pending cairo drawing into the data. ARGB32 keeps each pixel as one native-endian
    // 32-bit word, alpha on top, premultiplied.
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
}

void OffscreenPlatformFrame::advance(uint64_t milliseconds) {
    uint64_t target = clock + milliseconds;
    auto token = alive;
    // The clock jumps to each due time and timerDue is cleared before the callback, so a
    // re-request schedules from the firing time. With clock 1000, a 30 ms timer re-requested each
    // time and advance(100), it fires at 1030, 1060 and 1090, then the clock stops at 1100 with
    // 1120 pending.
    while (timerDue != 0 && timerDue <= target) {
        clock = timerDue;
        timerDue = 0;
        callback->platformTimer();
        // The callback may have destroyed this window; no member may be touched.
        if (!*token) return;
    }
    clock = target;
}

int32_t OffscreenPlatformFrame::mouseDown(double x, double y, uint32_t buttons) {
    return callback->platformMouseDown(x, y, buttons);
}

int32_t OffscreenPlatformFrame::mouseMove(double x, double y, uint32_t buttons) {
    return callback->platformMouseMoved(x, y, buttons);
}

int32_t OffscreenPlatformFrame::mouseUp(double x, double y, uint32_t buttons) {
    return callback->platformMouseUp(x, y, buttons);
}

int32_t OffscreenPlatformFrame::click(double x, double y, uint32_t buttons) {
    auto token = alive;
    int32_t result = mouseDown(x, y, buttons);
    // If the down closed the window the up is dropped; the down's result is still returned.
    if (*token) mouseUp(x, y, buttons);
    return result;
}

void OffscreenPlatformFrame::drag(double x0, double y0, double x1, double y1, int steps,
                                  uint32_t buttons) {
    if (steps < 1) steps = 1;
    auto token = alive;
    mouseDown(x0, y0, buttons);
    // Moves land at i/steps of the way, the last on the end point: 4 steps from x 0 to 100 give
    // 25, 50, 75, 100.
    for (int i = 1; i <= steps && *token; ++i) {
        double t = static_cast<double>(i) / steps;
        mouseMove(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, buttons);
    }
    if (*token) mouseUp(x1, y1, buttons);
}

bool OffscreenPlatformFrame::wheel(double x, double y, double deltaY, double deltaX,
                                   uint32_t modifiers) {
    // The callback takes deltaX before deltaY, the reverse of this method's order.
    return callback->platformMouseWheel(x, y, deltaX, deltaY, modifiers);
}

bool OffscreenPlatformFrame::clickOutside(double x, double y, uint32_t buttons) {
    if (!popupGrab) return false;
    click(x, y, buttons);
    return true;
}

bool OffscreenPlatformFrame::key(PlatformKey k, uint32_t modifiers) {
    if (!hasKeyboard()) return false;
    PlatformKeyEvent event;
    event.key = k;
    event.modifiers = modifiers;
    return callback->platformKeyDown(event);
}

bool OffscreenPlatformFrame::type(const std::string& utf8) {
    if (!hasKeyboard()) return false;
    auto token = alive;
    for (uint32_t cp : decodeUtf8(utf8)) {
        if (!*token) return true;
        PlatformKeyEvent event;
        event.character = cp;
        // Checked per character because a key may end editing or close the popup; the rest of the
        // text then goes nowhere, and the result stays true.
        if (hasKeyboard()) callback->platformKeyDown(event);
    }
    return true;
}

void OffscreenPlatformFrame::exitMouse() {
    callback->platformMouseExited();
}

void OffscreenPlatformFrame::loseFocus() {
    // Only focus ends; a popup grab, and so hasKeyboard(), can remain.
    keyboardFocus = false;
    callback->platformFocusLost();
}

void OffscreenPlatformFrame::hide() {
    popupGrab = false;
    callback->platformHidden();
}

} // namespace VSTGUI
