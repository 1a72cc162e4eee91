// The X11 window under a private Xvfb: what it paints and when, the pointer and keys that
// xdotool sends, keyboard focus, timers, sizes, and hosts that misbehave.
#include "tests/unit/x11/fake_run_loop.h"
#include "tests/unit/x11/recording_callback.h"
#include "tests/unit/x11/sent_bytes.h"
#include "tests/unit/x11/xvfb_server.h"
#include "ui/toolkit/platform_frame.h"
#include "ui/toolkit/x11/xcb_connection.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace X11Test {
namespace {

using namespace VSTGUI;

// One Xvfb server serves the whole suite, while each test gets its own host connection, a 600 x
// 400 black parent at the screen's origin and a frame opened in that parent on the fake run loop.
class X11FrameTest : public ::testing::Test {
protected:
    // The server is started once per suite and deleted after it, so SetUp only checks that it
    // runs.
    static void SetUpTestSuite() { server = new XvfbServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        // A null display name makes xcb use the DISPLAY environment variable.
        host = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(host), 0);
        screen = xcb_setup_roots_iterator(xcb_get_setup(host)).data;
        parent = makeParent(0, 0, 600, 400);
        // Every frame opened through config is driven by this fake loop; a config without a run
        // loop is refused, as RefusesWhatItCannotOpenAndLeavesNothingBehind expects.
        config.runLoop = &runLoop;
    }

    void TearDown() override {
        // The frame is destroyed before the parent and the connection it lives on go away. host is
        // still null only when SetUp stopped at its first assertion.
        frame.reset();
        if (host != nullptr) {
            xcb_destroy_window(host, parent);
            xcb_disconnect(host);
        }
    }

    // A host window at (x, y) of the screen, in the root visual unless told otherwise.
    xcb_window_t makeParent(int x, int y, int w, int h, uint8_t depth = 0,
                            xcb_visualid_t visual = 0) {
        const xcb_window_t window = xcb_generate_id(host);
        // Depth 0 takes the root visual and a black background. Any other depth gets a colormap
        // made for the given visual, because a window whose depth or visual differs from its
        // parent's needs its own colormap and an explicit border pixel. The values follow the mask
        // bits in order: background, border, colormap.
        if (depth == 0) {
            const uint32_t values[] = {screen->black_pixel};
            xcb_create_window(host, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(x),
                              int16_t(y), uint16_t(w), uint16_t(h), 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                              values);
        } else {
            const xcb_colormap_t map = xcb_generate_id(host);
            xcb_create_colormap(host, XCB_COLORMAP_ALLOC_NONE, map, screen->root, visual);
            const uint32_t values[] = {0, 0, map};
            xcb_create_window(host, depth, window, screen->root, int16_t(x), int16_t(y),
                              uint16_t(w), uint16_t(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                              XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
        }
        xcb_map_window(host, window);
        // Waits until the server has mapped the window, so a frame opened right after finds a
        // viewable parent.
        sync();
        return window;
    }

    // A round trip: once the GetInputFocus reply arrives, the server has handled every earlier
    // request on this connection.
    void sync() { std::free(xcb_get_input_focus_reply(host, xcb_get_input_focus(host), nullptr)); }

    // With in left at 0 the fixture's parent is used. The 100 ms run lets the frame's map, first
    // Expose and paint happen before the test looks. The returned pointer is null when creation is
    // refused.
    IPlatformFrame* open(int w = 200, int h = 150, xcb_window_t in = 0) {
        frame.reset(X11::createPlatformFrame(&callback, in ? in : parent, w, h, config));
        runLoop.runFor(100);
        return frame.get();
    }

    std::vector<xcb_window_t> children(xcb_window_t of) {
        std::vector<xcb_window_t> out;
        // A window that no longer exists gives no reply, so the list comes back empty.
        auto* reply = xcb_query_tree_reply(host, xcb_query_tree(host, of), nullptr);
        if (reply == nullptr) return out;
        auto* list = xcb_query_tree_children(reply);
        out.assign(list, list + xcb_query_tree_children_length(reply));
        std::free(reply);
        return out;
    }

    xcb_window_t child() {
        auto list = children(parent);
        // XCB_NONE unless the parent has exactly one child, so a missing or duplicated window
        // fails the comparisons that use it.
        return list.size() == 1 ? list[0] : XCB_NONE;
    }

    std::pair<int, int> size(xcb_window_t w) {
        auto* g = xcb_get_geometry_reply(host, xcb_get_geometry(host, w), nullptr);
        // A failed geometry query reads as 0 x 0.
        if (g == nullptr) return {0, 0};
        const std::pair<int, int> s{g->width, g->height};
        std::free(g);
        return s;
    }

    // The colour on screen, red, green, blue.
    uint32_t pixel(int x, int y) {
        // Reads from the root window, so the result is what is on screen wherever the frame or its
        // parent sits. The plane mask takes all planes.
        auto* image =
            xcb_get_image_reply(host,
                                xcb_get_image(host, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                              int16_t(x), int16_t(y), 1, 1, ~0u),
                                nullptr);
        // Masked colours never exceed 0xffffff, so a failed read never equals an expected colour.
        if (image == nullptr) return 0xffffffff;
        uint32_t value = 0;
        std::memcpy(&value, xcb_get_image_data(image), 4);
        std::free(image);
        // Only the low 24 bits are kept, which drops the fourth byte of the 32-bit pixel.
        return value & 0xffffff;
    }

    xcb_window_t focus() {
        auto* reply = xcb_get_input_focus_reply(host, xcb_get_input_focus(host), nullptr);
        // XCB_NONE when the reply fails.
        const xcb_window_t f = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return f;
    }

    void send(const std::string& xdotoolArguments) {
        ASSERT_TRUE(xdotool(xdotoolArguments)) << xdotoolArguments;
        // After xdotool succeeds, 120 ms of the loop lets the frame take in the events it caused.
        runLoop.runFor(120);
    }

    static XvfbServer* server;
    xcb_connection_t* host = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t parent = XCB_NONE;
    FakeRunLoop runLoop;
    X11::FrameConfig config;
    RecordingCallback callback;
    // frame is declared last, so it is destroyed before the callback and the run loop it was
    // given.
    std::unique_ptr<IPlatformFrame> frame;
};

XvfbServer* X11FrameTest::server = nullptr;

// The parent sits at the screen origin and the child is expected at the parent's origin, so screen
// and window coordinates agree: (199, 149) is the last pixel of the 200 x 150 window and (250, 10)
// falls on the black parent.
TEST_F(X11FrameTest, OpensAMappedChildAndPaintsIt) {
    ASSERT_NE(open(), nullptr);
    const xcb_window_t window = child();
    ASSERT_NE(window, XCB_NONE);
    EXPECT_EQ(size(window), std::make_pair(200, 150));
    auto* attributes =
        xcb_get_window_attributes_reply(host, xcb_get_window_attributes(host, window), nullptr);
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_VIEWABLE);
    std::free(attributes);
    ASSERT_FALSE(callback.draws.empty()) << "the first Expose paints";
    EXPECT_EQ(pixel(10, 10), RecordingCallback::kColour);
    EXPECT_EQ(pixel(199, 149), RecordingCallback::kColour);
    EXPECT_NE(pixel(250, 10), RecordingCallback::kColour) << "nothing outside the window";
}

// An idle frame must wake for nothing: no paints, no timer and no fd wake-ups over 500 ms.
TEST_F(X11FrameTest, IdleCostsNothingAndDirtyAreasMergeIntoOnePaint) {
    ASSERT_NE(open(), nullptr);
    callback.forget();
    const auto firesBefore = runLoop.timerFires;
    const auto wakeUpsBefore = runLoop.fdWakeUps;
    runLoop.runFor(500);
    EXPECT_TRUE(callback.draws.empty());
    EXPECT_EQ(runLoop.timerCount(), 0u) << "no timer while nothing changes";
    EXPECT_EQ(runLoop.timerFires, firesBefore);
    EXPECT_EQ(runLoop.fdWakeUps, wakeUpsBefore);

    frame->invalidRect({10, 10, 50, 50});
    frame->invalidRect({20.4, 20.6, 60.2, 55.5}); // overlaps: one paint of the union
    frame->invalidRect({30, 30, 40, 40});         // inside: nothing more
    runLoop.runFor(100);
    // Worked union: left and top come from the first rectangle (10, 10); right 60.2 rounds out to
    // 61 and bottom 55.5 to 56.
    ASSERT_EQ(callback.draws.size(), 1u);
    EXPECT_EQ(callback.draws[0].left, 10);
    EXPECT_EQ(callback.draws[0].top, 10);
    EXPECT_EQ(callback.draws[0].right, 61);
    EXPECT_EQ(callback.draws[0].bottom, 56);
    EXPECT_EQ(runLoop.timerCount(), 0u) << "the repaint timer stops once painted";

    callback.forget();
    // Entirely outside the 200 x 150 window, so nothing is painted.
    frame->invalidRect({-50, -50, -10, -10}); // outside the window
    runLoop.runFor(100);
    EXPECT_TRUE(callback.draws.empty());
}

// Each step paints a 50 x 71 point knob in a new colour while the bytes written to the frame's
// connection are counted.
TEST_F(X11FrameTest, AKnobDragStepUploadsTheKnobNotTheWindow) {
    // The panel at 100 % and 200 % with the "Control" knob's 50 x 71 points changing per step.
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        // The frame goes before its parent, which is rebuilt at the panel size of 520 x 310 times
        // the zoom.
        frame.reset();
        xcb_destroy_window(host, parent);
        parent = makeParent(0, 0, 520 * zoom, 310 * zoom);
        ASSERT_NE(open(520 * zoom, 310 * zoom), nullptr);
        // Lets the paint from opening finish before the count starts.
        runLoop.runFor(50);
        const PlatformRect knob{121.0 * zoom, 94.0 * zoom, 171.0 * zoom, 165.0 * zoom};
        // 50 x 71 x 4 = 14200 bytes at zoom 1; at zoom 2, 100 x 142 x 4 = 56800.
        const double knobBytes = 50.0 * zoom * 71 * zoom * 4;
        callback.forget();
        // The socket of the connection the frames share; the bytes written on it are counted until
        // watchSentBytes(-1).
        watchSentBytes(X11::XcbConnection::acquire()->fd());
        constexpr int kSteps = 10;
        for (int step = 0; step < kSteps; ++step) {
            // Alternating colours make every step change the knob's pixels; the last step, 9, is
            // odd and leaves 0x30a050.
            callback.colour = step % 2 ? 0x30a050 : RecordingCallback::kColour;
            frame->invalidRect(knob);
            runLoop.runFor(25);
        }
        const double perStep = double(sentBytes()) / kSteps;
        watchSentBytes(-1);
        RecordProperty("bytes_per_step_at_zoom_" + std::to_string(zoom), int(perStep));
        EXPECT_EQ(callback.draws.size(), size_t(kSteps));
        EXPECT_GE(perStep, knobBytes) << "the knob's pixels reach the window";
        // A step may cost at most 1.2 times the knob's pixels plus 512 bytes: 17552 at zoom 1 and
        // 68672 at zoom 2, far below a full 520 x 310 window.
        EXPECT_LT(perStep, knobBytes * 1.2 + 512) << "and not the rest of the window";
        // (140, 120) lies inside the knob's 121..171 x 94..165 and (300, 120) outside it, both
        // scaled by the zoom.
        EXPECT_EQ(pixel(140 * zoom, 120 * zoom), 0x30a050u) << "the last step shows";
        EXPECT_EQ(pixel(300 * zoom, 120 * zoom), RecordingCallback::kColour);
        // Restored so the next zoom and later tests paint in the default colour.
        callback.colour = RecordingCallback::kColour;
    }
}

TEST_F(X11FrameTest, ClicksButtonsWheelsAndModifiers) {
    ASSERT_NE(open(), nullptr);
    callback.forget();
    send("mousemove 20 30 click 1");
    auto downs = callback.of(MouseCall::down);
    auto ups = callback.of(MouseCall::up);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    // Window coordinates equal the screen's here because the child sits at the screen origin.
    EXPECT_EQ(downs[0].x, 20);
    EXPECT_EQ(downs[0].y, 30);
    EXPECT_EQ(downs[0].buttons, kPlatformLButton);
    EXPECT_EQ(ups[0].buttons, kPlatformLButton);

    struct Case {
        const char* press;
        uint32_t buttons;
    } cases[] = {{"click 2", kPlatformMButton},
                 {"click 3", kPlatformRButton},
                 {"keydown shift click 1 keyup shift", kPlatformLButton | kPlatformShift},
                 {"keydown ctrl click 1 keyup ctrl", kPlatformLButton | kPlatformControl},
                 {"keydown alt click 3 keyup alt", kPlatformRButton | kPlatformAlt}};
    // Modifiers come from keys that xdotool holds down around the click and show up in the same
    // buttons word as the button.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        runLoop.runFor(300); // no double click with the one before
        callback.forget();
        send(c.press);
        downs = callback.of(MouseCall::down);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].buttons, c.buttons);
        EXPECT_EQ(callback.of(MouseCall::up).size(), 1u);
    }

    struct Wheel {
        int button;
        double dx, dy;
    } wheels[] = {{4, 0, 1}, {5, 0, -1}, {6, -1, 0}, {7, 1, 0}};
    for (const auto& w : wheels) {
        SCOPED_TRACE(w.button);
        callback.forget();
        send("click " + std::to_string(w.button));
        auto turns = callback.of(MouseCall::wheel);
        ASSERT_EQ(turns.size(), 1u);
        EXPECT_EQ(turns[0].deltaX, w.dx);
        EXPECT_EQ(turns[0].deltaY, w.dy);
        EXPECT_TRUE(callback.of(MouseCall::down).empty());
        EXPECT_TRUE(callback.of(MouseCall::up).empty()) << "wheel releases are ignored";
    }
}

// Only the first case should flag its second press: 40 ms apart at one place. The others are 400
// ms apart or 20 px apart.
TEST_F(X11FrameTest, DoubleClickOnlyForQuickNearPresses) {
    ASSERT_NE(open(), nullptr);
    struct Case {
        const char* presses;
        bool secondIsDouble;
    } cases[] = {{"mousemove 40 40 click --repeat 2 --delay 40 1", true},
                 {"click 1 sleep 0.4 click 1", false},                        // too slow
                 {"mousemove 40 40 click 1 mousemove 60 40 click 1", false}}; // too far
    for (const auto& c : cases) {
        SCOPED_TRACE(c.presses);
        runLoop.runFor(300); // apart from the presses before
        callback.forget();
        send(c.presses);
        const auto downs = callback.of(MouseCall::down);
        ASSERT_EQ(downs.size(), 2u);
        EXPECT_FALSE(downs[0].buttons & kPlatformDoubleClick);
        EXPECT_EQ(bool(downs[1].buttons & kPlatformDoubleClick), c.secondIsDouble);
    }
}

// The press at (10, 10) is inside the window; (300, 250) is outside its 200 x 150. Moves and the
// release keep arriving there with the left button set.
TEST_F(X11FrameTest, DragsContinueOutsideTheWindowAndLeavingIsReported) {
    ASSERT_NE(open(), nullptr);
    callback.forget();
    send("mousemove 10 10 mousedown 1 mousemove 100 100 mousemove 300 250 mouseup 1");
    auto moves = callback.of(MouseCall::moved);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().x, 300);
    EXPECT_EQ(moves.back().y, 250);
    EXPECT_TRUE(moves.back().buttons & kPlatformLButton);
    auto ups = callback.of(MouseCall::up);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].x, 300);
    ASSERT_FALSE(callback.mouse.empty());
    EXPECT_EQ(callback.mouse.back().kind, MouseCall::exited) << "released outside";

    callback.forget();
    // Without a button held, moves inside report no buttons and no exit; moving to (500, 350)
    // reports exactly one exit.
    send("mousemove 50 50 mousemove 60 50");
    EXPECT_TRUE(callback.of(MouseCall::exited).empty());
    ASSERT_FALSE(callback.of(MouseCall::moved).empty());
    EXPECT_EQ(callback.of(MouseCall::moved).back().buttons, 0u);
    send("mousemove 500 350");
    EXPECT_EQ(callback.of(MouseCall::exited).size(), 1u);
}

TEST_F(X11FrameTest, KeysOnlyWhileFocusIsTakenAndFocusGoesBack) {
    ASSERT_NE(open(), nullptr);
    // The parent holds the focus first, so the click and typing that follow test that a click
    // alone takes no keys.
    xcb_set_input_focus(host, XCB_INPUT_FOCUS_PARENT, parent, XCB_CURRENT_TIME);
    sync();
    send("mousemove 20 20 click 1 type a");
    EXPECT_TRUE(callback.keys.empty()) << "host shortcuts stay the host's";

    frame->takeKeyboardFocus();
    runLoop.runFor(50);
    // The frame's own child window now holds the X input focus.
    EXPECT_EQ(focus(), child());
    send("type a1");
    send("key Return KP_Enter BackSpace Left Escape ctrl+a shift+b");
    struct Expected {
        uint32_t character;
        PlatformKey key;
        uint32_t modifiers;
    } expected[] = {{'a', kPlatformKeyNone, 0},
                    {'1', kPlatformKeyNone, 0},
                    {0, kPlatformKeyReturn, 0},
                    {0, kPlatformKeyEnter, 0},
                    {0, kPlatformKeyBackspace, 0},
                    {0, kPlatformKeyLeft, 0},
                    {0, kPlatformKeyEscape, 0},
                    {'a', kPlatformKeyNone, kPlatformControl},
                    {'B', kPlatformKeyNone, kPlatformShift}};
    ASSERT_EQ(callback.keys.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(callback.keys[i].character, expected[i].character);
        EXPECT_EQ(callback.keys[i].key, expected[i].key);
        EXPECT_EQ(callback.keys[i].modifiers, expected[i].modifiers);
    }
    // Keys that reached the frame while it held the focus count as no loss.
    EXPECT_EQ(callback.focusLosses, 0);

    frame->releaseKeyboardFocus();
    runLoop.runFor(50);
    // Releasing hands the focus back to the window that had it before takeKeyboardFocus, here the
    // parent.
    EXPECT_EQ(focus(), parent) << "the focus goes back where it was";
    callback.keys.clear();
    send("type z");
    EXPECT_TRUE(callback.keys.empty());
}

TEST_F(X11FrameTest, FocusTakenAwayIsReportedAndNotTakenBack) {
    ASSERT_NE(open(), nullptr);
    xcb_set_input_focus(host, XCB_INPUT_FOCUS_PARENT, parent, XCB_CURRENT_TIME);
    sync();
    frame->takeKeyboardFocus();
    runLoop.runFor(50);
    ASSERT_EQ(focus(), child());
    // Another client moves the focus to PointerRoot while the frame holds it.
    xcb_set_input_focus(host, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                        XCB_CURRENT_TIME);
    sync();
    runLoop.runFor(100);
    EXPECT_EQ(callback.focusLosses, 1);
    frame->releaseKeyboardFocus();
    runLoop.runFor(50);
    // After a loss, releaseKeyboardFocus must not take the focus back to the parent.
    EXPECT_EQ(focus(), XCB_INPUT_FOCUS_POINTER_ROOT) << "the new owner keeps it";
}

// Timers are one-shot: a request fires once, a new request replaces the pending one, and 0 cancels
// it.
TEST_F(X11FrameTest, TimersFireOnceAndCanBeReplacedOrCancelled) {
    ASSERT_NE(open(), nullptr);
    frame->requestTimer(40);
    runLoop.runFor(200);
    EXPECT_EQ(callback.timers, 1);
    EXPECT_EQ(runLoop.timerCount(), 0u);

    callback.forget();
    frame->requestTimer(40);
    // Cancels the 40 ms request made just before, so nothing fires within 150 ms.
    frame->requestTimer(0);
    runLoop.runFor(150);
    EXPECT_EQ(callback.timers, 0);

    frame->requestTimer(1000);
    // Replaces the 1000 ms timer: one fire within 150 ms and no timer left.
    frame->requestTimer(30);
    runLoop.runFor(150);
    EXPECT_EQ(callback.timers, 1);
    EXPECT_EQ(runLoop.timerCount(), 0u);
}

TEST_F(X11FrameTest, SetSizeResizesAndRepaintsAndRefusesOddSizes) {
    ASSERT_NE(open(), nullptr);
    callback.forget();
    ASSERT_TRUE(frame->setSize(300, 220));
    runLoop.runFor(100);
    EXPECT_EQ(size(child()), std::make_pair(300, 220));
    ASSERT_FALSE(callback.draws.empty());
    // The repaint after a resize covers the new size out to its right and bottom edges.
    EXPECT_EQ(callback.draws.back().right, 300);
    EXPECT_EQ(callback.draws.back().bottom, 220);
    EXPECT_EQ(pixel(290, 210), RecordingCallback::kColour);

    // Zero and negative sizes are refused, and so are sizes too large for X, whose window sizes
    // are 16-bit.
    const std::pair<int, int> odd[] = {{0, 10}, {10, 0}, {-5, -5}, {100000, 10}, {10, 1 << 30}};
    for (const auto& s : odd) {
        SCOPED_TRACE(s.first);
        EXPECT_FALSE(frame->setSize(s.first, s.second));
    }
    runLoop.runFor(50);
    // The refused calls left the size set before them unchanged.
    EXPECT_EQ(size(child()), std::make_pair(300, 220));
}

TEST_F(X11FrameTest, AWindowTheHostResizesIsPaintedWhole) {
    ASSERT_NE(open(), nullptr);
    callback.forget();
    const uint32_t values[] = {320, 240};
    // The host resizes the frame's window directly, without setSize.
    xcb_configure_window(host, child(), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    sync();
    runLoop.runFor(100);
    ASSERT_FALSE(callback.draws.empty());
    EXPECT_EQ(callback.draws.back().right, 320);
    EXPECT_EQ(callback.draws.back().bottom, 240);
    EXPECT_EQ(pixel(310, 230), RecordingCallback::kColour);
}

TEST_F(X11FrameTest, ARGBParentTakesTheChild) {
    xcb_visualid_t argb = 0;
    // Stops at the first TrueColor visual of depth 32: the inner break ends the visual loop and
    // the outer condition tests argb.
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !argb; xcb_depth_next(&d))
        if (d.data->depth == 32)
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                    argb = v.data->visual_id;
                    break;
                }
    if (argb == 0) GTEST_SKIP() << "this server has no 32-bit visual";
    const xcb_window_t deep = makeParent(0, 0, 400, 300, 32, argb);
    ASSERT_NE(open(200, 150, deep), nullptr);
    EXPECT_EQ(children(deep).size(), 1u);
    EXPECT_FALSE(callback.draws.empty());
    // The frame goes before the deep parent, which TearDown does not destroy.
    frame.reset();
    xcb_destroy_window(host, deep);
}

TEST_F(X11FrameTest, RefusesWhatItCannotOpenAndLeavesNothingBehind) {
    // A window id the server once had but no longer does.
    const xcb_window_t gone = makeParent(0, 0, 100, 100);
    xcb_destroy_window(host, gone);
    sync();
    struct Case {
        const char* what;
        xcb_window_t parent;
        int width, height;
        bool runLoop;
    } cases[] = {{"no run loop", parent, 200, 150, false},
                 {"no parent", XCB_NONE, 200, 150, true},
                 {"a parent that is gone", gone, 200, 150, true},
                 {"no size", parent, 0, 150, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        X11::FrameConfig cfg;
        cfg.runLoop = c.runLoop ? &runLoop : nullptr;
        std::unique_ptr<IPlatformFrame> f(
            X11::createPlatformFrame(&callback, c.parent, c.width, c.height, cfg));
        EXPECT_EQ(f, nullptr);
        runLoop.runFor(30);
        // The fixture's parent is checked whatever parent the case used, so a refused open leaves
        // no window there, no run-loop handler and no timer.
        EXPECT_TRUE(children(parent).empty());
        EXPECT_EQ(runLoop.handlerCount(), 0u);
        EXPECT_EQ(runLoop.timerCount(), 0u);
    }
    // A null callback is refused too.
    EXPECT_EQ(X11::createPlatformFrame(nullptr, parent, 200, 150, config), nullptr);
}

// Closing must clean up while a timer, a dirty area, the keyboard focus and a pressed button are
// all pending.
TEST_F(X11FrameTest, ClosingUnregistersEverythingAndDestroysTheWindow) {
    ASSERT_NE(open(), nullptr);
    frame->requestTimer(1000);
    frame->invalidRect({0, 0, 10, 10});
    frame->takeKeyboardFocus();
    send("mousemove 20 20 mousedown 1"); // grabbed while closing
    frame.reset();
    runLoop.runFor(50);
    EXPECT_EQ(runLoop.handlerCount(), 0u);
    EXPECT_EQ(runLoop.timerCount(), 0u);
    EXPECT_TRUE(children(parent).empty());
    // Releases the button pressed above so the next test does not start with it held; the frame is
    // already gone.
    ASSERT_TRUE(xdotool("mouseup 1"));
}

TEST_F(X11FrameTest, AParentThatDisappearsLeavesAQuietFrame) {
    ASSERT_NE(open(), nullptr);
    // Destroying the parent destroys the frame's child window with it.
    xcb_destroy_window(host, parent);
    sync();
    runLoop.runFor(100);
    callback.forget();
    frame->invalidRect({0, 0, 50, 50});
    // Every call on the orphaned frame stays quiet: no paint, and setSize fails.
    EXPECT_FALSE(frame->setSize(300, 300));
    frame->takeKeyboardFocus();
    frame->releaseKeyboardFocus();
    runLoop.runFor(100);
    EXPECT_TRUE(callback.draws.empty());
    frame.reset();
    EXPECT_EQ(runLoop.handlerCount(), 0u);

    // The shared connection still serves a new editor.
    parent = makeParent(0, 0, 600, 400);
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(callback.draws.empty());
}

TEST_F(X11FrameTest, AnXServerThatDiesLeavesTheRunLoopAlone) {
    // Saved because the second server changes DISPLAY for the process.
    const std::string ours = server->displayName();
    {
        XvfbServer doomed; // points DISPLAY at itself
        ASSERT_TRUE(doomed.running());
        xcb_connection_t* doomedHost = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(doomedHost), 0);
        xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(doomedHost)).data;
        const xcb_window_t window = xcb_generate_id(doomedHost);
        xcb_create_window(doomedHost, XCB_COPY_FROM_PARENT, window, root->root, 0, 0, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual, 0, nullptr);
        xcb_map_window(doomedHost, window);
        std::free(xcb_get_input_focus_reply(doomedHost, xcb_get_input_focus(doomedHost), nullptr));
        // The frame is put into a window of the short-lived server, so its connection is one to
        // that server.
        frame.reset(X11::createPlatformFrame(&callback, window, 200, 150, config));
        ASSERT_NE(frame, nullptr);
        runLoop.runFor(100);
        xcb_disconnect(doomedHost);
    } // the server goes
    // Later connections, including the next open, reach the suite's server again.
    setenv("DISPLAY", ours.c_str(), 1);
    runLoop.runFor(200);
    // The dead connection's fd and timers must be gone from the loop.
    EXPECT_EQ(runLoop.handlerCount(), 0u) << "a dead connection is no longer watched";
    EXPECT_EQ(runLoop.timerCount(), 0u);
    // Calls on a frame whose server died must not register anything new or touch the loop.
    frame->invalidRect({0, 0, 10, 10});
    frame->requestTimer(10);
    runLoop.runFor(100);
    frame.reset();

    ASSERT_NE(open(), nullptr) << "a new editor gets a new connection";
    EXPECT_FALSE(callback.draws.empty());
}

TEST_F(X11FrameTest, TwoEditorsShareTheConnectionAndEachGetsItsOwnEvents) {
    // A second host window below the first, at screen (0, 420).
    const xcb_window_t second = makeParent(0, 420, 300, 170);
    RecordingCallback otherCallback;
    ASSERT_NE(open(), nullptr);
    std::unique_ptr<IPlatformFrame> other(
        X11::createPlatformFrame(&otherCallback, second, 200, 150, config));
    ASSERT_NE(other, nullptr);
    runLoop.runFor(100);
    EXPECT_FALSE(otherCallback.draws.empty());
    callback.forget();
    send("mousemove 20 440 click 1");
    EXPECT_TRUE(callback.of(MouseCall::down).empty());
    ASSERT_EQ(otherCallback.of(MouseCall::down).size(), 1u);
    // Screen (20, 440) is (20, 20) in the second parent, and the event goes only to the frame
    // there, in its own coordinates.
    EXPECT_EQ(otherCallback.of(MouseCall::down)[0].y, 20);

    frame.reset();
    otherCallback.forget();
    runLoop.runFor(300);
    // The remaining frame still gets its own events after the other one is closed.
    send("click 3");
    EXPECT_EQ(otherCallback.of(MouseCall::down).size(), 1u);
    other.reset();
    xcb_destroy_window(host, second);
}

} // namespace
} // namespace X11Test
