/*
 * Builds a panel on a fake window and checks the frame's zoom and tooltip behaviour against it,
 * with every test starting from the views that SetUp adds. Tests move, click and wheel the
 * pointer, then advance the window's clock in milliseconds and check the shown tooltip, the
 * pending invalidations, pixels and control values. The zoom test checks that the window and its
 * events scale by the zoom factor while child views keep their point coordinates. The tooltip
 * tests pin the rest delay, the 200 ms hide after a move past the slack, the quick follow-on to a
 * neighbouring view, placement inside the frame and word wrapping. The remaining tests cover
 * clicks passing through pictures, hover tracking into nested containers, and an idle frame that
 * neither redraws nor keeps a timer running.
 */
#include "tests/unit/toolkit/toolkit_fixture.h"
#include "ui/toolkit/option_menu_overlay.h"
#include "ui/toolkit/tooltip_view.h"
#include <sstream>

namespace toolkit_test {
namespace {

// A panel like the product's: a background picture, a knob, a button, a menu and a field.
class PanelTest : public ToolkitTest {
protected:
    // The order of the addView calls fixes the frame's child indices: background 0, knob 1, button
    // 2, menu 3, field 4. The overlay test fetches the button as view 2, so inserting a view here
    // shifts it.
    void SetUp() override {
        ToolkitTest::SetUp();
        // This single colour is the pixel the zoom test reads back near the top-left corner at
        // every zoom.
        SharedPointer<CBitmap> panel = makeOwned(makeBitmap(520, 310, {0xFF23303A}));
        frame->addView(new CTabView(CRect(0, 0, 520, 310), CRect(0, 0, 520, 310), panel));
        SharedPointer<CBitmap> back = makeOwned(makeBitmap(40, 40, {0xFF505860}));
        SharedPointer<CBitmap> handle = makeOwned(makeBitmap(6, 6, {0xFFFFFFFF}));
        // The knob spans x 121..161 and y 94..134, so its centre is (141, 114). The wheel, glide
        // and tooltip tests aim their points inside this rectangle.
        knob = new CKnob(CRect(121, 94, 161, 134), &listener, 14, back, handle);
        knob->setValue(0.3f);
        // The knob's tooltip text is what the tooltip tests expect to see shown after the pointer
        // rests on the knob.
        knob->setTooltipText("Controls the pitch sweep.");
        frame->addView(knob);
        SharedPointer<CBitmap> button = makeOwned(makeBitmap(30, 40, {0xFF000000, 0xFFE0E0E0}, 20));
        frame->addView(new COnOffButton(CRect(183, 42, 213, 62), &listener, 1, button));
        // The menu spans x 283..363 and y 40..60, so clickAt(300, 50) lands on it and opens it.
        menu = new COptionMenu(CRect(283, 40, 363, 60), &listener, 10);
        menu->addEntry("Vizav Eruzov");
        menu->addEntry("Harmonizer");
        menu->setStyle(kCheckStyle);
        menu->setFontColor(CColor(240, 240, 240));
        menu->setFrameColor(CColor(127, 127, 127));
        frame->addView(menu);
        // The field spans x 119..169 and y 145..165, so (130, 150) is over it and its two-line
        // tooltip.
        auto* field = new CTextEdit(CRect(119, 145, 169, 165), &listener, 14, "30.00");
        field->setFrameColor(kCyanCColor);
        field->setTooltipText("日本語のツールチップ\n二行目");
        frame->addView(field);
    }
    CKnob* knob = nullptr;
    COptionMenu* menu = nullptr;
};

TEST_F(PanelTest, DrawsAtEveryZoomWithTheSameDesignCoordinates) {
    struct Case {
        double zoom;
        int width, height;
        const char* file;
    };
    // The pixel sizes are 520 by 310 times the zoom, rounded up: 310 × 1.75 = 542.5 gives 543.
    const Case cases[] = {{1.0, 520, 310, "panel_100.png"},
                          {1.75, 910, 543, "panel_175.png"},
                          {2.0, 1040, 620, "panel_200.png"}};
    for (const Case& c : cases) {
        // Rendering first clears earlier invalidations, so the ones checked next come from this
        // setZoom.
        window->render();
        ASSERT_TRUE(frame->setZoom(c.zoom));
        ASSERT_FALSE(window->pendingInvalidations().empty());
        // The last invalidated rectangle reaches the new pixel width, so the whole zoomed window
        // redraws, not only the old 520-pixel area.
        EXPECT_EQ(window->pendingInvalidations().back().right, c.width) << "all of it redraws";
        EXPECT_EQ(window->width(), c.width);
        EXPECT_EQ(window->height(), c.height);
        EXPECT_EQ(frame->getViewSize().getWidth(), c.width);
        EXPECT_EQ(knob->getViewSize(), CRect(121, 94, 161, 134)) << "children keep points";
        ASSERT_TRUE(window->savePng(artifactsDir() + "/" + c.file));
        EXPECT_EQ(window->pixel(static_cast<int>(px(5)), static_cast<int>(px(5))), 0xFF23303Au);
        // Events arrive in pixels and reach the views in points.
        float before = knob->getValue();
        // The wheel goes to the knob's centre (141, 114). One step must raise the value by exactly
        // 0.1 at every zoom, which holds only if the pixel position is mapped back onto the knob.
        window->wheel(px(141), px(114), 1);
        EXPECT_NEAR(knob->getValue(), before + 0.1f, 1e-5) << c.zoom;
        window->advance(600);
    }
    // Zero, a negative factor, a factor far too large and NaN are each refused.
    for (double bad : {0.0, -1.0, 100.0, std::nan("")}) EXPECT_FALSE(frame->setZoom(bad));
}

TEST_F(PanelTest, ZoomingClosesAnOpenMenu) {
    // (300, 50) is inside the menu, so the click opens it and it becomes the frame's modal view.
    clickAt(300, 50);
    ASSERT_NE(frame->getModalView(), nullptr);
    frame->setZoom(1.25);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_FALSE(menu->isOpen());
    clickAt(300, 50);
    EXPECT_NE(frame->getModalView(), nullptr) << "and it opens again at the new zoom";
    window->savePng(artifactsDir() + "/panel_125_menu.png");
}

// With a 1000 ms delay, the tooltip is still hidden at 999 ms and appears at exactly 1000 ms of
// rest.
TEST_F(PanelTest, TooltipsShowAfterTheMouseRestsAndHideOnMoveOrClick) {
    frame->enableTooltips(true, 1000);
    moveTo(130, 100);
    window->advance(999);
    EXPECT_EQ(frame->shownTooltip(), "");
    window->advance(1);
    EXPECT_EQ(frame->shownTooltip(), "Controls the pitch sweep.");
    window->savePng(artifactsDir() + "/tooltip.png");
    moveTo(131, 100); // within the slack
    window->advance(300);
    EXPECT_NE(frame->shownTooltip(), "");
    // Moving from (131, 100) to (140, 110) goes past the slack. The tooltip stays for 199 ms and
    // is gone at 200 ms.
    moveTo(140, 110);
    window->advance(199);
    EXPECT_NE(frame->shownTooltip(), "");
    window->advance(1);
    EXPECT_EQ(frame->shownTooltip(), "");
    // A click hides at once.
    moveTo(150, 120);
    // (150, 120) is still on the knob, so a full delay of rest shows its tooltip again before the
    // press.
    window->advance(1000);
    ASSERT_NE(frame->shownTooltip(), "");
    window->mouseDown(px(150), px(120));
    EXPECT_EQ(frame->shownTooltip(), "");
    window->mouseUp(px(150), px(120));
}

// A move at 600 ms restarts the wait, so 1200 ms after the first move nothing shows. At 1600 ms,
// which is 1000 ms after the last move, the tooltip appears.
TEST_F(PanelTest, TooltipsWaitForTheMouseToRestAndFollowTheViewUnderIt) {
    frame->enableTooltips(true, 1000);
    moveTo(130, 100);
    window->advance(600);
    moveTo(135, 105); // still moving: the wait starts again
    window->advance(600);
    EXPECT_EQ(frame->shownTooltip(), "");
    window->advance(400);
    EXPECT_EQ(frame->shownTooltip(), "Controls the pitch sweep.");
    // Straight on to another view: the next tooltip comes quickly.
    moveTo(130, 150);
    window->advance(50);
    EXPECT_EQ(frame->shownTooltip(), "日本語のツールチップ\n二行目");
    window->savePng(artifactsDir() + "/tooltip_japanese.png");
    window->exitMouse();
    EXPECT_EQ(frame->shownTooltip(), "");
    // Off: nothing; a view without a tooltip: nothing.
    frame->enableTooltips(false);
    moveTo(130, 100);
    window->advance(5000);
    EXPECT_EQ(frame->shownTooltip(), "");
    frame->enableTooltips(true);
    // (400, 250) lies over the background only, which has no tooltip, so even a long rest shows
    // nothing.
    moveTo(400, 250);
    window->advance(5000);
    EXPECT_EQ(frame->shownTooltip(), "");
}

TEST_F(PanelTest, ATooltipHiddenByAMoveComesBackWhenThePointerRests) {
    const std::string tip = "Controls the pitch sweep.";
    frame->enableTooltips(true, 1000);
    enum class Then { Rest, KeepMoving, LeaveTheView, LeaveTheFrame, Press, OpenAMenu };
    struct Case {
        const char* what;
        Then then;
        int at; // ms after the last move of the glide: before the hide (200 ms) or after it
        bool showsAgain;
    } cases[] = {
        {"resting", Then::Rest, 0, true},
        {"moving on in small steps, then resting", Then::KeepMoving, 400, true},
        {"leaving the view", Then::LeaveTheView, 400, false},
        {"leaving the frame before the hide", Then::LeaveTheFrame, 100, false},
        {"leaving the frame", Then::LeaveTheFrame, 400, false},
        {"a press before the hide", Then::Press, 100, false},
        {"a press", Then::Press, 400, false},
        {"a menu opening", Then::OpenAMenu, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Glide onto the knob in one-point steps and rest: its tooltip shows.
        for (int x = 100; x <= 135; ++x) {
            moveTo(x, 114);
            window->advance(16);
        }
        window->advance(1000);
        ASSERT_EQ(frame->shownTooltip(), tip);
        // Glide on: the third step is more than 2 points from where it showed.
        for (int x = 136; x <= 140; ++x) {
            window->advance(16);
            moveTo(x, 114);
        }
        // This is when the rest begins for every case except KeepMoving, which moves the mark to
        // its own last move.
        uint64_t lastMove = window->nowMilliseconds();
        window->advance(static_cast<uint64_t>(c.at));
        switch (c.then) {
        case Then::Rest:
            break;
        case Then::KeepMoving:
            // There are 30 moves 100 ms apart, alternating y 114 and 115. Each is shorter than the
            // 1000 ms delay, so nothing may show until the moves stop.
            for (int step = 0; step < 30; ++step) {
                moveTo(140, 114 + step % 2);
                window->advance(100);
                EXPECT_EQ(frame->shownTooltip(), "") << "still moving";
            }
            // The loop ends 100 ms after its last move, so that move is now minus 100.
            lastMove = window->nowMilliseconds() - 100;
            break;
        case Then::LeaveTheView:
            moveTo(60, 250);
            break;
        case Then::LeaveTheFrame:
            window->exitMouse();
            break;
        case Then::Press:
            window->mouseDown(px(140), px(114));
            window->mouseUp(px(140), px(114));
            break;
        case Then::OpenAMenu:
            ASSERT_TRUE(menu->popup());
            break;
        }
        // The wait is measured from the last move. At c.at 400 this advances 599 ms; after
        // KeepMoving it advances 899 ms; at c.at 0 it advances 999 ms.
        window->advance(lastMove + 999 - window->nowMilliseconds());
        EXPECT_EQ(frame->shownTooltip(), "") << "hidden, waiting as for a first tooltip";
        window->advance(1);
        EXPECT_EQ(frame->shownTooltip(), c.showsAgain ? tip : "");
        window->advance(5000);
        EXPECT_EQ(frame->shownTooltip(), c.showsAgain ? tip : "");
        // A menu opened by the OpenAMenu case is cancelled, and its fade is waited out so the next
        // case starts with no overlay.
        if (menu->isOpen()) {
            menu->getOverlay()->cancel();
            window->advance(OptionMenuOverlay::kFadeMilliseconds + 30);
        }
        // Off the knob long enough that the next tooltip waits the whole delay.
        moveTo(60, 250);
        window->advance(2000);
    }
}

TEST_F(PanelTest, AToolTipStaysInsideTheFrame) {
    frame->enableTooltips(true, 1000);
    // The knob now fills the bottom-right corner, so a tooltip placed at the pointer would spill
    // past the frame.
    knob->setViewSize(CRect(480, 280, 520, 310));
    moveTo(515, 305);
    window->advance(1000);
    ASSERT_NE(frame->shownTooltip(), "");
    // The shown tooltip is taken to be the frame's last child, the view added most recently.
    CView* tip = frame->getView(frame->getNbViews() - 1);
    EXPECT_LE(tip->getViewSize().right, 520);
    EXPECT_LE(tip->getViewSize().bottom, 310);
    EXPECT_GE(tip->getViewSize().left, 0);
}

// Splitting on any whitespace makes line breaks and spaces compare alike, so two texts give equal
// results only if words were neither split nor joined.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Spaces and newlines are dropped, so joined lines equal the source whatever breaks were added or
// spaces removed at them.
std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

TEST_F(PanelTest, ALongTooltipWrapsBetweenWordsToFitTheFrame) {
    std::string sentence;
    // Twelve repeats of the phrase make a single line far wider than the 520-point frame.
    for (int i = 0; i < 12; ++i) sentence += "Plays the previous or next chord tone ";
    sentence += "(the end).";
    struct Case {
        const char* what;
        std::string text;
        bool spaced; // words must stay whole
    };
    // The Japanese case has no spaces, so it can only be broken between characters. The run of W
    // characters cannot fit on one line and must be split inside the word.
    const Case cases[] = {
        {"English", "Short first line.\n" + sentence, true},
        {"Japanese without spaces",
         "\u30cf\u30fc\u30e2\u30cb\u30fc\u3092\u9cf4\u3089\u3057\u307e\u3059\u3002" +
             std::string() +
             "\u5e73\u884c\u8abf\u306e\u30e1\u30b8\u30e3\u30fc\u30b3\u30fc\u30c9\u306e"
             "\u30b3\u30fc\u30c9\u30c8\u30fc\u30f3\u3092\u9cf4\u3089\u3057\u307e\u3059"
             "\u3002\u5e73\u884c\u8abf\u306e\u30e1\u30b8\u30e3\u30fc\u30b3\u30fc\u30c9"
             "\u306e\u30b3\u30fc\u30c9\u30c8\u30fc\u30f3\u3092\u9cf4\u3089\u3057\u307e"
             "\u3059\u3002\u30b3\u30fc\u30c9\u30c8\u30fc\u30f3\u3092\u9cf4\u3089\u3059",
         false},
        {"one word wider than the frame", std::string(120, 'W'), false},
    };
    const CRect frameRect(0, 0, 520, 310);
    for (const Case& c : cases) {
        // The pointer is tried at the top-left corner, the bottom-right corner and the centre, so
        // the box must stay inside the frame wherever it is placed.
        for (CPoint pointer : {CPoint(5, 5), CPoint(515, 305), CPoint(260, 155)}) {
            SCOPED_TRACE(c.what);
            // The tooltip view is built directly from text, pointer and frame, with no timing
            // involved.
            TooltipView tip(c.text, pointer, frameRect);
            const CRect& box = tip.getViewSize();
            EXPECT_GE(box.left, TooltipView::kMargin);
            EXPECT_GE(box.top, TooltipView::kMargin);
            EXPECT_LE(box.right, 520 - TooltipView::kMargin);
            EXPECT_LE(box.bottom, 310 - TooltipView::kMargin);
            const auto& lines = tip.getLines();
            EXPECT_GT(lines.size(), 1u) << "it wraps";
            std::string all;
            for (const auto& line : lines) {
                // Each line must fit the box width minus padding on both sides. The 0.01 allows
                // for float rounding in the measurement.
                EXPECT_LE(measureStringWidth(line, *kNormalFontSmall),
                          box.getWidth() - 2 * TooltipView::kPadding + 0.01)
                    << line;
                all += line + "\n";
            }
            EXPECT_EQ(withoutSpaces(all), withoutSpaces(c.text)) << "nothing lost";
            if (c.spaced) {
                EXPECT_EQ(lines[0], "Short first line.") << "its own line break stays";
                EXPECT_EQ(words(all), words(c.text)) << "broken only between words";
            }
        }
    }
    // Shown by the frame, it draws every line inside its box.
    frame->enableTooltips(true, 1000);
    // The frame reports the unwrapped text, while wrapping affects only how the view draws it.
    knob->setTooltipText(sentence.c_str());
    moveTo(130, 100);
    window->advance(1000);
    ASSERT_EQ(frame->shownTooltip(), sentence);
    window->savePng(artifactsDir() + "/tooltip_wrapped.png");
}

TEST_F(PanelTest, APictureLetsClicksThroughUnlessMadeOpaqueAndStillShowsItsTooltip) {
    SharedPointer<CBitmap> picture = makeOwned(makeBitmap(520, 310, {0x80FF0000}));
    // This picture covers the whole frame above the button and carries a tooltip of its own.
    auto* overlay = new CTabView(CRect(0, 0, 520, 310), CRect(0, 0, 520, 310), picture);
    overlay->setTooltipText("Detected invalid sampling rate.\n");
    frame->addView(overlay);
    auto* button = dynamic_cast<COnOffButton*>(frame->getView(2));
    ASSERT_NE(button, nullptr);
    // (190, 50) is inside the button (183..213, 42..62). The click reaches it through the picture
    // and turns it on.
    clickAt(190, 50);
    EXPECT_EQ(button->getValue(), 1.f) << "a picture is transparent to clicks";
    overlay->setTransparency(false);
    // Had this click got through, it would have turned the button back off. A value still at 1
    // shows the opaque picture kept it.
    clickAt(190, 50);
    EXPECT_EQ(button->getValue(), 1.f) << "an opaque picture keeps them";
    frame->enableTooltips(true);
    // (300, 250) lies under the picture only, so the picture's tooltip is the one shown.
    moveTo(300, 250);
    window->advance(1000);
    EXPECT_EQ(frame->shownTooltip(), "Detected invalid sampling rate.\n");
    window->savePng(artifactsDir() + "/overlay_tooltip.png");
}

TEST_F(PanelTest, HoverFollowsTheDeepestViewUnderThePointer) {
    // The view counts enter and exit calls, so the test can check that each fires once per
    // crossing.
    struct HoverView : CView {
        using CView::CView;
        CMouseEventResult onMouseEntered(CPoint&, const CButtonState&) override {
            ++entered;
            return kMouseEventHandled;
        }
        CMouseEventResult onMouseExited(CPoint&, const CButtonState&) override {
            ++exited;
            return kMouseEventHandled;
        }
        int entered = 0, exited = 0;
    };
    auto* group = new CViewContainer(CRect(300, 200, 400, 280));
    group->setTransparency(true);
    // The inner rectangle is relative to the group, so it covers frame points (310..350,
    // 210..250).
    auto* inner = new HoverView(CRect(10, 10, 50, 50));
    group->addView(inner);
    frame->addView(group);
    moveTo(320, 220);
    EXPECT_EQ(frame->getMouseOverView(), inner);
    EXPECT_EQ(inner->entered, 1);
    // (330, 230) is still inside the inner view, so no second enter is counted.
    moveTo(330, 230);
    EXPECT_EQ(inner->entered, 1);
    // (380, 270) is inside the group but outside the inner view. Hover moves up to the group and
    // the inner view gets one exit.
    moveTo(380, 270);
    EXPECT_EQ(frame->getMouseOverView(), group);
    EXPECT_EQ(inner->exited, 1);
    window->exitMouse();
    EXPECT_EQ(frame->getMouseOverView(), nullptr);
}

TEST_F(PanelTest, NothingIsRedrawnWhileNothingChanges) {
    window->render();
    int renders = window->renderCount();
    // Twenty idle passes, each advancing 100 ms and rendering, must leave the render count
    // unchanged because nothing was invalidated.
    for (int i = 0; i < 20; ++i) {
        frame->idle();
        window->advance(100);
        window->render();
    }
    EXPECT_EQ(window->renderCount(), renders);
    EXPECT_FALSE(window->timerPending()) << "no timer runs while nothing waits";
}

} // namespace
} // namespace toolkit_test
