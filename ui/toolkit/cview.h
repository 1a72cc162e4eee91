#pragma once
// The base of every view. A view's rectangle is in its parent's coordinates, and so are the
// points of the mouse events it receives.
#include "ui/toolkit/cbaseobject.h"
#include "ui/toolkit/cbuttonstate.h"
#include "ui/toolkit/cgeometry.h"
#include <string>

namespace VSTGUI {

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;

using UTF8StringPtr = const char*;

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    // Drawing. drawRect clips to updateRect and calls draw; draw paints the whole view.
    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    // Mouse. Points are in the parent's coordinates.
    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    // The capture ended without an up (the frame took it away); undo what the down began.
    virtual CMouseEventResult onMouseCancel();
    virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);
    // distance in notches, positive up (y) or right (x); true when used.
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                         const CButtonState& buttons);
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = CButtonState());

    // Keys reach the focus view (and the modal view); kKeyHandled or kKeyNotHandled.
    virtual int32_t onKeyDown(VstKeyCode& keyCode);
    virtual bool wantsFocus() const { return focusWanted; }
    void setWantsFocus(bool state) { focusWanted = state; }
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    // Geometry.
    const CRect& getViewSize() const { return size; }
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    CCoord getWidth() const { return size.getWidth(); }
    CCoord getHeight() const { return size.getHeight(); }
    const CRect& getMouseableArea() const { return mouseableArea; }
    void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    // Fits the view to its content; false when it has nothing to fit.
    virtual bool sizeToFit() { return false; }
    // A point in this view's coordinates (its parent's) to the frame's, and back.
    CPoint localToFrame(const CPoint& p) const;
    CPoint frameToLocal(const CPoint& p) const;

    // Redrawing.
    virtual void invalid() { invalidRect(size); }
    // r in this view's coordinates (its parent's).
    virtual void invalidRect(const CRect& r);
    virtual void setDirty(bool state = true) { dirty = state; }
    virtual bool isDirty() const { return dirty; }

    // Appearance and mouse.
    virtual void setVisible(bool state);
    bool isVisible() const { return visible; }
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    // A transparent view lets a mouse-down it does not use go on to the views below it, and
    // draws no background of its own.
    virtual void setTransparency(bool state);
    bool getTransparency() const { return transparent; }
    void setAlphaValue(float alpha);
    float getAlphaValue() const { return alphaValue; }
    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    // Tooltip of this view alone (UTF-8, may hold line breaks); empty for none.
    void setTooltipText(UTF8StringPtr text);
    const std::string& getTooltipText() const { return tooltip; }

    // Tree.
    CViewContainer* getParentView() const { return parent; }
    CFrame* getFrame() const;
    bool isAttached() const { return parent != nullptr; }
    virtual void attached(CViewContainer* parentView);
    virtual void removed(CViewContainer* parentView);
    virtual CViewContainer* asViewContainer() { return nullptr; }

protected:
    CRect size;
    CRect mouseableArea;

private:
    CViewContainer* parent = nullptr;
    CBitmap* background = nullptr;
    std::string tooltip;
    float alphaValue = 1.f;
    bool visible = true;
    bool mouseEnabled = true;
    bool transparent = false;
    bool dirty = false;
    bool focusWanted = false;
};

} // namespace VSTGUI
