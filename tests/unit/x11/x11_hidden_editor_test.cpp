// The editor's window hidden under it by the host or the window manager (its own child window
// is told nothing when a window above it is unmapped): what was open ends as a click elsewhere
// would end it, and no grab outlives the presses and menus it was for.
#include "tests/unit/x11/editor_in_host.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace X11Test {
namespace {

using namespace VSTGUI;

class X11HiddenEditorTest : public EditorInHostTest {
protected:
    enum Hiding { kHostHides, kMinimised, kEmbedUnmapped };

    // Hides the editor the way given, or shows it again, and waits until it is so.
    void setShown(Hiding how, bool shown) {
        switch (how) {
        case kHostHides:
            shown ? host->show() : host->hide();
            break;
        case kMinimised:
            xdo(std::string(shown ? "windowactivate " : "windowminimize ") +
                    std::to_string(host->topLevelWindow()),
                0);
            break;
        case kEmbedUnmapped:
            host->setEmbedMapped(shown);
            break;
        }
        ASSERT_TRUE(runUntil([&] { return host->embedViewable() == shown; }))
            << (shown ? "shown again" : "hidden");
        if (shown) runLoop.runFor(100);
    }
    void hide(Hiding how) { setShown(how, false); }
    void show(Hiding how) { setShown(how, true); }
    void hideAndShow(Hiding how) {
        hide(how);
        show(how);
    }

    // The host has keys and clicks again: nothing of the editor holds them.
    void expectTheHostHasKeysAndClicks() {
        host->keys.clear();
        const int clicksBefore = host->clicks;
        xdo("key Escape", 60);
        EXPECT_EQ(host->keys.size(), 1u) << "Escape reaches the host";
        clickToolbar(150, 20, 60);
        EXPECT_EQ(host->clicks, clicksBefore + 1) << "a click on the host's toolbar reaches it";
    }
};

// Whether a client other than the editor and the host can grab the pointer now.
bool anotherClientGrabsThePointer() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* reply = xcb_grab_pointer_reply(c,
                                         xcb_grab_pointer(c, 0, root, XCB_EVENT_MASK_BUTTON_PRESS,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                          XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                         nullptr);
    const bool granted = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_disconnect(c);
    return granted;
}

TEST_F(X11HiddenEditorTest, WhatIsOpenWhenTheEditorIsHiddenEndsAsAClickElsewhereWould) {
    struct Case {
        const char* what;
        Hiding how;
        int menuCycles; // the list opened, hidden and shown again, one after the other
    } cases[] = {
        {"the host hides its window (its answer to the window manager's close)", kHostHides, 4},
        {"the window manager minimises the host's window and restores it", kMinimised, 2},
        {"the host unmaps the window the editor lies in", kEmbedUnmapped, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int cycle = 0; cycle < c.menuCycles; ++cycle) {
            SCOPED_TRACE(cycle);
            listener.changes.clear();
            clickEditor(70, 70);
            ASSERT_NE(overlay(), nullptr) << "the list is open";
            hideAndShow(c.how);
            EXPECT_EQ(overlay(), nullptr) << "the list closed";
            EXPECT_TRUE(listener.changes.empty()) << "choosing nothing";
            expectTheHostHasKeysAndClicks();
        }

        listener.changes.clear();
        clickEditor(70, 30);
        xdo("key 4");
        ASSERT_TRUE(field->isEditing());
        hideAndShow(c.how);
        EXPECT_FALSE(field->isEditing()) << "the edit ended";
        EXPECT_EQ(field->getText(), "4") << "keeping what was typed";
        EXPECT_EQ(listener.changes.size(), 1u);
        expectTheHostHasKeysAndClicks();
        field->setText("0");
    }
}

TEST_F(X11HiddenEditorTest, AReleaseTheEditorNeverSawLeavesNoGrabBehind) {
    // The host hides the editor under a press and shows it again; the release comes on the
    // desktop, while the editor is hidden or after it is back. The slider redraws as it is
    // pressed, which sends what waits to the server; the bare panel redraws nothing.
    enum Closing { kNoMenu, kChoice, kEscape, kClickOutside };
    struct Case {
        const char* what;
        int x, y;
        bool releasedWhileHidden;
        Closing closing;
    } cases[] = {
        {"bare panel, no menu after", kBareX, kBareY, true, kNoMenu},
        {"bare panel, a menu closed by a choice", kBareX, kBareY, true, kChoice},
        {"bare panel, a menu closed by Escape", kBareX, kBareY, true, kEscape},
        {"bare panel, a menu closed by a click outside", kBareX, kBareY, true, kClickOutside},
        {"slider, no menu after", kSliderX, kSliderY, false, kNoMenu},
        {"slider, a menu closed by a choice", kSliderX, kSliderY, false, kChoice},
        {"slider, a menu closed by Escape", kSliderX, kSliderY, false, kEscape},
        {"slider, a menu closed by a click outside", kSliderX, kSliderY, false, kClickOutside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        slider->setValue(0.5f);
        const auto press = host->onScreen(c.x, c.y);
        xdo("mousemove " + std::to_string(press.first) + " " + std::to_string(press.second) +
                " mousedown 1",
            100);
        hide(kHostHides);
        if (c.releasedWhileHidden) xdo("mousemove 1200 760 mouseup 1", 100); // on the desktop
        show(kHostHides);
        if (!c.releasedWhileHidden) xdo("mousemove 1200 760 mouseup 1", 100);
        if (c.closing != kNoMenu) {
            clickEditor(200, 70, 3);
            ASSERT_NE(overlay(), nullptr) << "the settings menu is open";
            if (c.closing == kChoice) {
                const CRect entry = overlay()->entryRect(0, 1);
                clickEditor(int(entry.getCenter().x), int(entry.getCenter().y));
            } else if (c.closing == kEscape) {
                xdo("key Escape");
            } else {
                clickToolbar(150, 20);
            }
            runLoop.runFor(300); // the fade
            EXPECT_EQ(overlay(), nullptr);
        }
        EXPECT_TRUE(anotherClientGrabsThePointer()) << "the editor holds no grab";
        const int clicksBefore = host->clicks;
        for (int i = 0; i < 3; ++i) clickToolbar(150, 20, 60);
        EXPECT_EQ(host->clicks - clicksBefore, 3) << "the host gets its clicks";
    }
}

} // namespace
} // namespace X11Test
