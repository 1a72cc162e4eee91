// The editor as a host sees it: attaching, sizes, zoom, content scale, the idle timer.
#include "tests/unit/ui/editor_fixture.h"
#include "ui/editor/product_layout.h"

#include <cmath>
#include <limits>

namespace {

using namespace TestHost;

struct ZoomCase {
    double normalized;
    int32 width, height;
    const char* artefact;
};

class EditorZoom : public EditorFixture, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(EditorZoom, OpensAtTheZoomOfTheSettingsAndDrawsThePanel) {
    const ZoomCase c = GetParam();
    controller->setParamNormalized(Mirelo::kParamZoom, c.normalized);
    ASSERT_EQ(openEditor(), kResultOk);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), c.width);
    EXPECT_EQ(size.getHeight(), c.height);
    EXPECT_EQ(window->width(), c.width);
    EXPECT_EQ(window->height(), c.height);
    EXPECT_DOUBLE_EQ(zoom(), 1 + c.normalized);
    window->renderAll();
    // The panel's picture, not the frame's black: the background is the panel's dark grey.
    const uint32_t pixel = window->pixel(c.width / 2, c.height - 3);
    EXPECT_NE(pixel & 0xFFFFFF, 0u);
    EXPECT_TRUE(window->savePng(artefactPath(c.artefact)));
}

INSTANTIATE_TEST_SUITE_P(Zooms, EditorZoom,
                         ::testing::Values(ZoomCase{0.0, 520, 310, "editor_100.png"},
                                           ZoomCase{0.5, 780, 465, "editor_150.png"},
                                           ZoomCase{0.75, 910, 542, "editor_175.png"},
                                           ZoomCase{1.0, 1040, 620, "editor_200.png"}));

TEST(EditorArtwork, EveryBitmapHasItsLayoutSizeAndASharpVariant) {
    namespace L = Mirelo::Layout;
    setResourcesFolder(MIRELO_TEST_RESOURCES);
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"panel.png", L::kPanelWidth, L::kPanelHeight},
        {"invalid.png", L::kPanelWidth, L::kPanelHeight},
        {"about.png", L::kPanelWidth, L::kPanelHeight},
        {"buttonInv.png", L::kBypassButton.width, 2 * L::kBypassButton.height},
        {"knob_S.png", L::kControlKnob.width, L::kControlKnob.height},
        {"knob_handle_Bk.png", L::kKnobHandleSize, L::kKnobHandleSize},
        {"slider_h_S.png", L::kGateSlider.width, L::kGateSlider.height},
        {"slider_h_handle.png", L::kSliderHandleWidth, L::kGateSlider.height},
    };
    for (const Case& c : cases) {
        auto bitmap = makeOwned(new CBitmap(CResourceDescription(c.name)));
        ASSERT_TRUE(bitmap->isLoaded()) << c.name;
        EXPECT_EQ(bitmap->getWidth(), c.width) << c.name;
        EXPECT_EQ(bitmap->getHeight(), c.height) << c.name;
        double scale = 0;
        bitmap->variantFor(1.75, &scale);
        EXPECT_EQ(scale, 2.0) << c.name;
    }
}

TEST_F(EditorFixture, AcceptsOnlyTheX11EmbedType) {
    IPlugView* v = controller->createView("editor");
    for (const char* type : {"X11EmbedWindowID", "HWND", "NSView", "", "x11embedwindowid"})
        EXPECT_EQ(v->isPlatformTypeSupported(type),
                  std::string(type) == "X11EmbedWindowID" ? kResultTrue : kResultFalse)
            << type;
    EXPECT_EQ(v->isPlatformTypeSupported(nullptr), kResultFalse);
    v->release();
}

TEST_F(EditorFixture, RefusesToAttachWithoutRunLoopParentOrKnownType) {
    auto* made = static_cast<GUIEditor*>(controller->createView("editor"));
    made->setFrame(&plugFrame);
    EXPECT_EQ(made->attached(kParent, "HWND"), kResultFalse);
    EXPECT_EQ(made->attached(nullptr, kX11), kResultFalse);
    plugFrame.offerRunLoop = false;
    EXPECT_EQ(made->attached(kParent, kX11), kResultFalse);
    made->setFrame(nullptr);
    EXPECT_EQ(made->attached(kParent, kX11), kResultFalse);
    EXPECT_EQ(made->getFrame(), nullptr);
    EXPECT_EQ(made->menu, nullptr);
    EXPECT_TRUE(plugFrame.runLoop.timers.empty());
    EXPECT_EQ(made->removed(), kResultOk); // harmless without a window
    made->release();
}

TEST_F(EditorFixture, RunsAHundredMillisecondIdleTimerOnlyWhileAttached) {
    ASSERT_EQ(openEditor(), kResultOk);
    ASSERT_EQ(plugFrame.runLoop.timers.size(), 1u);
    EXPECT_EQ(plugFrame.runLoop.timers[0].ms, 100u);
    plugFrame.runLoop.tick();
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(plugFrame.runLoop.timers.empty());
    EXPECT_EQ(view->getFrame(), nullptr);
    EXPECT_EQ(view->menu, nullptr);
    // Attached again, it builds everything anew.
    ASSERT_EQ(view->attached(kParent, kX11), kResultOk);
    EXPECT_NE(view->menu, nullptr);
    EXPECT_EQ(plugFrame.runLoop.timers.size(), 1u);
    // A second attach while open is refused and changes nothing.
    EXPECT_EQ(view->attached(kParent, kX11), kResultFalse);
    EXPECT_EQ(plugFrame.runLoop.timers.size(), 1u);
}

TEST_F(EditorFixture, IdleTicksRepaintNothingWhileNothingChanges) {
    ASSERT_EQ(openEditor(), kResultOk);
    window->render();
    const int invalidations = window->invalidationCount();
    for (int i = 0; i < 10; ++i) plugFrame.runLoop.tick();
    window->advance(2000);
    EXPECT_EQ(window->invalidationCount(), invalidations);
    EXPECT_TRUE(window->pendingInvalidations().empty());
    // Refreshing an unchanged status draws nothing either.
    view->refreshStatusOverlay();
    plugFrame.runLoop.tick();
    EXPECT_EQ(window->invalidationCount(), invalidations);
}

TEST_F(EditorFixture, TakesTheHostsSizesAndRefusesImpossibleOnes) {
    ASSERT_EQ(openEditor(), kResultOk);
    EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
    struct Case {
        ViewRect rect;
        tresult result;
    };
    const Case cases[] = {
        {ViewRect(0, 0, 600, 400), kResultTrue}, {ViewRect(0, 0, 0, 0), kResultFalse},
        {ViewRect(0, 0, -5, 10), kResultFalse},  {ViewRect(10, 10, 5, 5), kResultFalse},
        {ViewRect(0, 0, 1, 1), kResultTrue},     {ViewRect(0, 0, 100000, 310), kResultFalse},
    };
    for (Case c : cases) EXPECT_EQ(view->onSize(&c.rect), c.result);
    ViewRect size;
    view->getSize(&size);
    EXPECT_EQ(size.getWidth(), 1); // the last size taken
    EXPECT_EQ(window->width(), 1);
}

TEST_F(EditorFixture, HostContentScaleMultipliesTheZoom) {
    controller->setParamNormalized(Mirelo::kParamZoom, 0.25);
    ASSERT_EQ(openEditor(), kResultOk);
    FUnknownPtr<IPlugViewContentScaleSupport> scale(static_cast<IPlugView*>(view));
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->setContentScaleFactor(2.f), kResultTrue);
    EXPECT_DOUBLE_EQ(zoom(), 2.5);
    ASSERT_FALSE(plugFrame.resizes.empty());
    EXPECT_EQ(plugFrame.resizes.back().getWidth(), 1300);
    EXPECT_EQ(plugFrame.resizes.back().getHeight(), 775);
    EXPECT_EQ(window->width(), 1300);
    for (float bad : {0.f, -1.f, 100.f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(scale->setContentScaleFactor(bad), kResultFalse);
    EXPECT_DOUBLE_EQ(zoom(), 2.5);
}

TEST_F(EditorFixture, HostKeysReachTheFrameOnlyWhileOpen) {
    IPlugView* closed = controller->createView("editor");
    EXPECT_EQ(closed->onKeyDown('a', 0, 0), kResultFalse);
    closed->release();
    ASSERT_EQ(openEditor(), kResultOk);
    EXPECT_EQ(view->onKeyDown(0, 200, 0), kResultFalse); // no such key, nothing has focus
}

TEST_F(EditorFixture, TheControllerForgetsOnlyTheViewThatGoes) {
    IPlugView* first = controller->createView("editor");
    IPlugView* second = controller->createView("editor");
    EXPECT_EQ(static_cast<IPlugView*>(controller->editor), second);
    first->release();
    EXPECT_EQ(static_cast<IPlugView*>(controller->editor), second);
    second->release();
    EXPECT_EQ(controller->editor, nullptr);
}

TEST_F(EditorFixture, ReleasingAnOpenViewClosesItsWindow) {
    ASSERT_EQ(openEditor(), kResultOk);
    view->release(); // a host that forgets removed()
    view = nullptr;
    EXPECT_EQ(controller->editor, nullptr);
    EXPECT_EQ(OffscreenPlatformFrame::last(), nullptr);
    EXPECT_TRUE(plugFrame.runLoop.timers.empty()); // no timer left pointing at it
}

} // namespace
