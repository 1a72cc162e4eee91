/*
 * Implements the base view. It covers default event answers that decline everything, geometry that
 * keeps the mouse area in step with the size, and redraw requests that climb through the parent.
 * It also handles the reference to the background bitmap and walks the parent chain for the frame
 * and for coordinate conversion.
 */
#include "ui/toolkit/cview.h"
#include "ui/toolkit/cbitmap.h"
#include "ui/toolkit/cframe.h"
#include "ui/toolkit/cviewcontainer.h"

namespace VSTGUI {

CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

CView::~CView() {
    // The view holds one reference to its background, taken in setBackground.
    if (background) background->forget();
}

void CView::draw(CDrawContext* context) {
    if (background) background->draw(context, size);
}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/) {
    draw(context);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseCancel() {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseEntered(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseExited(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
bool CView::onWheel(const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&) {
    return false;
}
bool CView::hitTest(const CPoint& where, const CButtonState&) {
    return mouseableArea.pointInside(where);
}
int32_t CView::onKeyDown(VstKeyCode&) {
    return kKeyNotHandled;
}

void CView::setViewSize(const CRect& rect, bool invalidate) {
    // Setting the same rectangle does nothing. Otherwise both the old and the new area are
    // invalidated.
    if (rect == size) return;
    if (invalidate) invalid();
    size = rect;
    // Resizing resets any custom mouseable area to the new size.
    mouseableArea = rect;
    if (invalidate) invalid();
}

CPoint CView::localToFrame(const CPoint& p) const {
    CPoint result = p;
    // The loop adds each ancestor container's top-left but stops before the root. For a view
    // inside a container at (10,20) in the frame, (5,5) becomes (15,25).
    for (CViewContainer* c = parent; c && c->getParentView(); c = c->getParentView())
        result.offset(c->getViewSize().getTopLeft());
    return result;
}

CPoint CView::frameToLocal(const CPoint& p) const {
    CPoint origin = localToFrame(CPoint(0, 0));
    return p - origin;
}

void CView::invalidRect(const CRect& r) {
    // Hidden or detached views request no redraw.
    if (parent && visible) parent->invalidRect(r);
}

void CView::setVisible(bool state) {
    if (state == visible) return;
    // Redraw is requested while the view is still visible when hiding, and after it becomes
    // visible when showing, because invalidRect ignores hidden views.
    if (!state) {
        invalid();
        visible = false;
    } else {
        visible = true;
        invalid();
    }
}

void CView::setTransparency(bool state) {
    if (state == transparent) return;
    transparent = state;
    invalid();
}

void CView::setAlphaValue(float alpha) {
    // Written this way so that NaN is also clamped to 0.
    if (!(alpha >= 0.f)) alpha = 0.f;
    if (alpha > 1.f) alpha = 1.f;
    if (alpha == alphaValue) return;
    alphaValue = alpha;
    invalid();
}

void CView::setBackground(CBitmap* bitmap) {
    if (bitmap == background) return;
    // The new bitmap is retained before the old one is released.
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    invalid();
}

void CView::setTooltipText(UTF8StringPtr text) {
    tooltip = text ? text : "";
}

CFrame* CView::getFrame() const {
    const CView* v = this;
    while (v->parent) v = v->parent;
    // Returns null when the root of the chain is not a frame, for example for a detached view.
    return dynamic_cast<CFrame*>(const_cast<CView*>(v));
}

void CView::attached(CViewContainer* parentView) {
    parent = parentView;
}

void CView::removed(CViewContainer* /*parentView*/) {
    // The frame is notified before the parent is cleared, because getFrame needs the parent chain.
    if (CFrame* frame = getFrame()) frame->onViewRemoved(this);
    parent = nullptr;
}

} // namespace VSTGUI
