#pragma once
// The toolkit's frame in the X11 window of a stand-in host that a window manager (openbox)
// manages, played with xdotool: a value field, an option menu, a knob, a panel whose right
// half pops up a settings menu on a right click, a slider, and bare panel beside it.
#include "tests/unit/x11/fake_run_loop.h"
#include "tests/unit/x11/stand_in_host.h"
#include "tests/unit/x11/window_manager.h"
#include "tests/unit/x11/xvfb_server.h"
#include "ui/toolkit/option_menu_overlay.h"
#include "ui/toolkit/vstgui.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace X11Test {

struct ChangeListener : VSTGUI::IControlListener {
    std::vector<std::string> changes;
    void valueChanged(VSTGUI::CControl* c) override;
};

class EditorInHostTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 300, kHeight = 150, kToolbar = 40;
    // Points of the editor: a control that takes the drag (and redraws as it is pressed there),
    // and panel where nothing is.
    static constexpr int kSliderX = 30, kSliderY = 115, kBareX = 135, kBareY = 120;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // xdotool clicks at a point of the editor (or of the host's toolbar), then the run loop.
    void clickEditor(int x, int y, int button = 1, int runMs = 100);
    void clickToolbar(int x, int y, int runMs = 100);
    void clickAt(int x, int y, int button, int runMs);
    void xdo(const std::string& arguments, int runMs = 40);
    // Runs the loop until done() holds, at most maxMs; false when it never did.
    bool runUntil(const std::function<bool()>& done, int maxMs = 3000);
    VSTGUI::OptionMenuOverlay* overlay() const {
        return dynamic_cast<VSTGUI::OptionMenuOverlay*>(frame->getModalView());
    }

    static XvfbServer* server;
    static WindowManager* manager;
    FakeRunLoop runLoop;
    std::unique_ptr<StandInHost> host;
    VSTGUI::X11::FrameConfig config;
    VSTGUI::VSTGUIEditorInterface editor;
    ChangeListener listener;
    VSTGUI::CFrame* frame = nullptr;
    VSTGUI::CTextEdit* field = nullptr;
    VSTGUI::COptionMenu* list = nullptr;
    VSTGUI::COptionMenu* settings = nullptr;
    VSTGUI::CHorizontalSlider* slider = nullptr;
};

} // namespace X11Test
