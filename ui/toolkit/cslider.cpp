/*
 * A linear slider maps its value to a handle position along one axis and back, drawing a
 * background bitmap and either a handle bitmap or a grey rectangle. minPos is kept relative to the
 * view's left or top edge, rangeHandle is the length the handle moves within, and travel takes the
 * handle's own length off that. A press jumps the handle to the pointer unless Shift is held.
 * Moves then track the pointer's place, or with Shift its movement scaled down by zoomFactor, and
 * a cancel restores the value from the press.
 */
#include "ui/toolkit/cslider.h"
#include "ui/toolkit/cbitmap.h"
#include "ui/toolkit/cdrawcontext.h"
#include <cmath>

namespace VSTGUI {

CSlider::CSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
                 int32_t maxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                 int32_t style)
    : CControl(size, listener, tag, background), handle(handle), offset(offset), style(style) {
    if (handle) {
        // The slider holds a reference to the handle and releases it in the destructor.
        handle->remember();
        handleWidth = handle->getWidth();
        handleHeight = handle->getHeight();
    }
    if (horizontal()) {
        // minPos arrives in the parent's coordinates and is stored relative to the view edge: a
        // view top of 100 and a minPos of 110 give 10.
        this->minPos = minPos - size.left;
    } else {
        this->minPos = minPos - size.top;
    }
    // The range uses the raw maxPos - minPos from the arguments, so it is the same length in
    // either coordinate frame.
    rangeHandle = static_cast<CCoord>(maxPos) - minPos;
    setWantsFocus(true);
}

CSlider::~CSlider() {
    if (handle) handle->forget();
}

bool CSlider::inverted() const {
    // kRight on a horizontal slider or kBottom on a vertical one flips the normalized value, so
    // the minimum sits at the far end.
    return horizontal() ? (style & kRight) != 0 : (style & kBottom) != 0;
}

CCoord CSlider::travel() const {
    // The handle's own length comes off the range, never below zero: a range of 200 with a
    // 20-point handle travels 180.
    return std::max<CCoord>(0, rangeHandle - (horizontal() ? handleWidth : handleHeight));
}

CRect CSlider::handleRect() const {
    float norm = getValueNormalized();
    if (inverted()) norm = 1.f - norm;
    // Floored to a whole point; with travel 180, a normalized 0.5 places the handle 90 past
    // minPos.
    CCoord pos = std::floor(norm * travel());
    if (horizontal()) {
        CCoord left = size.left + minPos + offsetHandle.x + pos;
        CCoord top = size.top + offsetHandle.y;
        return CRect(left, top, left + handleWidth, top + handleHeight);
    }
    CCoord left = size.left + offsetHandle.x;
    CCoord top = size.top + minPos + offsetHandle.y + pos;
    return CRect(left, top, left + handleWidth, top + handleHeight);
}

void CSlider::draw(CDrawContext* context) {
    if (CBitmap* bitmap = getBackground()) bitmap->draw(context, size, offset);
    CRect h = handleRect();
    if (handle) {
        handle->draw(context, h);
    } else {
        context->setFillColor(kGreyCColor);
        context->drawRect(h, kDrawFilled);
    }
}

float CSlider::normalizedFromPosition(CCoord pos) const {
    CCoord t = travel();
    // Zero travel maps every position to 0 instead of dividing by zero.
    if (t <= 0) return 0.f;
    // Positions are measured from the handle's centre at its minimum, so the pointer lands under
    // the handle's middle. Example: top 100, minPos 10 and handle height 20 give start 120; with
    // travel 180 a pointer at 210 yields 0.5.
    CCoord start = horizontal() ? size.left + minPos + offsetHandle.x + handleWidth / 2
                                : size.top + minPos + offsetHandle.y + handleHeight / 2;
    float norm = static_cast<float>((pos - start) / t);
    norm = std::min(1.f, std::max(0.f, norm));
    return inverted() ? 1.f - norm : norm;
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    beginEdit();
    startValue = value;
    lastPoint = where;
    fine = (buttons & kShift);
    // Without Shift the value jumps to the pointer; with it the handle stays put and later moves
    // are relative.
    if (!fine) changeValueNormalized(normalizedFromPosition(horizontal() ? where.x : where.y));
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!isEditing()) return kMouseEventHandled;
    if (buttons & kShift) {
        // Relative and finer: the handle follows the pointer's movement, not its place.
        CCoord delta = horizontal() ? where.x - lastPoint.x : where.y - lastPoint.y;
        CCoord t = travel();
        if (t > 0) {
            // Example: 18 points of movement over a travel of 180 with zoomFactor 1.5 changes the
            // normalized value by about 0.067.
            float step = static_cast<float>(delta / t / zoomFactor);
            if (inverted()) step = -step;
            changeValueNormalized(getValueNormalized() + step);
        }
    } else {
        changeValueNormalized(normalizedFromPosition(horizontal() ? where.x : where.y));
    }
    // The last point is updated on every move, so relative steps add up instead of repeating.
    lastPoint = where;
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseCancel() {
    if (!isEditing()) return kMouseEventHandled;
    // Restores the value from the press, undoing both the jump and the drag.
    changeValue(startValue);
    endEdit();
    return kMouseEventHandled;
}

bool CSlider::onWheel(const CPoint&, const CMouseWheelAxis& axis, const float& distance,
                      const CButtonState& buttons) {
    // A horizontal slider takes only sideways scrolling (and a vertical one only vertical).
    if ((axis == kMouseWheelAxisX) != horizontal()) return false;
    // Inverted sliders step the other way, so the wheel moves the handle the same way on screen.
    return stepByWheel(distance, buttons, inverted() ? -1.f : 1.f);
}

int32_t CSlider::onKeyDown(VstKeyCode& keyCode) {
    if (keyCode.virt == VKEY_ESCAPE && isEditing()) {
        onMouseCancel();
        return kKeyHandled;
    }
    return stepByArrowKey(keyCode);
}

void CSlider::setViewSize(const CRect& rect, bool invalidate) {
    // Only a change of width or height recomputes the handle range; a move alone keeps it.
    bool resized = rect.getWidth() != size.getWidth() || rect.getHeight() != size.getHeight();
    CControl::setViewSize(rect, invalidate);
    if (!resized) return;
    // A new size: the handle travels the whole view again, inside the background's offset.
    if (horizontal()) {
        minPos = offset.x;
        rangeHandle = rect.getWidth() - 2 * offset.x;
    } else {
        minPos = offset.y;
        rangeHandle = rect.getHeight() - 2 * offset.y;
    }
}

// The style always gets kHorizontal and loses kVertical, whatever was passed.
CHorizontalSlider::CHorizontalSlider(const CRect& size, IControlListener* listener, int32_t tag,
                                     int32_t minPos, int32_t maxPos, CBitmap* handle,
                                     CBitmap* background, const CPoint& offset, int32_t style)
    : CSlider(size, listener, tag, minPos, maxPos, handle, background, offset,
              (style & ~kVertical) | kHorizontal) {}

} // namespace VSTGUI
