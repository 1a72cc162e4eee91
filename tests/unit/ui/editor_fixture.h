#pragma once
// An editor opened by a fake host: a controller set up as a host does it, a plug frame that
// offers a run loop and records resize requests, and the toolkit's offscreen window (no X
// server), with the bitmaps and fonts the build generated.
#include "tests/unit/ui/host_fakes.h"
#include "tests/unit/ui/hosted_controller.h"
#include "ui/editor/about_box.h"
#include "ui/editor/gui_editor.h"
#include "ui/editor/settings_menu.h"
#include "ui/mirelo_controller.h"
#include "ui/toolkit/offscreen_frame.h"
#include "ui/toolkit/option_menu_overlay.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace TestHost {

using namespace VSTGUI;
using Steinberg::Vst::formatFixed;
using Steinberg::Vst::GUIEditor;

class FakeRunLoop : public Linux::IRunLoop {
public:
    MIRELO_TEST_UNKNOWN(Linux::IRunLoop)
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override {
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler*) override { return kResultOk; }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler,
                                     Linux::TimerInterval ms) override {
        timers.push_back({handler, ms});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override {
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [&](const Timer& t) { return t.handler == handler; }),
                     timers.end());
        return kResultOk;
    }
    void tick() {
        for (const Timer& t : std::vector<Timer>(timers)) t.handler->onTimer();
    }
    struct Timer {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval ms;
    };
    std::vector<Timer> timers;
};

// The host's side of a view: resizes as asked (calling onSize, as hosts do), or refuses; a test
// may act as the host inside the request instead.
class FakePlugFrame : public IPlugFrame {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (offerRunLoop && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
            *obj = static_cast<Linux::IRunLoop*>(&runLoop);
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) ||
            FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* size) override {
        resizes.push_back(*size);
        if (duringResize) return duringResize();
        if (refuse) return kResultFalse;
        return view->onSize(size);
    }
    bool offerRunLoop = true;
    bool refuse = false;
    std::function<tresult()> duringResize;
    FakeRunLoop runLoop;
    std::vector<ViewRect> resizes;
};

inline constexpr const char* kX11 = "X11EmbedWindowID";
// Any non-null parent: the offscreen window does not use it.
inline void* const kParent = reinterpret_cast<void*>(0x1234);

inline std::string artefactPath(const std::string& name) {
    return std::string(MIRELO_TEST_ARTEFACTS) + "/" + name;
}

struct EditorFixture : ::testing::Test, HostedController {
    static void SetUpTestSuite() {
        OffscreenPlatformFrame::install();
        setResourcesFolder(MIRELO_TEST_RESOURCES);
        setFontsFolder(std::string(MIRELO_TEST_RESOURCES) + "/Fonts");
    }
    static void TearDownTestSuite() { OffscreenPlatformFrame::uninstall(); }

    EditorFixture() {
        // The processor's words, as a linked processor would hand them over.
        controller->attachProcessorWords(nullptr, &layout, &status);
    }
    ~EditorFixture() override { closeEditor(); }

    // Takes over a new editor (the controller's own or a test's) and attaches it.
    tresult attach(GUIEditor* made) {
        view = made;
        controller->editor = made;
        view->setFrame(&plugFrame);
        const tresult result = view->attached(kParent, kX11);
        window = view->getFrame() ? OffscreenPlatformFrame::of(view->getFrame()) : nullptr;
        return result;
    }
    tresult openEditor() {
        return attach(static_cast<GUIEditor*>(controller->createView("editor")));
    }
    void closeEditor() {
        if (!view) return;
        view->removed();
        view->release();
        view = nullptr;
        window = nullptr;
    }

    double zoom() const { return view->getFrame()->getZoom(); }
    // Input at panel points, whatever the zoom.
    int32_t click(double x, double y, uint32_t buttons = kPlatformLButton) {
        return window->click(x * zoom(), y * zoom(), buttons);
    }
    void drag(double x0, double y0, double x1, double y1) {
        window->drag(x0 * zoom(), y0 * zoom(), x1 * zoom(), y1 * zoom());
    }
    // Clicks the middle of r (frame coordinates, points); false when r is empty.
    bool clickRect(const CRect& r) {
        if (r.getWidth() <= 0 || r.getHeight() <= 0) return false;
        click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return true;
    }
    // Right-clicks the panel (at `at`, in points) and clicks entry index of subMenu (or of the
    // main menu) with the mouse, as a user does; the choice arrives once the list has faded.
    bool clickSetting(COptionMenu* subMenu, int32_t index, CPoint at = CPoint(260, 300)) {
        COptionMenu& main = view->menu->mainMenu;
        click(at.x, at.y, kPlatformRButton);
        window->advance(20);
        OptionMenuOverlay* overlay = main.getOverlay();
        if (!overlay) return false;
        int32_t mainIndex = index;
        for (int32_t i = 0; i < main.getNbEntries() && subMenu != &main; ++i)
            if (main.getSubMenu(i) == subMenu) mainIndex = i;
        if (!clickRect(overlay->entryRect(0, mainIndex))) return false;
        return subMenu == &main || clickRect(overlay->entryRect(1, index));
    }
    // The same, waiting for the choice to arrive.
    bool chooseSetting(COptionMenu* subMenu, int32_t index) {
        COptionMenu& main = view->menu->mainMenu;
        if (!clickSetting(subMenu, index)) return false;
        window->advance(300);
        return !main.isOpen();
    }
    std::vector<Edit> editsOf(ParamID id) const {
        std::vector<Edit> out;
        for (const Edit& e : handler.edits)
            if (e.id == id) out.push_back(e);
        return out;
    }

    FakePlugFrame plugFrame;
    Mirelo::ProcessorWord layout{3}, status{1};
    GUIEditor* view = nullptr;
    OffscreenPlatformFrame* window = nullptr;
};

} // namespace TestHost
