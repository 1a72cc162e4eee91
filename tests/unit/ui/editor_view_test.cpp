// The editor as a host sees it: attaching, sizes, zoom, content scale, the idle timer.
#include "tests/unit/ui/editor_fixture.h"
#include "ui/editor/product_layout.h"

#include <cmath>
#include <limits>

namespace {

using namespace TestHost;

// One zoom setting: the normalized zoom parameter, the window size it must give, and the file the
// rendered picture is saved to.
struct ZoomCase {
    double normalized;
    int32 width, height;
    const char* artefact;
};

// Combines the editor fixture's setup with gtest's value parameters, so each ZoomCase runs on a
// fresh controller and view.
class EditorZoom : public EditorFixture, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(EditorZoom, OpensAtTheZoomOfTheSettingsAndDrawsThePanel) {
    const ZoomCase c = GetParam();
    // Set before opening, so the editor reads the zoom while it attaches; the zoom factor is 1
    // plus this value.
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

// Each size is 520×310 times the zoom: 0.5 gives 1.5, so 780×465; 0.75 gives 1.75, so 910×542.5,
// expected as 542.
INSTANTIATE_TEST_SUITE_P(Zooms, EditorZoom,
                         ::testing::Values(ZoomCase{0.0, 520, 310, "editor_100.png"},
                                           ZoomCase{0.5, 780, 465, "editor_150.png"},
                                           ZoomCase{0.75, 910, 542, "editor_175.png"},
                                           ZoomCase{1.0, 1040, 620, "editor_200.png"}));

// Each bitmap's 1x size must equal its layout box; the bypass button is twice its box's height, so
// it holds two states stacked.
TEST(EditorArtwork, EveryBitmapHasItsLayoutSizeAndASharpVariant) {
    namespace L = Mirelo::Layout;
    // Needed so CResourceDescription can find the bitmaps by file name.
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
        // makeOwned keeps the only reference, so each iteration's bitmap goes away at the end of
        // the loop body.
        auto bitmap = makeOwned(new CBitmap(CResourceDescription(c.name)));
        ASSERT_TRUE(bitmap->isLoaded()) << c.name;
        EXPECT_EQ(bitmap->getWidth(), c.width) << c.name;
        EXPECT_EQ(bitmap->getHeight(), c.height) << c.name;
        double scale = 0;
        // Asking for 1.75 must report 2.0 for every bitmap, so each one has a double-resolution
        // variant to scale down from.
        bitmap->variantFor(1.75, &scale);
        EXPECT_EQ(scale, 2.0) << c.name;
    }
}

TEST_F(EditorFixture, AcceptsOnlyTheX11EmbedType) {
    IPlugView* v = controller->createView("editor");
    // Only the exact spelling is accepted; the lower-case form, the empty string and other
    // platforms' types are all refused, and the null check follows.
    for (const char* type : {"X11EmbedWindowID", "HWND", "NSView", "", "x11embedwindowid"})
        EXPECT_EQ(v->isPlatformTypeSupported(type),
                  std::string(type) == "X11EmbedWindowID" ? kResultTrue : kResultFalse)
            << type;
    EXPECT_EQ(v->isPlatformTypeSupported(nullptr), kResultFalse);
    v->release();
}

// Four refused attaches: wrong platform type, null parent, a frame that offers no run loop, and no
// frame at all. Afterwards no frame, menu or timer may be left behind.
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
    // One idle tick while attached, so the callback has run before removed() takes the timer away.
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

// After a first full render, ten idle ticks and 2000 ms of window time must add no invalidation.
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
    // Refused: zero size, negative width, an inverted rectangle (right 5 below left 10 gives width
    // -5) and a 100000-pixel width; a 1×1 rect is accepted.
    const Case cases[] = {
        {ViewRect(0, 0, 600, 400), kResultTrue}, {ViewRect(0, 0, 0, 0), kResultFalse},
        {ViewRect(0, 0, -5, 10), kResultFalse},  {ViewRect(10, 10, 5, 5), kResultFalse},
        {ViewRect(0, 0, 1, 1), kResultTrue},     {ViewRect(0, 0, 100000, 310), kResultFalse},
    };
    // Each case is a copy because onSize takes a non-const pointer.
    for (Case c : cases) EXPECT_EQ(view->onSize(&c.rect), c.result);
    ViewRect size;
    view->getSize(&size);
    // Refused sizes leave the view unchanged, so the last accepted size, 1×1, is the one in force.
    EXPECT_EQ(size.getWidth(), 1); // the last size taken
    EXPECT_EQ(window->width(), 1);
}

// The zoom 0.25 gives 1.25; a content scale of 2 doubles it to 2.5, and 520×310 times 2.5 is
// 1300×775.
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
    // Zero, negative, 100 and NaN are refused, and the zoom keeps the value from the scale of 2.
    for (float bad : {0.f, -1.f, 100.f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(scale->setContentScaleFactor(bad), kResultFalse);
    EXPECT_DOUBLE_EQ(zoom(), 2.5);
}

TEST_F(EditorFixture, HostKeysReachTheFrameOnlyWhileOpen) {
    IPlugView* closed = controller->createView("editor");
    // A view that was never attached takes no key.
    EXPECT_EQ(closed->onKeyDown('a', 0, 0), kResultFalse);
    closed->release();
    ASSERT_EQ(openEditor(), kResultOk);
    EXPECT_EQ(view->onKeyDown(0, 200, 0), kResultFalse); // no such key, nothing has focus
}

// A key as a host forwards it: a character, or a virtual key code (the toolkit's VKEY values
// are VST 3's), and no modifiers.
struct HostKey {
    // The typed character, or 0 for a key that types nothing.
    char16 character;
    // A VKEY code, or 0 for a plain character; space sets both.
    int16 code;
};
constexpr HostKey kSpace{' ', VKEY_SPACE}, kUp{0, VKEY_UP}, kDown{0, VKEY_DOWN},
    kRight{0, VKEY_RIGHT}, kReturn{0, VKEY_RETURN}, kEscape{0, VKEY_ESCAPE};
constexpr HostKey digit(char c) {
    return {char16(c), 0};
}

TEST_F(EditorFixture, HostKeysGoToAnEditingFieldOrAnOpenMenuOnly) {
    namespace L = Mirelo::Layout;
    ASSERT_EQ(openEditor(), kResultOk);
    auto down = [&](HostKey k) { return view->onKeyDown(k.character, k.code, 0); };
    auto up = [&](HostKey k) { return view->onKeyUp(k.character, k.code, 0); };

    // Nothing edits: every key is the host's, also after a click on a knob or a list.
    click(L::kControlKnob.x + 23, L::kControlKnob.y + 23);
    // Clicking the knob and then the list, then Escape to close the list, must leave nothing that
    // takes keys.
    click(L::kType.x + 10, L::kType.y + 10);
    window->key(kPlatformKeyEscape);
    window->advance(300);
    ASSERT_EQ(view->getFrame()->getModalView(), nullptr);
    // Kept to show afterwards that no host key moved the knob's value.
    const double control = controller->getParamNormalized(Mirelo::kParamControl);
    for (HostKey k : {kSpace, kUp, kDown, kReturn, kEscape, digit('5')}) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(down(k), kResultFalse);
        EXPECT_EQ(up(k), kResultFalse);
        EXPECT_EQ(view->getFrame()->getModalView(), nullptr) << "no list opens";
    }
    EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamControl), control);

    // A value field edits: it takes what it types, and the host's other keys stay the host's.
    click(L::kControlField.x + 10, L::kControlField.y + 10);
    // Typing "37 " then Return gives the field the text 37, read as 0.37 normalized.
    for (HostKey k : {digit('3'), digit('7'), kSpace}) EXPECT_EQ(down(k), kResultTrue);
    EXPECT_EQ(down(kUp), kResultFalse) << "a field has no use for Up";
    EXPECT_EQ(up(digit('3')), kResultTrue);
    EXPECT_EQ(up(kUp), kResultFalse);
    EXPECT_EQ(down(kReturn), kResultTrue);
    EXPECT_NEAR(controller->getParamNormalized(Mirelo::kParamControl), 0.37, 1e-6);
    // The release of a key whose press the view took is taken too, but only once: the second
    // release of 7 is refused.
    EXPECT_EQ(up(kReturn), kResultTrue) << "the release of a used key";
    EXPECT_EQ(up(digit('7')), kResultTrue);
    EXPECT_EQ(up(digit('7')), kResultFalse) << "only once";
    EXPECT_EQ(down(digit('5')), kResultFalse) << "the edit is over";

    // The settings menu is open: the host's arrows move in it, Return chooses, Escape closes.
    click(260, 300, kPlatformRButton);
    window->advance(20);
    EXPECT_EQ(down(HostKey{'a', 0}), kResultFalse);
    EXPECT_EQ(down(kEscape), kResultTrue);
    window->advance(300);
    EXPECT_EQ(view->getFrame()->getModalView(), nullptr);
    click(260, 300, kPlatformRButton);
    window->advance(20);
    // The fourth entry is the zoom sub-menu; its second entry "125%".
    for (HostKey k : {kDown, kDown, kDown, kDown, kRight, kDown, kReturn})
        EXPECT_EQ(down(k), kResultTrue);
    window->advance(300);
    // Zoom is 1 plus the normalized value, so 125% is stored as 0.25.
    EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamZoom), 0.25);
    EXPECT_DOUBLE_EQ(zoom(), 1.25);
}

// The controller points at the newest view; releasing an older one leaves that pointer alone, and
// releasing the newest clears it.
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
    // Releasing the view without removed() must still close the offscreen window, clear the
    // controller's pointer and unregister the idle timer.
    view->release(); // a host that forgets removed()
    view = nullptr;
    EXPECT_EQ(controller->editor, nullptr);
    EXPECT_EQ(OffscreenPlatformFrame::last(), nullptr);
    EXPECT_TRUE(plugFrame.runLoop.timers.empty()); // no timer left pointing at it
}

} // namespace
