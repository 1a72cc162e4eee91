/*
 * Keeps a control's value inside [minValue, maxValue] and converts it to and from the normalized
 * 0..1 range. Changes that really move the value become a redraw plus a listener call. Edit
 * gestures nest through a counter, so only the outermost begin and end reach the listener and the
 * frame. A wheel gesture stays open on a frame timer until notches stop for kWheelEditEndDelay
 * milliseconds. Dirtiness compares the value with the one recorded at the last draw.
 */
#include "ui/toolkit/ccontrol.h"
#include "ui/toolkit/cframe.h"
#include <cmath>

namespace VSTGUI {

namespace {
// Milliseconds after the last wheel notch before the wheel gesture's endEdit runs.
constexpr uint32_t kWheelEditEndDelay = 500;
}

CControl::CControl(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag) {
    if (background) setBackground(background);
}

CControl::~CControl() = default;

float CControl::bounceValue(float v) const {
    // NaN compares false against both bounds, so it is caught first and mapped to the minimum.
    if (std::isnan(v)) return minValue;
    if (v < minValue) return minValue;
    if (v > maxValue) return maxValue;
    return v;
}

void CControl::setValue(float v) {
    value = bounceValue(v);
}

void CControl::setValueNormalized(float normalized) {
    if (std::isnan(normalized)) normalized = 0.f;
    // Clamped before scaling: with min 0 and max 10, 1.5 sets 10 and -0.2 sets 0; NaN was already
    // turned into 0, giving the minimum.
    normalized = std::min(1.f, std::max(0.f, normalized));
    setValue(minValue + normalized * getRange());
}

float CControl::getValueNormalized() const {
    float range = getRange();
    // A zero range (min equal to max) would divide by zero, so the normalized value is reported as
    // 0.
    return range == 0.f ? 0.f : (value - minValue) / range;
}

void CControl::valueChanged() {
    if (!listener) return;
    // Keeps the control alive for the call in case the listener releases it.
    SharedPointer<CControl> guard(this);
    listener->valueChanged(this);
}

void CControl::beginEdit() {
    // Only the step from 0 to 1 notifies; nested begins just count.
    if (++editing != 1) return;
    SharedPointer<CControl> guard(this);
    if (listener) listener->controlBeginEdit(this);
    if (CFrame* frame = getFrame()) frame->beginEdit(tag);
}

void CControl::endEdit() {
    // An endEdit without a matching begin is ignored, so the counter never goes below zero.
    if (editing == 0) return;
    if (--editing != 0) return;
    SharedPointer<CControl> guard(this);
    // The end runs in the reverse order of beginEdit: frame first, then listener.
    if (CFrame* frame = getFrame()) frame->endEdit(tag);
    if (listener) listener->controlEndEdit(this);
}

void CControl::setDirty(bool state) {
    CView::setDirty(state);
    // Clearing the dirty flag records the drawn value, so isDirty stays false until the value
    // moves again.
    if (!state) oldValue = value;
}

bool CControl::isDirty() const {
    // oldValue starts at 1 and value at 0, so a new control reports dirty until its first draw.
    return CView::isDirty() || value != oldValue;
}

void CControl::drawRect(CDrawContext* context, const CRect& updateRect) {
    CView::drawRect(context, updateRect);
    setDirty(false);
}

bool CControl::checkModifierClick(const CButtonState& buttons) {
    // Without modifier keys or a listener, this returns false without asking anyone.
    return buttons.getModifierState() && listener &&
           listener->controlModifierClicked(this, buttons) != 0;
}

bool CControl::notifyIfChanged(float before) {
    // Exact comparison: a clamp that lands on the old value, such as a step past max while already
    // at max, causes no redraw and no notification.
    if (value == before) return false;
    invalid();
    valueChanged();
    return true;
}

bool CControl::changeValue(float v) {
    float before = value;
    setValue(v);
    return notifyIfChanged(before);
}

bool CControl::changeValueNormalized(float normalized) {
    float before = value;
    setValueNormalized(normalized);
    return notifyIfChanged(before);
}

bool CControl::stepByWheel(float distance, const CButtonState& buttons, float sign) {
    // Zero, infinite or NaN distances are refused before any gesture is opened.
    if (!std::isfinite(distance) || distance == 0) return false;
    // The step is normalized. For example, wheelInc 0.1, distance 2 and sign 1 give 0.2 (0.02 with
    // Shift), so 0.5 becomes 0.7. The result is clamped to 0..1 by setValueNormalized.
    float step = wheelInc * distance * sign;
    if (buttons & kShift) step *= 0.1f;
    beginWheelEdit();
    changeValueNormalized(getValueNormalized() + step);
    return true;
}

int32_t CControl::stepByArrowKey(const VstKeyCode& keyCode, float sign) {
    float direction = 0;
    if (keyCode.virt == VKEY_UP || keyCode.virt == VKEY_RIGHT) direction = 1;
    if (keyCode.virt == VKEY_DOWN || keyCode.virt == VKEY_LEFT) direction = -1;
    if (direction == 0) return kKeyNotHandled;
    // Normalized as well, so wheelInc 0.1 moves a 0..10 control by 1 per key press.
    float step = wheelInc * direction * sign;
    if (keyCode.modifier & MODIFIER_SHIFT) step *= 0.1f;
    // Each key press is a complete gesture, so the host sees one begin/end pair per step.
    beginEdit();
    changeValueNormalized(getValueNormalized() + step);
    endEdit();
    return kKeyHandled;
}

void CControl::beginWheelEdit() {
    CFrame* frame = getFrame();
    if (!frame) return;
    // The first notch opens the gesture; each later notch cancels the countdown and starts a new
    // one below, so the end comes 500 ms after the last notch.
    if (wheelEditTimer == 0)
        beginEdit();
    else
        frame->cancelTimer(wheelEditTimer);
    wheelEditTimer = frame->addTimer(kWheelEditEndDelay, [this] {
        // Cleared before endEdit so that the next notch opens a fresh gesture.
        wheelEditTimer = 0;
        endEdit();
    });
}

void CControl::removed(CViewContainer* parentView) {
    // A gesture still open ends with the view, so the host sees every begin ended.
    if (wheelEditTimer) {
        if (CFrame* frame = getFrame()) frame->cancelTimer(wheelEditTimer);
        wheelEditTimer = 0;
    }
    while (editing > 0) endEdit();
    CView::removed(parentView);
}

} // namespace VSTGUI
