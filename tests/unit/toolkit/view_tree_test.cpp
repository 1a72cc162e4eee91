/*
 * Checks view-tree rules on the offscreen window. Adopted views are released when removed or when
 * the frame closes. A mouse-down goes to the topmost hit view and continues only through
 * transparent ones. A handled down captures later moves and the up. Invalidations are merged and
 * rounded out to whole device pixels. ProbeView records each mouse event it receives and counts
 * its own destruction through a counter the test owns.
 */
#include "tests/unit/toolkit/toolkit_fixture.h"

namespace toolkit_test {
namespace {

// A view that counts its deaths and answers mouse-downs as told.
struct ProbeView : CView {
    ProbeView(const CRect& r, int* deaths, CMouseEventResult answer = kMouseEventHandled)
        : CView(r), deaths(deaths), answer(answer) {}
    ~ProbeView() override {
        if (deaths) ++*deaths;
    }
    // Removing itself here tests that the tree survives a view leaving during its own event.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState&) override {
        downs.push_back(where);
        if (removeSelfOnDown) getParentView()->removeView(this);
        return answer;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState&) override {
        moves.push_back(where);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState&) override {
        ups.push_back(where);
        return kMouseEventHandled;
    }
    // May be null when a test does not count deaths.
    int* deaths;
    CMouseEventResult answer;
    bool removeSelfOnDown = false;
    std::vector<CPoint> downs, moves, ups;
};

using ViewTreeTest = ToolkitTest;

TEST_F(ViewTreeTest, AddViewAdoptsAndRemoveViewReleasesUnlessAskedToKeep) {
    int deaths = 0;
    auto* released = new ProbeView(CRect(0, 0, 10, 10), &deaths);
    auto* kept = new ProbeView(CRect(0, 0, 10, 10), &deaths);
    frame->addView(released);
    frame->addView(kept);
    // A count of 1 shows that the frame took over the creation reference instead of adding one of
    // its own.
    EXPECT_EQ(released->getNbReference(), 1);
    EXPECT_TRUE(frame->removeView(released));
    EXPECT_EQ(deaths, 1);
    // Passing false keeps the view alive, leaving the caller with the only reference, which forget
    // then releases.
    EXPECT_TRUE(frame->removeView(kept, false));
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(kept->isAttached());
    EXPECT_FALSE(frame->removeView(kept)) << "no longer a child";
    kept->forget();
    EXPECT_EQ(deaths, 2);
}

TEST_F(ViewTreeTest, ClosingTheFrameReleasesEveryView) {
    int deaths = 0;
    auto* container = new CViewContainer(CRect(10, 10, 200, 200));
    container->addView(new ProbeView(CRect(0, 0, 10, 10), &deaths));
    frame->addView(container);
    frame->addView(new ProbeView(CRect(0, 0, 10, 10), &deaths));
    // Closing releases nested views as well. Nulling frame stops TearDown from closing it again.
    frame->close();
    frame = nullptr;
    EXPECT_EQ(deaths, 2);
}

TEST_F(ViewTreeTest, AViewMayRemoveItselfDuringItsOwnMouseDown) {
    int deaths = 0;
    auto* view = new ProbeView(CRect(0, 0, 50, 50), &deaths);
    view->removeSelfOnDown = true;
    frame->addView(view);
    clickAt(10, 10);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(frame->getNbViews(), 0);
}

TEST_F(ViewTreeTest, MouseDownGoesOnToLowerViewsOnlyThroughTransparentOnes) {
    struct Case {
        bool upperTransparent;
        CMouseEventResult upperAnswer;
        bool lowerGetsIt;
    };
    // Only a transparent upper view that did not handle the down (NotImplemented or NotHandled)
    // passes it on. An opaque view stops the down whatever it answers.
    const Case cases[] = {
        {false, kMouseEventNotImplemented, false},
        {false, kMouseEventNotHandled, false},
        {true, kMouseEventNotImplemented, true},
        {true, kMouseEventNotHandled, true},
        {true, kMouseEventHandled, false},
        {true, kMouseDownEventHandledButDontNeedMovedOrUpEvents, false},
    };
    for (const Case& c : cases) {
        auto* lower = new ProbeView(CRect(0, 0, 100, 100), nullptr);
        auto* upper = new ProbeView(CRect(0, 0, 100, 100), nullptr, c.upperAnswer);
        upper->setTransparency(c.upperTransparent);
        frame->addView(lower);
        frame->addView(upper);
        clickAt(20, 20);
        EXPECT_EQ(upper->downs.size(), 1u);
        EXPECT_EQ(lower->downs.size(), c.lowerGetsIt ? 1u : 0u)
            << "transparent " << c.upperTransparent << " answer " << c.upperAnswer;
        // Releases both probes so the next case starts on an empty frame.
        frame->removeAll();
    }
}

TEST_F(ViewTreeTest, HiddenAndMouseDisabledViewsAreInvisibleToTheMouse) {
    auto* lower = new ProbeView(CRect(0, 0, 100, 100), nullptr);
    auto* hidden = new ProbeView(CRect(0, 0, 100, 100), nullptr);
    auto* disabled = new ProbeView(CRect(0, 0, 100, 100), nullptr);
    hidden->setVisible(false);
    disabled->setMouseEnabled(false);
    frame->addView(lower);
    frame->addView(hidden);
    frame->addView(disabled);
    clickAt(5, 5);
    EXPECT_TRUE(hidden->downs.empty());
    EXPECT_TRUE(disabled->downs.empty());
    EXPECT_EQ(lower->downs.size(), 1u);
}

TEST_F(ViewTreeTest, AHandledDownCapturesMovesAndTheUpEvenOutsideInParentCoordinates) {
    auto* container = new CViewContainer(CRect(100, 50, 300, 250));
    auto* view = new ProbeView(CRect(10, 10, 40, 40), nullptr);
    container->addView(view);
    frame->addView(container);
    // Each point reaches the view in its container's coordinates. The frame point (120, 70) minus
    // the container origin (100, 50) is (20, 20). The move to (500, 300), far outside both views,
    // still arrives, as (400, 250).
    window->mouseDown(px(120), px(70));
    window->mouseMove(px(500), px(300), kPlatformLButton);
    window->mouseUp(px(510), px(305));
    ASSERT_EQ(view->downs.size(), 1u);
    EXPECT_EQ(view->downs[0], CPoint(20, 20)) << "the container's own coordinates";
    ASSERT_FALSE(view->moves.empty());
    EXPECT_EQ(view->moves.back(), CPoint(400, 250));
    ASSERT_EQ(view->ups.size(), 1u);
    // After the up, the container no longer holds a mouse-down view.
    EXPECT_EQ(container->getMouseDownView(), nullptr);
}

TEST_F(ViewTreeTest, DownWithoutCaptureSendsNoUp) {
    auto* view = new ProbeView(CRect(0, 0, 40, 40), nullptr,
                               kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    frame->addView(view);
    clickAt(5, 5);
    EXPECT_EQ(view->downs.size(), 1u);
    EXPECT_TRUE(view->ups.empty());
}

TEST_F(ViewTreeTest, InvalidationsMergeAndCoverWholeDevicePixels) {
    ASSERT_TRUE(frame->setZoom(1.75));
    // Rendering clears what is pending, so only the new view's invalidation is counted.
    window->render();
    auto* a = new CView(CRect(10.2, 10.2, 20.3, 20.3));
    frame->addView(a);
    ASSERT_EQ(window->pendingInvalidations().size(), 1u);
    PlatformRect r = window->pendingInvalidations()[0];
    EXPECT_EQ(r.left, 17); // floor(10.2 × 1.75)
    EXPECT_EQ(r.top, 17);
    EXPECT_EQ(r.right, 36); // ceil(20.3 × 1.75)
    EXPECT_EQ(r.bottom, 36);
    window->render();

    // Within one event, neighbours merge and contained rectangles drop out.
    struct Invalidator : CView {
        using CView::CView;
        CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override {
            invalidRect(CRect(0, 0, 10, 10));
            invalidRect(CRect(10, 0, 20, 10));
            invalidRect(CRect(2, 2, 5, 5));
            invalidRect(CRect(200, 200, 210, 210));
            return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        }
    };
    frame->addView(new Invalidator(CRect(0, 0, 300, 300)));
    window->render();
    clickAt(1, 1);
    // (0,0,10,10) and (10,0,20,10) touch and merge, and (2,2,5,5) lies inside and drops out.
    // (200,200,210,210) stays separate, leaving two rectangles.
    EXPECT_EQ(window->pendingInvalidations().size(), 2u);
}

TEST_F(ViewTreeTest, IdleInvalidatesDirtyControlsOnceAndNothingWhenClean) {
    auto* control = new CControl(CRect(10, 10, 60, 60));
    frame->addView(control);
    window->render();
    frame->idle();
    EXPECT_TRUE(window->pendingInvalidations().empty()) << "drawn, so clean";
    control->setValue(0.7f);
    control->setDirty();
    EXPECT_TRUE(window->pendingInvalidations().empty()) << "setDirty only flags";
    frame->idle();
    // Idle turns the dirty flag into exactly one invalidation.
    EXPECT_EQ(window->pendingInvalidations().size(), 1u);
    window->render();
    int renders = window->renderCount();
    for (int i = 0; i < 10; ++i) {
        frame->idle();
        window->render();
    }
    // With nothing dirty, idle invalidates nothing and render draws nothing, so the count stays
    // put.
    EXPECT_EQ(window->renderCount(), renders) << "nothing changed, nothing drawn";
}

TEST_F(ViewTreeTest, OpenFailsCleanlyWithoutAWindow) {
    // With the offscreen platform removed, a new frame has no window to open on.
    OffscreenPlatformFrame::uninstall();
    auto* other = new CFrame(CRect(0, 0, 100, 100), nullptr);
    // No X11 window in this test program and no display: open says no.
    EXPECT_FALSE(other->open(nullptr));
    // A frame that failed to open still accepts views, idles and closes.
    other->addView(new CView(CRect(0, 0, 10, 10)));
    other->idle();
    other->close();
}

} // namespace
} // namespace toolkit_test
