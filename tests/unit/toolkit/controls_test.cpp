/*
 * Checks controls driven through the test window: values that clamp and normalize, nested edit
 * gestures that reach the listener and the host editor once for each outermost pair, and the
 * mouse, key and wheel handling of buttons, knobs and sliders. addKnob places a 40-point knob
 * centred at (120, 120), and the knob tests switch editor.knobMode or the knob's own mode before
 * dragging. The listener records each call as text, so a test can compare the exact order of
 * calls.
 */
#include "tests/unit/toolkit/toolkit_fixture.h"
#include <cmath>

namespace toolkit_test {
namespace {

using Calls = std::vector<std::string>;

class ControlsTest : public ToolkitTest {
protected:
    CKnob* addKnob(int32_t tag, float value) {
        SharedPointer<CBitmap> back = makeOwned(makeBitmap(40, 40, {0xFF303030}));
        SharedPointer<CBitmap> handle = makeOwned(makeBitmap(6, 6, {0xFFFFFFFF}));
        auto* knob = new CKnob(CRect(100, 100, 140, 140), &listener, tag, back, handle);
        knob->setValue(value);
        frame->addView(knob);
        return knob;
    }
};

TEST_F(ControlsTest, ValuesClampAndNormalize) {
    CControl control(CRect(0, 0, 10, 10));
    control.setMin(-10);
    control.setMax(30);
    // The range −10 to 30 is 40 wide, so 0.25 lands on −10 + 10 = 0; further down, NaN falls to
    // the minimum.
    control.setValueNormalized(0.25f);
    EXPECT_FLOAT_EQ(control.getValue(), 0.f);
    control.setValue(100);
    EXPECT_FLOAT_EQ(control.getValue(), 30.f);
    control.setValue(NAN);
    EXPECT_FLOAT_EQ(control.getValue(), -10.f);
    control.setValueNormalized(2.f);
    EXPECT_FLOAT_EQ(control.getValueNormalized(), 1.f);
    // With max equal to min there is no range, and the normalized value reads 0.
    control.setMax(-10);
    EXPECT_FLOAT_EQ(control.getValueNormalized(), 0.f) << "no range";
}

TEST_F(ControlsTest, EditsNestAndReachListenerAndEditorInOrder) {
    auto* control = new CControl(CRect(0, 0, 10, 10), &listener, 7);
    frame->addView(control);
    control->beginEdit();
    control->beginEdit();
    control->endEdit();
    control->endEdit();
    control->endEdit(); // one too many: ignored
    // Only the outermost begin and end reach the listener, and the host calls are nested inside
    // them.
    EXPECT_EQ(listener.calls, (Calls{"begin 7", "host begin 7", "host end 7", "end 7"}));
}

TEST_F(ControlsTest, OnOffButtonTogglesOnReleaseInsideOnly) {
    SharedPointer<CBitmap> bitmap = makeOwned(makeBitmap(30, 40, {0xFF000000, 0xFFFFFFFF}, 20));
    auto* button = new COnOffButton(CRect(10, 10, 40, 30), &listener, 1, bitmap);
    frame->addView(button);
    clickAt(20, 20);
    EXPECT_EQ(button->getValue(), 1.f);
    EXPECT_EQ(listener.calls,
              (Calls{"begin 1", "host begin 1", "changed 1", "host end 1", "end 1"}));
    listener.calls.clear();
    window->mouseDown(px(20), px(20));
    // A release outside the button still closes the gesture but sends no change.
    window->mouseUp(px(200), px(200));
    EXPECT_EQ(button->getValue(), 1.f) << "released outside";
    EXPECT_EQ(listener.calls, (Calls{"begin 1", "host begin 1", "host end 1", "end 1"}));
    // The bitmap is 40 high and holds two 20-high images; after rendering, value 1 shows the
    // second one.
    window->renderAll();
    EXPECT_EQ(window->pixel(20, 20), 0xFFFFFFFFu) << "the on image is the lower half";
    clickAt(20, 20, kPlatformRButton);
    EXPECT_EQ(button->getValue(), 1.f) << "only the left button";
}

TEST_F(ControlsTest, LinearKnobDragFollowsUpAndRightWithShiftFiner) {
    editor.knobMode = kLinearMode;
    CKnob* knob = addKnob(14, 0.2f);
    // 50 points up give +0.25, so the full range spans 200 points; 20 points right give +0.1.
    dragFrom(120, 120, 120, 70); // 50 points up
    EXPECT_NEAR(knob->getValue(), 0.45f, 1e-5);
    dragFrom(120, 120, 140, 120); // 20 points right
    EXPECT_NEAR(knob->getValue(), 0.55f, 1e-5);
    window->drag(px(120), px(120), px(120), px(45), 4, kPlatformLButton | kPlatformShift);
    // With Shift, 75 points up would give 0.375, which is divided by 1.5 to give 0.25.
    EXPECT_NEAR(knob->getValue(), 0.55f + 0.375f / 1.5f, 1e-5);
    EXPECT_EQ(listener.count("begin 14"), 3);
    EXPECT_EQ(listener.count("end 14"), 3);
    dragFrom(120, 120, 120, 500);
    EXPECT_EQ(knob->getValue(), 0.f) << "clamped";
}

TEST_F(ControlsTest, CircularKnobFollowsTheAngleAndNeverJumpsAcrossTheGap) {
    editor.knobMode = kCircularMode;
    CKnob* knob = addKnob(18, 0.5f);
    window->mouseDown(px(120), px(100));
    EXPECT_EQ(knob->getValue(), 0.5f) << "a press alone changes nothing";
    // The press at the top of the knob leaves the value alone; the first move sets it from the
    // pointer's angle around the centre.
    window->mouseMove(px(140), px(120), kPlatformLButton); // straight right: 225 of 270 degrees
    EXPECT_NEAR(knob->getValue(), 5.f / 6.f, 1e-4);
    window->mouseMove(px(100), px(130), kPlatformLButton); // lower left: near the minimum
    // Going from 5/6 to near 0 would cross more than half the range, so the value goes to the end
    // it was nearer, 1.
    EXPECT_EQ(knob->getValue(), 1.f) << "a jump over half the range sticks to the near end";
    window->mouseUp(px(100), px(130));
    // Alt swaps to linear.
    knob->setValue(0.5f);
    window->drag(px(120), px(120), px(120), px(100), 4, kPlatformLButton | kPlatformAlt);
    // Alt makes the drag linear: 20 points up at 200 points per range add 0.1.
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-5);
}

TEST_F(ControlsTest, AKnobsOwnModeOverridesTheEditors) {
    editor.knobMode = kCircularMode;
    CKnob* knob = addKnob(14, 0.5f);
    knob->setKnobMode(kLinearMode);
    dragFrom(120, 120, 120, 100);
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-5);
    editor.knobMode = -1; // nobody says: circular
    knob->setKnobMode(-1);
    EXPECT_EQ(knob->effectiveKnobMode(CButtonState()), kCircularMode);
    // The relative circular mode set on the editor is also reported as plain circular.
    editor.knobMode = kRelativCircularMode;
    EXPECT_EQ(knob->effectiveKnobMode(CButtonState()), kCircularMode);
}

TEST_F(ControlsTest, EscapeCancelsAKnobDrag) {
    editor.knobMode = kLinearMode;
    CKnob* knob = addKnob(19, 0.3f);
    window->mouseDown(px(120), px(120));
    window->mouseMove(px(120), px(60), kPlatformLButton);
    EXPECT_GT(knob->getValue(), 0.5f);
    VstKeyCode escape;
    escape.virt = VKEY_ESCAPE;
    EXPECT_EQ(frame->onKeyDown(escape), kKeyHandled);
    // Escape restores the value from the press; later moves in the same drag change nothing, and
    // the gesture still ends exactly once.
    EXPECT_FLOAT_EQ(knob->getValue(), 0.3f);
    window->mouseMove(px(120), px(20), kPlatformLButton);
    window->mouseUp(px(120), px(20));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.3f);
    EXPECT_EQ(listener.count("begin 19"), 1);
    EXPECT_EQ(listener.count("end 19"), 1);
}

TEST_F(ControlsTest, AKnobDragEndsWhenTheWindowIsHiddenUnderIt) {
    // The release never comes; the drag ends as the next click would end it, and the pointer
    // moving over the shown window again, no button down, turns nothing.
    editor.knobMode = kLinearMode;
    CKnob* knob = addKnob(19, 0.3f);
    window->mouseDown(px(120), px(120));
    window->mouseMove(px(120), px(60), kPlatformLButton);
    // Hiding the window ends the drag and restores 0.3, just as Escape does.
    window->hide();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.3f);
    EXPECT_EQ(listener.count("begin 19"), 1);
    EXPECT_EQ(listener.count("end 19"), 1);
    window->mouseMove(px(120), px(20));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.3f);
}

TEST_F(ControlsTest, WheelStepsAndEndsItsGestureAfterAPause) {
    CKnob* knob = addKnob(8, 0.5f);
    window->wheel(px(120), px(120), 1);
    window->wheel(px(120), px(120), 1);
    window->wheel(px(120), px(120), -1, 0, kPlatformShift);
    // Each plain step adds 0.1 and the Shift step subtracts 0.01: 0.5 + 0.2 − 0.01 = 0.69.
    EXPECT_NEAR(knob->getValue(), 0.69f, 1e-5);
    EXPECT_EQ(listener.count("begin 8"), 1);
    EXPECT_EQ(listener.count("end 8"), 0);
    // The wheel gesture stays open until 500 units of quiet have passed: 499 is not enough, 500
    // is.
    window->advance(499);
    EXPECT_EQ(listener.count("end 8"), 0);
    window->advance(1);
    EXPECT_EQ(listener.count("end 8"), 1);
    EXPECT_EQ(listener.count("host end 8"), 1);
}

TEST_F(ControlsTest, KnobHandleRunsFromLowerLeftClockwiseToLowerRight) {
    CKnob* knob = addKnob(14, 0.f);
    CPoint low = knob->handleCentre();
    knob->setValue(0.5f);
    CPoint mid = knob->handleCentre();
    knob->setValue(1.f);
    CPoint high = knob->handleCentre();
    EXPECT_LT(low.x, 120);
    EXPECT_GT(low.y, 120);
    EXPECT_NEAR(mid.x, 120, 1e-6);
    EXPECT_LT(mid.y, 120);
    EXPECT_GT(high.x, 120);
    EXPECT_GT(high.y, 120);
    // Inset by half the handle plus 2.5: radius 20 − 5.5.
    EXPECT_NEAR(120 - mid.y, 14.5, 1e-6);
}

TEST_F(ControlsTest, AnimKnobShowsTheFrameOfItsValue) {
    struct Case {
        float norm;
        int frame;
    };
    // Four frames: the frame is the normalized value times 4, rounded down and capped at 3, so
    // 0.74 gives 2 and 1.0 gives 3.
    const Case cases[] = {{0.f, 0}, {0.24f, 0}, {0.25f, 1}, {0.74f, 2}, {0.99f, 3}, {1.f, 3}};
    SharedPointer<CBitmap> strip =
        makeOwned(makeBitmap(20, 80, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00}, 20));
    auto* knob = new CAnimKnob(CRect(10, 10, 30, 30), &listener, 3, strip);
    frame->addView(knob);
    EXPECT_EQ(knob->getNumSubPixmaps(), 4);
    for (const Case& c : cases) {
        knob->setValueNormalized(c.norm);
        EXPECT_EQ(knob->currentFrame(), c.frame) << c.norm;
    }
}

TEST_F(ControlsTest, SliderClickCentresTheHandleAndStyleSetsTheMinimumEnd) {
    SharedPointer<CBitmap> back = makeOwned(makeBitmap(100, 10, {0xFF202020}));
    SharedPointer<CBitmap> handle = makeOwned(makeBitmap(10, 10, {0xFFFFFFFF}));
    auto* slider =
        new CHorizontalSlider(CRect(100, 200, 200, 210), &listener, 8, 100, 200, handle, back);
    frame->addView(slider);
    EXPECT_EQ(slider->getStyle() & kRight, kRight) << "the class's default";
    // The handle is 10 wide on a 100-wide slider, so its centre runs from 105 to 195 over 90
    // points.
    clickAt(105, 205); // handle centred at the left end
    EXPECT_FLOAT_EQ(slider->getValue(), 1.f) << "kRight puts the minimum at the right";
    slider->setStyle(kHorizontal);
    clickAt(105, 205);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.f);
    clickAt(150, 205);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    // A click at 150 centres the handle there, from 145 to 155, and (150 − 105) / 90 = 0.5.
    EXPECT_EQ(slider->handleRect(), CRect(145, 200, 155, 210));
    dragFrom(150, 205, 400, 205);
    EXPECT_FLOAT_EQ(slider->getValue(), 1.f);
    // Shift: relative and ten times finer.
    slider->setValue(0.5f);
    window->drag(px(150), px(205), px(195), px(205), 3, kPlatformLButton | kPlatformShift);
    // 45 points to the right would be 0.5 of the range; ten times finer, they add 0.05.
    EXPECT_NEAR(slider->getValue(), 0.55f, 1e-5);
}

TEST_F(ControlsTest, HorizontalSliderTakesOnlySidewaysWheel) {
    auto* slider = new CHorizontalSlider(CRect(0, 0, 100, 10), &listener, 8, 0, 100, nullptr,
                                         nullptr, CPoint(), kHorizontal);
    frame->addView(slider);
    // A vertical wheel is not handled, so wheel returns false; one sideways step adds 0.1.
    EXPECT_FALSE(window->wheel(px(50), px(5), 1));
    EXPECT_EQ(slider->getValue(), 0.f);
    EXPECT_TRUE(window->wheel(px(50), px(5), 0, 1));
    EXPECT_NEAR(slider->getValue(), 0.1f, 1e-6);
}

TEST_F(ControlsTest, ARemovedControlEndsItsOpenGesture) {
    CKnob* knob = addKnob(12, 0.5f);
    window->wheel(px(120), px(120), 1);
    frame->removeView(knob);
    // Removing the knob closes its open wheel gesture at once instead of waiting for the pause to
    // end.
    EXPECT_EQ(listener.count("host end 12"), 1);
    window->advance(1000); // the wheel timer must not fire on the dead knob
}

} // namespace
} // namespace toolkit_test
