#pragma once
// A bitmap slider: a handle bitmap travelling over a background.
#include "ui/toolkit/ccontrol.h"

namespace VSTGUI {

enum CSliderStyle : int32_t {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kLeft = 1 << 2,   // horizontal: the minimum at the left
    kRight = 1 << 3,  // horizontal: the minimum at the right
    kTop = 1 << 4,    // vertical: the minimum at the top
    kBottom = 1 << 5, // vertical: the minimum at the bottom
};

class CSlider : public CControl {
public:
    // The handle travels between the frame positions minPos and maxPos (its left or top edge
    // at minPos for one end, its right or bottom edge at maxPos for the other).
    CSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
            int32_t maxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
            int32_t style);
    ~CSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;

    void setStyle(int32_t s) { style = s; }
    int32_t getStyle() const { return style; }
    void setOffsetHandle(const CPoint& p) { offsetHandle = p; }
    const CPoint& getOffsetHandle() const { return offsetHandle; }
    // Shift drags this many times finer.
    void setZoomFactor(float f) { zoomFactor = f; }
    // The handle's rectangle for the current value (parent coordinates).
    CRect handleRect() const;

private:
    bool horizontal() const { return (style & kVertical) == 0; }
    bool inverted() const;
    CCoord travel() const;
    float normalizedFromPosition(CCoord pos) const;

    CBitmap* handle = nullptr;
    CPoint offset;
    CPoint offsetHandle;
    CCoord minPos;
    CCoord rangeHandle;
    CCoord handleWidth = 0, handleHeight = 0;
    int32_t style;
    float zoomFactor = 10.f;
    // Drag state.
    float startValue = 0.f;
    CPoint lastPoint;
    bool fine = false;
};

class CHorizontalSlider : public CSlider {
public:
    CHorizontalSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
                      int32_t maxPos, CBitmap* handle, CBitmap* background,
                      const CPoint& offset = CPoint(0, 0), int32_t style = kRight);
};

} // namespace VSTGUI
