// The toolkit's frame in the X11 window of a host that a window manager (openbox) manages,
// played with xdotool: value fields keep the keyboard whoever moves the X focus around the
// click that starts the edit, and open menus hold pointer and keyboard as popup menus do.
#include "tests/unit/x11/fake_run_loop.h"
#include "tests/unit/x11/stand_in_host.h"
#include "tests/unit/x11/window_manager.h"
#include "tests/unit/x11/xvfb_server.h"
#include "ui/toolkit/option_menu_overlay.h"
#include "ui/toolkit/vstgui.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace X11Test {
namespace {

using namespace VSTGUI;

struct Listener : IControlListener {
    std::vector<std::string> changes;
    void valueChanged(CControl* c) override {
        int32_t index = -1;
        auto* menu = dynamic_cast<COptionMenu*>(c);
        COptionMenu* from = menu ? menu->getLastItemMenu(index) : nullptr;
        changes.push_back(std::to_string(c->getTag()) + (from && from != menu ? " sub " : " ") +
                          (menu ? std::to_string(index) : std::to_string(c->getValue())));
    }
};

// The settings menu's way: a right click anywhere on the panel pops up a menu at the pointer.
class RightClickMenu : public CView {
public:
    RightClickMenu(const CRect& size, COptionMenu* menu) : CView(size), menu(menu) {
        setTransparency(true);
    }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
        if (buttons.getButtonState() != kRButton) return kMouseEventNotImplemented;
        menu->popup(getFrame(), localToFrame(where));
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }

private:
    COptionMenu* menu;
};

class X11EditorInputTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 300, kHeight = 150, kToolbar = 40;

    static void SetUpTestSuite() {
        server = new XvfbServer();
        if (server->running()) manager = new WindowManager();
    }
    static void TearDownTestSuite() {
        delete manager;
        delete server;
        manager = nullptr;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        ASSERT_TRUE(manager != nullptr && manager->running()) << "openbox did not start";
        host = std::make_unique<StandInHost>(runLoop, 100, 100, kWidth, kHeight, kToolbar);
        ASSERT_TRUE(host->ok());
        config.runLoop = &runLoop;
        frame = new CFrame(CRect(0, 0, kWidth, kHeight), &editor);
        field = new CTextEdit(CRect(20, 20, 120, 40), &listener, 1, "0");
        frame->addView(field);
        list = new COptionMenu(CRect(20, 60, 120, 80), &listener, 2);
        for (const char* entry : {"A", "B", "C", "D"}) list->addEntry(entry);
        frame->addView(list);
        // A main menu with two plain entries after a sub-menu of three.
        settings = new COptionMenu(CRect(), &listener, 3);
        auto* sub = new COptionMenu();
        for (const char* entry : {"x", "y", "z"}) sub->addEntry(entry);
        settings->addEntry(sub, "Sub");
        sub->forget();
        settings->addEntry("Plain 1");
        settings->addEntry("Plain 2");
        frame->addView(new RightClickMenu(CRect(150, 0, kWidth, kHeight), settings), field);
        ASSERT_TRUE(frame->open(reinterpret_cast<void*>(uintptr_t(host->embedWindow())),
                                kDefaultNative, &config));
        runLoop.runFor(200);
        const auto p = host->toolbarOnScreen(5, 5);
        xdo("mousemove " + std::to_string(p.first) + " " + std::to_string(p.second), 100);
    }

    void TearDown() override {
        if (frame) frame->close();
        if (settings) settings->forget();
        host.reset();
    }

    // xdotool clicks at a point of the editor (or of the host's toolbar), then the run loop.
    void clickEditor(int x, int y, int button = 1, int runMs = 100) {
        const auto p = host->onScreen(x, y);
        clickAt(p.first, p.second, button, runMs);
    }
    void clickToolbar(int x, int y, int runMs = 100) {
        const auto p = host->toolbarOnScreen(x, y);
        clickAt(p.first, p.second, 1, runMs);
    }
    void clickAt(int x, int y, int button, int runMs) {
        // Down and up, without the pause that xdotool's "click" makes.
        const std::string b = std::to_string(button);
        xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown " + b +
                " mouseup " + b,
            runMs);
    }
    void xdo(const std::string& arguments, int runMs = 40) {
        ASSERT_TRUE(xdotool(arguments)) << arguments;
        runLoop.runFor(runMs);
    }
    OptionMenuOverlay* overlay() const {
        return dynamic_cast<OptionMenuOverlay*>(frame->getModalView());
    }

    static XvfbServer* server;
    static WindowManager* manager;
    FakeRunLoop runLoop;
    std::unique_ptr<StandInHost> host;
    X11::FrameConfig config;
    VSTGUIEditorInterface editor;
    Listener listener;
    CFrame* frame = nullptr;
    CTextEdit* field = nullptr;
    COptionMenu* list = nullptr;
    COptionMenu* settings = nullptr;
};

XvfbServer* X11EditorInputTest::server = nullptr;
WindowManager* X11EditorInputTest::manager = nullptr;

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
