/*
 * Rotary controls turn pointer drags, wheel steps and keys into a value between minValue and
 * maxValue. They draw it as a handle on an ellipse inside the view, as vector strokes, or as one
 * frame of a vertical film strip. CKnobBase owns the gesture: onMouseDown records the press point
 * and values and picks linear or circular mode, and onMouseMoved maps each move to a value.
 * onMouseUp or onMouseCancel then ends the edit, and the cancel path first restores the value from
 * the press. valueToAngle and valueFromPoint map between values and angles, and CKnob's drawing
 * and circular drags share them.
 */
#include "ui/toolkit/cknob.h"
#include "ui/toolkit/cbitmap.h"
#include "ui/toolkit/cdrawcontext.h"
#include "ui/toolkit/cframe.h"
#include <cairo.h>
#include <cmath>

namespace VSTGUI {

namespace {
// Single-precision pi; angles here are in radians with y pointing down, so a growing angle turns
// clockwise on screen.
constexpr float kPi = 3.14159265358979f;
// Linear drags: a full range over this many points.
constexpr float kLinearRangePoints = 200.f;
} // namespace

CKnobBase::CKnobBase(const CRect& size, IControlListener* listener, int32_t tag,
                     CBitmap* background)
    : CControl(size, listener, tag, background), startAngle(kPi * 0.75f), rangeAngle(kPi * 1.5f) {
    setWantsFocus(true);
}

int32_t CKnobBase::effectiveKnobMode(const CButtonState& buttons) const {
    int32_t mode = knobMode;
    // A negative mode defers to the frame; with no frame it stays -1, which is not kLinearMode and
    // so ends up circular.
    if (mode < 0)
        if (CFrame* frame = getFrame()) mode = frame->getKnobMode();
    // Only kLinearMode counts as linear, so kRelativCircularMode and any other value behave as
    // circular.
    bool isLinear = mode == kLinearMode;
    if (buttons & kAlt) isLinear = !isLinear;
    return isLinear ? kLinearMode : kCircularMode;
}

float CKnobBase::valueToAngle(float v) const {
    float range = getRange();
    // A zero range maps every value to startAngle instead of dividing by zero. Example: min 0, max
    // 10 and v 5 give norm 0.5, and with the defaults 0.75 pi + 0.75 pi = 1.5 pi, straight up.
    float norm = range == 0.f ? 0.f : (v - minValue) / range;
    return startAngle + norm * rangeAngle;
}

float CKnobBase::valueFromPoint(const CPoint& p) const {
    CPoint c = size.getCenter();
    float angle = std::atan2(static_cast<float>(p.y - c.y), static_cast<float>(p.x - c.x));
    // fmod keeps the sign of its first argument, so a negative remainder is lifted into 0..2 pi.
    // Example with the defaults: a point straight above gives atan2 = -0.5 pi, then a = -1.25 pi +
    // 2 pi = 0.75 pi, half of the 1.5 pi range, so the mid value.
    float a = std::fmod(angle - startAngle, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    if (a > rangeAngle) {
        // In the gap between the ends: the nearer end.
        float gap = 2 * kPi - rangeAngle;
        // With the defaults the gap is 0.5 pi. Straight below gives a = 1.75 pi, which is 0.25 pi
        // past the range end and not less than half the gap, so minValue; a point slightly right
        // of that falls under the half and gives maxValue.
        return (a - rangeAngle < gap / 2) ? maxValue : minValue;
    }
    return minValue + a / rangeAngle * getRange();
}

CMouseEventResult CKnobBase::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    // When checkModifierClick takes the click, no edit starts and no move or up events are
    // requested.
    if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    beginEdit();
    dragging = true;
    // The mode is fixed for the whole drag; pressing or releasing Alt later does not switch it.
    linear = effectiveKnobMode(buttons) == kLinearMode;
    firstPoint = where;
    // startValue is rebased whenever Shift changes during a linear drag, while entryValue stays
    // the press value for onMouseCancel to restore.
    startValue = value;
    entryValue = value;
    dragButtons = buttons;
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    // Moves with no drag of this control, such as after a non-left press or a modifier click, are
    // swallowed.
    if (!dragging) return kMouseEventHandled;
    if (linear) {
        // Shift pressed or released mid-drag: go on from here at the new speed.
        if ((buttons & kShift) != (dragButtons & kShift)) {
            firstPoint = where;
            startValue = value;
            dragButtons = buttons;
        }
        // Screen y grows downward, so moving up and moving right both add. Example: with range
        // 0..1, 100 points up gives delta 100 and a change of 100/200 = 0.5; with Shift and the
        // default zoom of 1.5 it is about 0.33.
        float delta = static_cast<float>((firstPoint.y - where.y) + (where.x - firstPoint.x));
        if (buttons & kShift) delta /= zoomFactor;
        changeValue(startValue + delta * getRange() / kLinearRangePoints);
    } else {
        float v = valueFromPoint(where);
        // Stops a circular drag from jumping across the gap: a change of more than half the range
        // pins the value to the end it is nearer to. Example: range 0..1, value 0.95 and a pointer
        // that wraps to 0.02 differ by 0.93, so the value goes to 1.
        if (std::fabs(v - value) > getRange() / 2)
            v = (value - minValue < maxValue - value) ? minValue : maxValue;
        changeValue(v);
    }
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseUp(CPoint&, const CButtonState&) {
    if (dragging) {
        dragging = false;
        // Only a drag begun in onMouseDown ends an edit, which keeps beginEdit and endEdit paired.
        endEdit();
    }
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseCancel() {
    if (dragging) {
        dragging = false;
        // The value from before the whole drag is restored before the edit closes, so listeners
        // see the rollback inside the same edit.
        changeValue(entryValue);
        endEdit();
    }
    return kMouseEventHandled;
}

bool CKnobBase::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                        const CButtonState& buttons) {
    return stepByWheel(distance, buttons);
}

int32_t CKnobBase::onKeyDown(VstKeyCode& keyCode) {
    // Escape during a drag cancels it as onMouseCancel does; any other key goes to the shared
    // arrow-key stepping.
    if (keyCode.virt == VKEY_ESCAPE && dragging) {
        onMouseCancel();
        return kKeyHandled;
    }
    return stepByArrowKey(keyCode);
}

CKnob::CKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
             CBitmap* handle, const CPoint& offset, int32_t drawStyle)
    : CKnobBase(size, listener, tag, background), offset(offset), drawStyle(drawStyle) {
    // Routed through setHandleBitmap so the bitmap gets its reference and the inset is derived
    // from its width.
    setHandleBitmap(handle);
}

CKnob::~CKnob() {
    // Releases the reference taken in setHandleBitmap.
    if (handle) handle->forget();
}

void CKnob::setHandleBitmap(CBitmap* bitmap) {
    // Remembering the new bitmap before forgetting the old keeps it alive when the same bitmap is
    // set again.
    if (bitmap) bitmap->remember();
    if (handle) handle->forget();
    // For the inset below: a 20-point-wide handle gives 10 + 2.5 = 12.5 points; without a handle
    // it is 3.
    handle = bitmap;
    // The handle runs inside the knob's edge.
    inset = handle ? handle->getWidth() / 2 + 2.5 : 3;
    invalid();
}

void CKnob::setDrawStyle(int32_t style) {
    drawStyle = style;
    invalid();
}

CPoint CKnob::handleCentre() const {
    CPoint c = size.getCenter();
    double a = valueToAngle(value);
    double rx = size.getWidth() / 2 - inset, ry = size.getHeight() / 2 - inset;
    // The handle moves on an ellipse whose radii are the half width and half height less the
    // inset, so a non-square view gives an oval path.
    return CPoint(c.x + rx * std::cos(a), c.y + ry * std::sin(a));
}

void CKnob::draw(CDrawContext* context) {
    // The background fills the view's rect, shifted within the bitmap by offset.
    if (CBitmap* bitmap = getBackground()) bitmap->draw(context, size, offset);
    if (handle) {
        CPoint c = handleCentre();
        CCoord w = handle->getWidth(), h = handle->getHeight();
        // The handle bitmap is centred on handleCentre, and with a handle bitmap drawStyle plays
        // no part.
        handle->draw(context, CRect(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2));
        return;
    }
    CPoint c = size.getCenter();
    if (drawStyle & kCoronaDrawing) {
        cairo_t* cr = context->getCairo();
        // Kept 1.5 points inside the smaller half-extent so the 2-point stroke stays within the
        // view.
        double radius = std::min(size.getWidth(), size.getHeight()) / 2 - 1.5;
        // Normally the arc runs from the start angle to the value; inverted, it runs from the
        // value to the end of the range. cairo_arc draws with increasing angle, which is clockwise
        // in y-down coordinates.
        double from = (drawStyle & kCoronaInverted) ? valueToAngle(value) : getStartAngle();
        double to =
            (drawStyle & kCoronaInverted) ? getStartAngle() + getRangeAngle() : valueToAngle(value);
        context->setFrameColor(coronaColor);
        // The colour goes to cairo directly, scaled to 0..1, with its alpha multiplied by the
        // context's global alpha.
        cairo_set_source_rgba(cr, coronaColor.red / 255.0, coronaColor.green / 255.0,
                              coronaColor.blue / 255.0,
                              coronaColor.alpha / 255.0 * context->getGlobalAlpha());
        cairo_set_line_width(cr, 2);
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, radius, from, to);
        cairo_stroke(cr);
    }
    // kSkipHandleDrawing leaves only the corona.
    if (drawStyle & kSkipHandleDrawing) return;
    CPoint h = handleCentre();
    context->setFrameColor(colorHandle);
    context->setFillColor(colorHandle);
    context->setLineWidth(2);
    // Draws a filled 5-point dot at the handle position, or by default a line from the centre out
    // to it.
    if (drawStyle & kHandleCircleDrawing)
        context->drawEllipse(CRect(h.x - 2.5, h.y - 2.5, h.x + 2.5, h.y + 2.5), kDrawFilled);
    else
        context->drawLine(c, h);
}

// A frame count below 1 becomes 1, so currentFrame always has at least one frame to pick.
CAnimKnob::CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, int32_t frames,
                     CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CKnobBase(size, listener, tag, background), frames(std::max(1, frames)),
      heightOfOneImage(heightOfOneImage), offset(offset) {}

// The frame count is the bitmap height divided by the view height: a 600-point strip in a 30-point
// view gives 20. Without a bitmap, or with a non-positive view height, it is 1.
CAnimKnob::CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag,
                     CBitmap* background, const CPoint& offset)
    : CAnimKnob(size, listener, tag,
                (background && size.getHeight() > 0)
                    ? static_cast<int32_t>(background->getHeight() / size.getHeight())
                    : 1,
                size.getHeight(), background, offset) {}

int32_t CAnimKnob::currentFrame() const {
    // The normalized value picks one of frames equal bands, and 1.0 would give frames itself, so
    // it is clamped to the last. Example: with 20 frames, 0.5 gives 10 and 1.0 gives 19.
    int32_t index = static_cast<int32_t>(std::floor(getValueNormalized() * frames));
    return std::max(0, std::min(frames - 1, index));
}

void CAnimKnob::draw(CDrawContext* context) {
    CBitmap* bitmap = getBackground();
    if (!bitmap) return;
    // Each frame sits heightOfOneImage below the one before, so the bitmap is offset downward by
    // that much per frame.
    bitmap->draw(context, size, CPoint(offset.x, offset.y + currentFrame() * heightOfOneImage));
}

} // namespace VSTGUI
