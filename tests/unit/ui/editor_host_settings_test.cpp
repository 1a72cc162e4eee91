// The settings as the host changes them while the editor is open (automation, a state, a
// preset), and the zoom and the window's size that always agree, even with a host that refuses
// a size or a zoom that changed before the view was attached.
#include "tests/unit/ui/editor_fixture.h"
#include "ui/editor/editor_texts.h"
#include "ui/editor/product_texts.h"

#include <cmath>
#include <functional>

namespace {

using namespace TestHost;

struct HostSettingsFixture : EditorFixture {
    CMenu& menu() { return *view->menu; }
    ViewRect viewSize() {
        ViewRect size;
        view->getSize(&size);
        return size;
    }
    // Frame zoom, window, view size and the Zoom menu's check all show zoom.
    void expectZoom(double zoomFactor, int32 width, int32 height) {
        EXPECT_DOUBLE_EQ(zoom(), zoomFactor);
        EXPECT_EQ(window->width(), width);
        EXPECT_EQ(window->height(), height);
        EXPECT_EQ(viewSize().getWidth(), width);
        EXPECT_EQ(viewSize().getHeight(), height);
        EXPECT_EQ(menu().zoomMenu.getCurrentIndex(), std::lround((zoomFactor - 1) * 4));
        EXPECT_DOUBLE_EQ(view->userZoom(), zoomFactor);
    }
    // The zoom setting went back to the host as one gesture of its own: begin, the value in
    // force, end.
    void expectZoomSentBack(double normalized) {
        const std::vector<Edit> edits = editsOf(Mirelo::kParamZoom);
        ASSERT_EQ(edits.size(), 3u);
        EXPECT_EQ(edits[0].kind, 'b');
        EXPECT_EQ(edits[1].kind, 'p');
        EXPECT_EQ(edits[1].value, normalized);
        EXPECT_EQ(edits[2].kind, 'e');
    }
};

TEST_F(HostSettingsFixture, TheOpenEditorFollowsEverySettingTheHostSets) {
    ASSERT_EQ(openEditor(), kResultOk);
    handler.edits.clear();
    struct Case {
        ParamID id;
        double normalized;
        COptionMenu* subMenu;
        int32 checked;
        std::function<void()> expectApplied;
    };
    const Case cases[] = {
        {Mirelo::kParamZoom, 0.5, &menu().zoomMenu, 2,
         [&] {
             ASSERT_FALSE(plugFrame.resizes.empty());
             EXPECT_EQ(plugFrame.resizes.back().getWidth(), 780);
             expectZoom(1.5, 780, 465);
         }},
        {Mirelo::kParamZoom, 0.3, &menu().zoomMenu, 1, [&] { expectZoom(1.25, 650, 387); }},
        {Mirelo::kParamZoom, 0.0, &menu().zoomMenu, 0, [&] { expectZoom(1.0, 520, 310); }},
        {Mirelo::kParamLanguage, 1.0, &menu().languageMenu, 1,
         [&] {
             EXPECT_EQ(menu().mainMenu.getEntry(0)->getTitle(), Mirelo::kMenuTitlesJapanese[0]);
             EXPECT_EQ(menu().getTooltipText(), "control + クリック: メニューの表示");
             EXPECT_EQ(view->controls[Mirelo::kParamMix]->getTooltipText(), Mirelo::kTooltipMix[1]);
         }},
        {Mirelo::kParamLanguage, 0.0, &menu().languageMenu, 0,
         [&] {
             EXPECT_EQ(menu().mainMenu.getEntry(0)->getTitle(), "Factory Presets");
             EXPECT_EQ(view->controls[Mirelo::kParamMix]->getTooltipText(), Mirelo::kTooltipMix[0]);
         }},
        {Mirelo::kParamShowTooltips, 1.0, &menu().tooltipMenu, 1,
         [&] { EXPECT_TRUE(view->getFrame()->tooltipsEnabled()); }},
        {Mirelo::kParamShowTooltips, 0.3, &menu().tooltipMenu, 0,
         [&] { EXPECT_FALSE(view->getFrame()->tooltipsEnabled()); }},
        {Mirelo::kParamKnobMode, 1.0, &menu().knobModeMenu, 1,
         [&] { EXPECT_EQ(view->getFrame()->getKnobMode(), VSTGUI::kCircularMode); }},
        {Mirelo::kParamKnobMode, 0.0, &menu().knobModeMenu, 0,
         [&] { EXPECT_EQ(view->getFrame()->getKnobMode(), VSTGUI::kLinearMode); }},
        {Mirelo::kParamSrcPhase, 1.0, &menu().srcPhaseMenu, 1, [] {}},
        {Mirelo::kParamLatencyNotification, 1.0, &menu().latencyMenu, 1, [] {}},
        {Mirelo::kParamCyclicClear, 1.0, &menu().cyclicClearMenu, 1, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " = " << c.normalized);
        ASSERT_EQ(controller->setParamNormalized(c.id, c.normalized), kResultOk);
        EXPECT_EQ(c.subMenu->getCurrentIndex(), c.checked);
        c.expectApplied();
    }
    EXPECT_TRUE(handler.edits.empty()); // the host's own changes are not sent back
}

TEST_F(HostSettingsFixture, AfterTheHostsZoomTheMenuResizesOnceAndTheCheckedEntrySendsNothing) {
    ASSERT_EQ(openEditor(), kResultOk);
    handler.edits.clear();
    controller->setParamNormalized(Mirelo::kParamZoom, 0.5); // "150%" from the host
    ASSERT_EQ(plugFrame.resizes.size(), 1u);
    expectZoom(1.5, 780, 465);

    ASSERT_TRUE(chooseSetting(&menu().zoomMenu, 2)); // "150%", checked
    EXPECT_TRUE(handler.edits.empty());
    EXPECT_EQ(plugFrame.resizes.size(), 1u);

    ASSERT_TRUE(chooseSetting(&menu().zoomMenu, 0)); // "100%": one request, one edit
    ASSERT_EQ(plugFrame.resizes.size(), 2u);
    EXPECT_EQ(plugFrame.resizes[1].getWidth(), 520);
    expectZoom(1.0, 520, 310);
    ASSERT_EQ(handler.edits.size(), 1u);
    EXPECT_EQ(handler.edits[0].id, static_cast<ParamID>(Mirelo::kParamZoom));
    EXPECT_EQ(handler.edits[0].value, 0.0);

    // Every other setting the same way: set by the host, chosen again from the menu.
    controller->setParamNormalized(Mirelo::kParamLanguage, 1.0);
    handler.edits.clear();
    ASSERT_TRUE(chooseSetting(&menu().languageMenu, 1));
    EXPECT_TRUE(handler.edits.empty());
    ASSERT_TRUE(chooseSetting(&menu().languageMenu, 0));
    EXPECT_EQ(menu().mainMenu.getEntry(0)->getTitle(), "Factory Presets");
    EXPECT_EQ(editsOf(Mirelo::kParamLanguage).size(), 1u);
}

TEST_F(HostSettingsFixture, AStateLoadedWhileOpenAppliesItsSettings) {
    ASSERT_EQ(openEditor(), kResultOk);
    handler.edits.clear();
    auto values = defaultStateValues();
    values[Mirelo::kParamLanguage - 1] = 1;
    values[Mirelo::kParamShowTooltips - 1] = 1;
    values[Mirelo::kParamZoom - 1] = 4; // "200%"
    values[Mirelo::kParamKnobMode - 1] = 1;
    StateStream state(stateBytes(values));
    ASSERT_EQ(controller->setComponentState(&state.stream), kResultOk);
    ASSERT_EQ(plugFrame.resizes.size(), 1u);
    expectZoom(2.0, 1040, 620);
    EXPECT_EQ(menu().languageMenu.getCurrentIndex(), 1);
    EXPECT_EQ(menu().mainMenu.getEntry(9)->getTitle(), Mirelo::kMenuTitlesJapanese[9]);
    EXPECT_EQ(menu().tooltipMenu.getCurrentIndex(), 1);
    EXPECT_TRUE(view->getFrame()->tooltipsEnabled());
    EXPECT_EQ(menu().knobModeMenu.getCurrentIndex(), 1);
    EXPECT_EQ(view->getFrame()->getKnobMode(), VSTGUI::kCircularMode);
    EXPECT_TRUE(handler.edits.empty());
}

TEST_F(HostSettingsFixture, TheOverlayKeepsTooltipsOnWhateverTheHostSets) {
    ASSERT_EQ(openEditor(), kResultOk);
    status = 0;
    controller->statusChanged();
    ASSERT_NE(view->overlayView, nullptr);
    controller->setParamNormalized(Mirelo::kParamShowTooltips, 1.0);
    controller->setParamNormalized(Mirelo::kParamShowTooltips, 0.0);
    EXPECT_TRUE(view->getFrame()->tooltipsEnabled());
    EXPECT_EQ(menu().tooltipMenu.getCurrentIndex(), 0);
    status = 1;
    controller->statusChanged();
    EXPECT_FALSE(view->getFrame()->tooltipsEnabled());
}

// ---- The zoom and the window's size agree ----

TEST_F(HostSettingsFixture, AZoomChangedBeforeAttachingIsAskedForOnAttach) {
    auto* made = static_cast<GUIEditor*>(controller->createView("editor"));
    ViewRect size;
    made->getSize(&size); // the host sizes its window now
    EXPECT_EQ(size.getWidth(), 520);
    controller->setParamNormalized(Mirelo::kParamZoom, 1.0);
    made->getSize(&size);
    EXPECT_EQ(size.getWidth(), 1040); // what the view is now
    made->release();

    controller->setParamNormalized(Mirelo::kParamZoom, 0.0);
    made = static_cast<GUIEditor*>(controller->createView("editor"));
    made->getSize(&size);
    controller->setParamNormalized(Mirelo::kParamZoom, 1.0); // after the host took 100 %
    ASSERT_EQ(attach(made), kResultOk);
    ASSERT_EQ(plugFrame.resizes.size(), 1u);
    EXPECT_EQ(plugFrame.resizes[0].getWidth(), 1040);
    EXPECT_EQ(plugFrame.resizes[0].getHeight(), 620);
    expectZoom(2.0, 1040, 620);
    closeEditor();

    // A host that asked for the size after the change has it already: nothing to ask.
    plugFrame.resizes.clear();
    made = static_cast<GUIEditor*>(controller->createView("editor"));
    controller->setParamNormalized(Mirelo::kParamZoom, 0.5);
    made->getSize(&size);
    EXPECT_EQ(size.getWidth(), 780);
    ASSERT_EQ(attach(made), kResultOk);
    EXPECT_TRUE(plugFrame.resizes.empty());
    expectZoom(1.5, 780, 465);
}

TEST_F(HostSettingsFixture, ARefusedSizeOnAttachKeepsTheSizeTheHostHas) {
    auto* made = static_cast<GUIEditor*>(controller->createView("editor"));
    ViewRect size;
    made->getSize(&size);
    controller->setParamNormalized(Mirelo::kParamZoom, 1.0);
    plugFrame.refuse = true;
    ASSERT_EQ(attach(made), kResultOk);
    EXPECT_EQ(plugFrame.resizes.size(), 1u);
    expectZoom(1.0, 520, 310);
    EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamZoom), 0.0);
    plugFrame.runLoop.tick();
    expectZoomSentBack(0.0); // the host hears the setting went back
}

TEST_F(HostSettingsFixture, ARefusedSizeLeavesThePreviousZoomInForce) {
    controller->setParamNormalized(Mirelo::kParamZoom, 0.25);
    ASSERT_EQ(openEditor(), kResultOk);
    handler.edits.clear();
    plugFrame.refuse = true;

    // From the menu: nothing changes and the host hears of nothing.
    ASSERT_TRUE(chooseSetting(&menu().zoomMenu, 4));
    EXPECT_EQ(plugFrame.resizes.size(), 1u);
    expectZoom(1.25, 650, 387);
    EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamZoom), 0.25);
    EXPECT_TRUE(handler.edits.empty());

    // From the host: the setting goes back, and the host is told.
    controller->setParamNormalized(Mirelo::kParamZoom, 1.0);
    expectZoom(1.25, 650, 387);
    EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamZoom), 0.25);
    plugFrame.runLoop.tick();
    expectZoomSentBack(0.25);

    // A new content scale: the window keeps its size and the frame its zoom.
    FUnknownPtr<IPlugViewContentScaleSupport> scale(static_cast<IPlugView*>(view));
    EXPECT_EQ(scale->setContentScaleFactor(2.f), kResultTrue);
    expectZoom(1.25, 650, 387);
    EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamZoom), 0.25);

    // Once the host agrees, the next zoom takes the scale along.
    plugFrame.refuse = false;
    ASSERT_TRUE(chooseSetting(&menu().zoomMenu, 0));
    EXPECT_DOUBLE_EQ(zoom(), 2.0);
    EXPECT_EQ(window->width(), 1040);
    EXPECT_EQ(viewSize().getWidth(), 1040);
    EXPECT_EQ(menu().zoomMenu.getCurrentIndex(), 0);
}

TEST_F(HostSettingsFixture, AContentScaleBeforeAttachingSizesTheView) {
    auto* made = static_cast<GUIEditor*>(controller->createView("editor"));
    FUnknownPtr<IPlugViewContentScaleSupport> scale(static_cast<IPlugView*>(made));
    EXPECT_EQ(scale->setContentScaleFactor(1.5f), kResultTrue);
    ViewRect size;
    made->getSize(&size);
    EXPECT_EQ(size.getWidth(), 780);
    ASSERT_EQ(attach(made), kResultOk);
    EXPECT_TRUE(plugFrame.resizes.empty());
    EXPECT_DOUBLE_EQ(zoom(), 1.5);
    EXPECT_EQ(window->width(), 780);
}

// A refused zoom goes back to the host only after the host's own call has returned (a host may
// not expect an edit from inside its setParamNormalized, setComponentState or attached), on
// the host's run loop, as a gesture.
TEST_F(HostSettingsFixture, ARefusedZoomGoesBackAfterTheHostsCallAsAGesture) {
    struct Case {
        const char* hostCall;
        std::function<tresult()> call; // refused by the host, from 125 % in force
    };
    const Case cases[] = {
        {"setParamNormalized",
         [&] {
             EXPECT_EQ(openEditor(), kResultOk);
             plugFrame.refuse = true;
             return handler.asHost(
                 [&] { return controller->setParamNormalized(Mirelo::kParamZoom, 1.0); });
         }},
        {"setComponentState",
         [&] {
             EXPECT_EQ(openEditor(), kResultOk);
             plugFrame.refuse = true;
             auto values = defaultStateValues();
             values[Mirelo::kParamZoom - 1] = 4; // "200%"
             StateStream state(stateBytes(values));
             return handler.asHost([&] { return controller->setComponentState(&state.stream); });
         }},
        {"attached",
         [&] {
             auto* made = static_cast<GUIEditor*>(controller->createView("editor"));
             ViewRect size;
             made->getSize(&size);
             controller->setParamNormalized(Mirelo::kParamZoom, 1.0); // after the host asked
             plugFrame.refuse = true;
             return handler.asHost([&] { return attach(made); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostCall);
        plugFrame.refuse = false;
        controller->setParamNormalized(Mirelo::kParamZoom, 0.25);
        handler.edits.clear();
        EXPECT_EQ(c.call(), kResultOk);
        expectZoom(1.25, 650, 387);
        EXPECT_TRUE(handler.edits.empty()) << "nothing inside the host's call";
        plugFrame.runLoop.tick();
        expectZoomSentBack(0.25);
        for (const Edit& e : handler.edits) EXPECT_FALSE(e.insideHostCall);
        plugFrame.runLoop.tick();
        EXPECT_EQ(handler.edits.size(), 3u) << "once";
        closeEditor();
    }
}

TEST_F(HostSettingsFixture, ARefusedZoomIsNotSentByAViewClosedBeforeTheRunLoopTurns) {
    ASSERT_EQ(openEditor(), kResultOk);
    handler.edits.clear();
    plugFrame.refuse = true;
    controller->setParamNormalized(Mirelo::kParamZoom, 1.0);
    view->removed();
    plugFrame.runLoop.tick();
    plugFrame.refuse = false;
    ASSERT_EQ(view->attached(kParent, kX11), kResultOk); // the same view, open again
    plugFrame.runLoop.tick();
    EXPECT_TRUE(handler.edits.empty());
}

} // namespace
