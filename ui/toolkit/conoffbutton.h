#pragma once
// A two-state button drawn from a bitmap holding the off state above the on state.
#include "ui/toolkit/ccontrol.h"

namespace VSTGUI {

class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                 int32_t style = 0);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    bool sizeToFit() override;

    int32_t getStyle() const { return style; }
    void setStyle(int32_t s) { style = s; }

private:
    void toggle();
    int32_t style;
};

} // namespace VSTGUI
