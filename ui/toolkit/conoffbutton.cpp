/*
 * A two-state button that toggles between minValue and maxValue on a left click released inside
 * it, or on Return or Enter. It draws its state from a two-part bitmap or as a filled rectangle. A
 * press only begins an edit, and the release toggles and ends it, so each toggle is reported
 * inside a beginEdit/endEdit pair.
 */
#include "ui/toolkit/conoffbutton.h"
#include "ui/toolkit/cbitmap.h"
#include "ui/toolkit/cdrawcontext.h"

namespace VSTGUI {

COnOffButton::COnOffButton(const CRect& size, IControlListener* listener, int32_t tag,
                           CBitmap* background, int32_t style)
    : CControl(size, listener, tag, background), style(style) {
    setWantsFocus(true);
}

void COnOffButton::draw(CDrawContext* context) {
    // Only a value exactly at maxValue counts as on; anything else draws as off.
    bool on = value == maxValue;
    if (CBitmap* bitmap = getBackground()) {
        // The on image is the lower half, reached by offsetting the bitmap down by the view
        // height.
        bitmap->draw(context, size, CPoint(0, on ? size.getHeight() : 0));
        return;
    }
    context->setFillColor(on ? CColor(230, 230, 230) : CColor(60, 60, 60));
    context->setFrameColor(kGreyCColor);
    context->drawRect(size, kDrawFilledAndStroked);
}

void COnOffButton::toggle() {
    // Any value other than maxValue goes to maxValue, so a value between the ends switches on.
    setValue(value == maxValue ? minValue : maxValue);
    invalid();
    valueChanged();
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    return kMouseEventHandled;
}

CMouseEventResult COnOffButton::onMouseUp(CPoint& where, const CButtonState&) {
    if (!isEditing()) return kMouseEventHandled;
    // Releasing outside the button ends the edit without toggling.
    if (size.pointInside(where)) toggle();
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult COnOffButton::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}

CMouseEventResult COnOffButton::onMouseCancel() {
    endEdit();
    return kMouseEventHandled;
}

int32_t COnOffButton::onKeyDown(VstKeyCode& keyCode) {
    // Return or Enter with no modifier toggles inside an edit of its own.
    if (keyCode.modifier == 0 && (keyCode.virt == VKEY_RETURN || keyCode.virt == VKEY_ENTER)) {
        beginEdit();
        toggle();
        endEdit();
        return kKeyHandled;
    }
    return kKeyNotHandled;
}

bool COnOffButton::sizeToFit() {
    CBitmap* bitmap = getBackground();
    if (!bitmap || !bitmap->isLoaded()) return false;
    CRect r = size;
    r.setWidth(bitmap->getWidth());
    // The view takes the bitmap's width and half its height, the size of one state.
    r.setHeight(bitmap->getHeight() / 2);
    setViewSize(r);
    return true;
}

} // namespace VSTGUI
