#include "tests/unit/x11/editor_in_host.h"

namespace X11Test {

using namespace VSTGUI;

namespace {

// The settings menu's way: a right click anywhere on the panel pops up a menu at the pointer.
class RightClickMenu : public CView {
public:
    RightClickMenu(const CRect& size, COptionMenu* menu) : CView(size), menu(menu) {
        setTransparency(true);
    }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
        // Any button other than the right one is left unhandled by this view.
        if (buttons.getButtonState() != kRButton) return kMouseEventNotImplemented;
        menu->popup(getFrame(), localToFrame(where));
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }

private:
    COptionMenu* menu;
};

} // namespace

void ChangeListener::valueChanged(CControl* c) {
    int32_t index = -1;
    auto* menu = dynamic_cast<COptionMenu*>(c);
    // getLastItemMenu yields the menu whose entry was picked, along with that entry's index.
    // Choosing "y" in the sub-menu is recorded as "3 sub 1", choosing "C" in the list as "2 2",
    // and any other control records its tag followed by its value.
    COptionMenu* from = menu ? menu->getLastItemMenu(index) : nullptr;
    changes.push_back(std::to_string(c->getTag()) + (from && from != menu ? " sub " : " ") +
                      (menu ? std::to_string(index) : std::to_string(c->getValue())));
}

XvfbServer* EditorInHostTest::server = nullptr;
WindowManager* EditorInHostTest::manager = nullptr;

void EditorInHostTest::SetUpTestSuite() {
    server = new XvfbServer();
    // The window manager is started only when the display is running, and SetUp then fails each
    // test with a message instead of dereferencing a null manager.
    if (server->running()) manager = new WindowManager();
}

void EditorInHostTest::TearDownTestSuite() {
    delete manager;
    delete server;
    manager = nullptr;
    server = nullptr;
}

void EditorInHostTest::SetUp() {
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
    slider =
        new CHorizontalSlider(CRect(20, 100, 120, 130), &listener, 4, 20, 120, nullptr, nullptr);
    frame->addView(slider);
    // A main menu with two plain entries after a sub-menu of three.
    settings = new COptionMenu(CRect(), &listener, 3);
    auto* sub = new COptionMenu();
    for (const char* entry : {"x", "y", "z"}) sub->addEntry(entry);
    settings->addEntry(sub, "Sub");
    // The creator's reference to the sub-menu is dropped once it has been added to the main menu.
    sub->forget();
    settings->addEntry("Plain 1");
    settings->addEntry("Plain 2");
    // The right-click area covers the panel from x 150 to the right edge, clear of the controls at
    // x 20 to 120.
    frame->addView(new RightClickMenu(CRect(150, 0, kWidth, kHeight), settings), field);
    ASSERT_TRUE(frame->open(reinterpret_cast<void*>(uintptr_t(host->embedWindow())), kDefaultNative,
                            &config));
    // The run loop is pumped so the window can map and draw, and the pointer is then parked on the
    // toolbar so that it starts outside the editor.
    runLoop.runFor(200);
    const auto p = host->toolbarOnScreen(5, 5);
    xdo("mousemove " + std::to_string(p.first) + " " + std::to_string(p.second), 100);
}

void EditorInHostTest::TearDown() {
    if (frame) frame->close();
    // settings is held only through a plain pointer in RightClickMenu, so the fixture drops its
    // own reference here.
    if (settings) settings->forget();
    host.reset();
}

void EditorInHostTest::clickEditor(int x, int y, int button, int runMs) {
    const auto p = host->onScreen(x, y);
    clickAt(p.first, p.second, button, runMs);
}

void EditorInHostTest::clickToolbar(int x, int y, int runMs) {
    const auto p = host->toolbarOnScreen(x, y);
    clickAt(p.first, p.second, 1, runMs);
}

void EditorInHostTest::clickAt(int x, int y, int button, int runMs) {
    // Down and up, without the pause that xdotool's "click" makes.
    const std::string b = std::to_string(button);
    xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown " + b +
            " mouseup " + b,
        runMs);
}

void EditorInHostTest::xdo(const std::string& arguments, int runMs) {
    ASSERT_TRUE(xdotool(arguments)) << arguments;
    runLoop.runFor(runMs);
}

bool EditorInHostTest::runUntil(const std::function<bool()>& done, int maxMs) {
    // The deadline is checked between 10 ms pumps, so with maxMs 500 done is tested about 50 times
    // before false is returned.
    const uint64_t end = monotonicMilliseconds() + uint64_t(maxMs);
    while (!done()) {
        if (monotonicMilliseconds() >= end) return false;
        runLoop.runFor(10);
    }
    return true;
}

} // namespace X11Test
