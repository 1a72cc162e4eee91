#pragma once
// Rotary controls: CKnob (a background with a handle bitmap moving on a circle, or vector
// drawing without one) and CAnimKnob (a film strip). Both share the mouse, wheel and key
// handling of CKnobBase: linear mode drags (up or right raises), circular mode follows the
// pointer's angle around the centre.
#include "ui/toolkit/ccolor.h"
#include "ui/toolkit/ccontrol.h"

namespace VSTGUI {

class CKnobBase : public CControl {
public:
    CKnobBase(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background);

    // -1 (the default) follows the frame's editor; else kCircularMode, kRelativCircularMode
    // (treated as circular) or kLinearMode.
    void setKnobMode(int32_t mode) { knobMode = mode; }
    int32_t getKnobMode() const { return knobMode; }
    // The mode used for the next drag (Alt swaps circular and linear).
    int32_t effectiveKnobMode(const CButtonState& buttons) const;

    // Angles in radians, y pointing down: the minimum at startAngle, the range clockwise.
    void setStartAngle(float a) { startAngle = a; }
    float getStartAngle() const { return startAngle; }
    void setRangeAngle(float a) { rangeAngle = a; }
    float getRangeAngle() const { return rangeAngle; }
    // Shift drags this many times finer.
    void setZoomFactor(float f) { zoomFactor = f; }
    float getZoomFactor() const { return zoomFactor; }
    CCoord getInsetValue() const { return inset; }
    void setInsetValue(CCoord v) { inset = v; }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

    // The value whose handle angle points at p (circular mode), p in parent coordinates.
    float valueFromPoint(const CPoint& p) const;
    // The handle's angle for the current value.
    float valueToAngle(float v) const;

protected:
    CCoord inset = 3;

private:
    int32_t knobMode = -1;
    float startAngle;
    float rangeAngle;
    float zoomFactor = 1.5f;
    // Drag state.
    bool dragging = false;
    bool linear = false;
    CPoint firstPoint;
    float startValue = 0.f;
    float entryValue = 0.f;
    CButtonState dragButtons;
};

enum CKnobDrawStyle : int32_t {
    kLegacyHandleLineDrawing = 0,
    kHandleCircleDrawing = 1 << 0,
    kCoronaDrawing = 1 << 1,
    kCoronaFromCenter = 1 << 2,
    kCoronaInverted = 1 << 3,
    kSkipHandleDrawing = 1 << 7,
};

class CKnob : public CKnobBase {
public:
    CKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
          CBitmap* handle, const CPoint& offset = CPoint(0, 0),
          int32_t drawStyle = kLegacyHandleLineDrawing);
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    // Only used without a handle bitmap.
    void setDrawStyle(int32_t style);
    int32_t getDrawStyle() const { return drawStyle; }
    void setHandleBitmap(CBitmap* bitmap);
    CBitmap* getHandleBitmap() const { return handle; }
    void setColorHandle(const CColor& c) { colorHandle = c; }
    void setCoronaColor(const CColor& c) { coronaColor = c; }
    // Where the handle's centre is for the current value (parent coordinates).
    CPoint handleCentre() const;

private:
    CBitmap* handle = nullptr;
    CPoint offset;
    int32_t drawStyle;
    CColor colorHandle = kWhiteCColor;
    CColor coronaColor = kWhiteCColor;
};

class CAnimKnob : public CKnobBase {
public:
    // frames images of heightOfOneImage points stacked vertically.
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, int32_t frames,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));
    // The frame count from the bitmap's height and the view's.
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    int32_t getNumSubPixmaps() const { return frames; }
    // The image shown for the current value.
    int32_t currentFrame() const;

private:
    int32_t frames;
    CCoord heightOfOneImage;
    CPoint offset;
};

} // namespace VSTGUI
