/*
 * Implements a view that owns an ordered list of child views. Later children are drawn on top and
 * are hit-tested first. The container converts coordinates between its parent's space and its own
 * local space for drawing, invalidation and mouse events. A child that fully handles a mouse-down
 * becomes mouseDownView, the capture target that receives the moves and the up until it is
 * released. The container holds child references: removal with forget, or destruction, drops them.
 */
#include "ui/toolkit/cviewcontainer.h"
#include "ui/toolkit/cbitmap.h"
#include "ui/toolkit/ccontrol.h"
#include "ui/toolkit/cdrawcontext.h"
#include "ui/toolkit/cframe.h"
#include <algorithm>

namespace VSTGUI {

CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

CViewContainer::~CViewContainer() {
    removeAll(true);
}

bool CViewContainer::addView(CView* view) {
    return addView(view, nullptr);
}

bool CViewContainer::addView(CView* view, CView* before) {
    // A view cannot be added to itself or to a second parent. If before is not a child, find
    // returns end, so the view is appended.
    if (!view || view == this || view->isAttached()) return false;
    auto at = std::find(children.begin(), children.end(), before);
    children.insert(before ? at : children.end(), view);
    view->attached(this);
    view->invalid();
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end()) return false;
    // The redraw is requested before erasing, while the view's parent link still routes the
    // request here.
    view->invalid();
    children.erase(it);
    // The capture is dropped so that no later move or up reaches a removed view.
    if (mouseDownView == view) mouseDownView = nullptr;
    view->removed(this);
    if (withForget) view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget) {
    while (!children.empty()) removeView(children.back(), withForget);
    mouseDownView = nullptr;
    return true;
}

bool CViewContainer::isChild(CView* view) const {
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int32_t index) const {
    // Out-of-range indices, including negative ones, yield null.
    if (index < 0 || index >= getNbViews()) return nullptr;
    return children[static_cast<size_t>(index)];
}

CView* CViewContainer::getViewAt(const CPoint& where, bool mouseEnabledOnly) const {
    // The search goes from the back, so the topmost visible child under the point wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* v = *it;
        if (!v->isVisible() || (mouseEnabledOnly && !v->getMouseEnabled())) continue;
        if (v->hitTest(where)) return v;
    }
    return nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color) {
    backgroundColor = color;
    invalid();
}

void CViewContainer::invalid() {
    // This overrides the base, which would route size through this container's own invalidRect and
    // shift it by the origin a second time.
    if (getParentView() && isVisible()) getParentView()->invalidRect(size);
}

void CViewContainer::invalidRect(const CRect& r) {
    if (!getParentView() || !isVisible()) return;
    CRect inParent = r;
    // r is in local coordinates. Offsetting it by the origin and clipping to size gives the
    // parent's area; for example, a container at (100,50) turns (0,0,10,10) into (100,50,110,60).
    inParent.offset(size.left, size.top);
    inParent.bound(size);
    if (!inParent.isEmpty()) getParentView()->invalidRect(inParent);
}

void CViewContainer::draw(CDrawContext* context) {
    drawRect(context, size);
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& updateRect) {
    CBitmap* bitmap = getBackground();
    if (bitmap && bitmap->isLoaded()) {
        // The bitmap always covers the whole view and relies on the clip. The colour fill happens
        // only when there is no loaded bitmap and the view is opaque.
        bitmap->draw(context, size);
    } else if (!getTransparency()) {
        context->setFillColor(backgroundColor);
        context->drawRect(updateRect, kDrawFilled);
    }
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    CRect r = updateRect;
    // updateRect arrives in the parent's coordinates, like size.
    r.bound(size);
    if (r.isEmpty()) return;
    context->saveState();
    context->clipRect(r);
    drawBackgroundRect(context, r);
    // After the translation the children draw in local coordinates, so r is shifted to match.
    context->translate(size.left, size.top);
    r.offset(-size.left, -size.top);
    drawChildren(context, r);
    context->restoreState();
}

void CViewContainer::drawChildren(CDrawContext* context, const CRect& updateRect) {
    // A child may not remove views while drawing, but hold references anyway.
    std::vector<CView*> list = children;
    for (CView* child : list) child->remember();
    for (CView* child : list) {
        if (!child->isVisible() || !child->getViewSize().rectOverlap(updateRect)) continue;
        CRect clip = child->getViewSize();
        clip.bound(updateRect);
        context->saveState();
        context->clipRect(clip);
        // Alpha multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
        context->setGlobalAlpha(context->getGlobalAlpha() * child->getAlphaValue());
        child->drawRect(context, clip);
        context->restoreState();
    }
    for (CView* child : list) child->forget();
}

bool CViewContainer::offerToChildrenAt(const CPoint& local, const CButtonState& buttons,
                                       const std::function<bool(CView*)>& offer,
                                       const std::function<bool(CView*)>& passesOn) {
    // A reversed copy offers the topmost child first, even if offers change the child list.
    std::vector<CView*> list(children.rbegin(), children.rend());
    for (CView* child : list) {
        // The isChild check skips children that an earlier offer removed.
        if (!isChild(child) || !child->isVisible() || !child->getMouseEnabled() ||
            !child->hitTest(local, buttons))
            continue;
        SharedPointer<CView> guard(child);
        if (offer(child)) return true;
        // An opaque child that declines stops the search unless passesOn lets the event go on
        // below it.
        if (!child->getTransparency() && !(passesOn && passesOn(child))) return false;
    }
    return false;
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
    CPoint local = where - size.getTopLeft();
    CMouseEventResult result = kMouseEventNotHandled;
    // A right click that a control leaves unused goes on to the views below it: what it asks
    // for (a context menu) belongs to the panel the control sits on.
    auto unusedRightClick = [&](CView* child) {
        // The click passes on only when the right button is down and the child is a control.
        return buttons.isRightButton() && dynamic_cast<CControl*>(child) != nullptr;
    };
    offerToChildrenAt(
        local, buttons,
        [&](CView* child) {
            CPoint p = local;
            result = child->onMouseDown(p, buttons);
            if (result != kMouseEventHandled &&
                result != kMouseDownEventHandledButDontNeedMovedOrUpEvents)
                return false;
            // Only a plain "handled" captures the mouse. "Handled but no moves or up" ends the
            // gesture here.
            if (result == kMouseEventHandled && isChild(child)) mouseDownView = child;
            if (child->wantsFocus() && isChild(child)) {
                CFrame* frame = getFrame();
                // The focus moves only when it is not already on the child, so setFocusView does
                // not run again for the same view.
                if (frame && frame->getFocusView() != child) frame->setFocusView(child);
            }
            return true;
        },
        unusedRightClick);
    // Stays "not handled" when no child took the click, or holds the last refusing child's answer.
    return result;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    SharedPointer<CView> guard(mouseDownView);
    CPoint p = where - size.getTopLeft();
    CMouseEventResult result = guard->onMouseUp(p, buttons);
    mouseDownView = nullptr;
    // A view that does not implement up still counts as handled, because it took the down.
    return result == kMouseEventNotImplemented ? kMouseEventHandled : result;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    SharedPointer<CView> guard(mouseDownView);
    CPoint p = where - size.getTopLeft();
    CMouseEventResult result = guard->onMouseMoved(p, buttons);
    // The child can end the capture early by asking for no more moves.
    if (result == kMouseMoveEventHandledButDontNeedMoreEvents) mouseDownView = nullptr;
    return result;
}

CMouseEventResult CViewContainer::onMouseCancel() {
    if (!mouseDownView) return kMouseEventNotHandled;
    SharedPointer<CView> guard(mouseDownView);
    // The capture is cleared before the call, so a re-entrant cancel finds nothing to cancel.
    mouseDownView = nullptr;
    guard->onMouseCancel();
    return kMouseEventHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis,
                             const float& distance, const CButtonState& buttons) {
    CPoint local = where - size.getTopLeft();
    // No passesOn is given, so the first opaque child under the point that ignores the wheel ends
    // the search.
    return offerToChildrenAt(local, buttons, [&](CView* child) {
        return child->onWheel(local, axis, distance, buttons);
    });
}

void CViewContainer::invalidateDirtyViews() {
    std::vector<CView*> list = children;
    for (CView* child : list) {
        if (CViewContainer* c = child->asViewContainer()) {
            // Nested containers are cleared first, then the container's own dirty flag. Its whole
            // area is invalidated and the flag is cleared at once.
            c->invalidateDirtyViews();
            if (c->isDirty()) {
                c->invalid();
                c->setDirty(false);
            }
        } else if (child->isDirty() && child->isVisible()) {
            child->invalid();
            // A control stays dirty until drawn; a plain view is done now.
            if (!dynamic_cast<CControl*>(child)) child->setDirty(false);
        }
    }
}

void CViewContainer::attached(CViewContainer* parentView) {
    CView::attached(parentView);
}

void CViewContainer::removed(CViewContainer* parentView) {
    // A container that leaves the tree forgets any capture it held.
    mouseDownView = nullptr;
    CView::removed(parentView);
}

} // namespace VSTGUI
