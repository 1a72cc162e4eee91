// The toolkit's frame in the X11 window of a host that a window manager (openbox) manages,
// played with xdotool: value fields keep the keyboard whoever moves the X focus around the
// click that starts the edit, and open menus hold pointer and keyboard as popup menus do.
#include "tests/unit/x11/editor_in_host.h"

namespace X11Test {
namespace {

using namespace VSTGUI;

class X11EditorInputTest : public EditorInHostTest {};

TEST_F(X11EditorInputTest, EveryClickOnAValueFieldEditsAndKeepsTheKeyboard) {
    // The window manager focuses the host's window for each click and sends it WM_TAKE_FOCUS;
    // the host's toolkit answers at once or a little later, before or after the editor took
    // the focus for its field.
    const int delays[] = {0, 5, 20, 40, 80};
    int kept = 0;
    const int clicks = 15;
    for (int i = 0; i < clicks; ++i) {
        SCOPED_TRACE(i);
        host->setTakeFocusDelay(delays[i % 5]);
        host->keys.clear();
        clickEditor(70, 30);
        const std::string digit = std::to_string(i % 10);
        xdo("key " + digit + " Return");
        if (field->getText() == digit && host->keys.empty()) ++kept;
        EXPECT_FALSE(field->isEditing()) << "Return ends the edit";
    }
    EXPECT_EQ(kept, clicks) << "clicks whose typing reached the field and not the host";
    EXPECT_GE(host->takeFocusAnswers, clicks) << "the host answered each click's WM_TAKE_FOCUS";
    host->keys.clear();
    xdo("type 5");
    EXPECT_EQ(host->keys.size(), 1u) << "after the edit the host has its keys again";
}

TEST_F(X11EditorInputTest, AnotherApplicationActivatedAfterTheClickKeepsTheKeyboard) {
    // Another application's top-level window, of a connection of its own, away from the
    // editor: the pointer stays over the field.
    StandInHost other(runLoop, 700, 100, 200, 100, kToolbar);
    ASSERT_TRUE(other.ok());
    enum Activation { kWindowManager, kItself, kAltTab };
    struct Case {
        const char* what;
        Activation activation;
    } cases[] = {
        {"the window manager activates it (a pager, a task bar)", kWindowManager},
        {"it takes the keyboard itself (a window that pops up)", kItself},
        {"Alt+Tab", kAltTab},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host->setTakeFocusDelay(20);
        clickEditor(70, 30);
        ASSERT_TRUE(field->isEditing());
        runLoop.runFor(200); // some 300 ms after the click
        switch (c.activation) {
        case kWindowManager:
            xdo("windowactivate " + std::to_string(other.topLevelWindow()), 0);
            break;
        case kItself:
            other.takeKeyboard();
            break;
        case kAltTab:
            xdo("key alt+Tab", 0);
            break;
        }
        const auto otherHasIt = [&] {
            const xcb_window_t f = other.inputFocus();
            return f == other.focusProxy() || f == other.topLevelWindow();
        };
        ASSERT_TRUE(runUntil(otherHasIt)) << "the other application gets the keyboard";
        runLoop.runFor(150);
        other.keys.clear();
        host->keys.clear();
        xdo("key 7", 100);
        EXPECT_EQ(other.keys.size(), 1u) << "it keeps the keyboard";
        EXPECT_TRUE(host->keys.empty());
        EXPECT_FALSE(field->isEditing()) << "the edit ended with the focus";
        EXPECT_EQ(field->getText(), "0");
    }
}

TEST_F(X11EditorInputTest, AClickIntoTheHostsWindowCommitsAndEscapeCancels) {
    host->setTakeFocusDelay(20);
    clickEditor(70, 30);
    xdo("key 8");
    clickEditor(75, 30); // a click inside the field goes on editing
    xdo("key 7");
    ASSERT_TRUE(field->isEditing());
    clickToolbar(150, 20, 150);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->getText(), "87");
    EXPECT_EQ(host->clicks, 1);

    clickEditor(70, 30);
    xdo("key 1");
    ASSERT_TRUE(field->isEditing());
    xdo("key Escape");
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->getText(), "87");
    host->keys.clear();
    xdo("key 3");
    EXPECT_EQ(host->keys.size(), 1u) << "the host has the keyboard";
}

TEST_F(X11EditorInputTest, AnOpenMenuHoldsPointerAndKeyboardLikeAPopupMenu) {
    struct Case {
        const char* what;
        int x, button;    // the click that opens: the list, or the settings menu (right click)
        const char* keys; // xdotool key names; none: a click into the host's window
        std::string change;
    } cases[] = {
        {"a click into the host's window closes the list", 70, 1, nullptr, ""},
        {"Escape closes the list", 70, 1, "Escape", ""},
        {"arrows and Return choose from the list", 70, 1, "Down Down Down Up Return", "2 1"},
        {"Right enters a sub-menu of the settings", 200, 3, "Down Right Down KP_Enter", "3 sub 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listener.changes.clear();
        host->keys.clear();
        const int clicksBefore = host->clicks;
        clickEditor(c.x, 70, c.button);
        ASSERT_NE(overlay(), nullptr);
        if (c.keys)
            xdo(std::string("key ") + c.keys);
        else
            clickToolbar(150, 20);
        EXPECT_EQ(host->clicks, clicksBefore) << "the click that closes a popup is its own";
        EXPECT_TRUE(host->keys.empty()) << "the keys were the menu's";
        runLoop.runFor(300); // the fade
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(listener.changes, c.change.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.change});
        xdo("key 3");
        EXPECT_EQ(host->keys.size(), 1u) << "closed, the host has its keys again";
        clickToolbar(150, 20, 40);
        EXPECT_EQ(host->clicks, clicksBefore + 1) << "and its clicks";
    }
}

} // namespace
} // namespace X11Test
