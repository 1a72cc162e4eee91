#pragma once
// A view with a value (clamped to [min, max]), a tag (the parameter id) and a listener.
#include "ui/toolkit/cview.h"

namespace VSTGUI {

class CControl;

class IControlListener {
public:
    virtual ~IControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    // Non-zero swallows a click with modifier keys before the control handles it.
    virtual int32_t controlModifierClicked(CControl* /*control*/, CButtonState /*buttons*/) {
        return 0;
    }
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
};

enum CKnobMode : int32_t { kCircularMode = 0, kRelativCircularMode, kLinearMode };

class CControl : public CView {
public:
    CControl(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
             CBitmap* background = nullptr);
    ~CControl() override;

    virtual void setValue(float value);
    float getValue() const { return value; }
    virtual void setValueNormalized(float normalized);
    float getValueNormalized() const;
    virtual void setMin(float v) { minValue = v; }
    float getMin() const { return minValue; }
    virtual void setMax(float v) { maxValue = v; }
    float getMax() const { return maxValue; }
    float getRange() const { return maxValue - minValue; }
    void setWheelInc(float v) { wheelInc = v; }
    float getWheelInc() const { return wheelInc; }
    // The value the control had when it was last drawn.
    float getOldValue() const { return oldValue; }

    void setTag(int32_t t) { tag = t; }
    int32_t getTag() const { return tag; }
    void setListener(IControlListener* l) { listener = l; }
    IControlListener* getListener() const { return listener; }

    // Tells the listener the value changed.
    virtual void valueChanged();
    // Gestures nest; the outermost begin and end reach the listener and the frame's editor.
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }

    // Dirty while the value differs from the one last drawn, or when flagged.
    void setDirty(bool state = true) override;
    bool isDirty() const override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;

    // A click with modifier keys, offered to the listener first; true when it took it. (A
    // Ctrl+left click never gets here: the frame makes it a right click.)
    bool checkModifierClick(const CButtonState& buttons);
    // Wheel gesture: begins an edit at the first notch and ends it 500 ms after the last.
    void beginWheelEdit();
    void removed(CViewContainer* parentView) override;

protected:
    float bounceValue(float v) const;
    // Set the value; when it changed, redraw and tell the listener. True when it changed.
    bool changeValue(float v);
    bool changeValueNormalized(float normalized);
    bool notifyIfChanged(float before);
    // One wheel movement of distance notches (wheelInc each, a tenth with Shift) as part of
    // the wheel gesture; sign turns the direction round.
    bool stepByWheel(float distance, const CButtonState& buttons, float sign = 1.f);
    // Up or Right raise, Down or Left lower by wheelInc (a tenth with Shift), each press a
    // gesture of its own; kKeyNotHandled for other keys.
    int32_t stepByArrowKey(const VstKeyCode& keyCode, float sign = 1.f);

    IControlListener* listener;
    int32_t tag;
    float value = 0.f;
    float oldValue = 1.f;
    float minValue = 0.f;
    float maxValue = 1.f;
    float wheelInc = 0.1f;

private:
    int32_t editing = 0;
    uint32_t wheelEditTimer = 0;
};

} // namespace VSTGUI
