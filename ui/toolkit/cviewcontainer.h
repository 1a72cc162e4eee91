#pragma once
// A view holding child views, drawn in the order added (the last added lies on top).
#include "ui/toolkit/ccolor.h"
#include "ui/toolkit/cview.h"
#include <functional>
#include <vector>

namespace VSTGUI {

class CViewContainer : public CView {
public:
    explicit CViewContainer(const CRect& size);
    ~CViewContainer() override;

    // Adopts the creator's reference: the container releases the view when it goes.
    bool addView(CView* view);
    bool addView(CView* view, CView* before);
    // Takes the view out; withForget releases it (which destroys it unless someone else holds
    // a reference), otherwise the caller gets the container's reference.
    bool removeView(CView* view, bool withForget = true);
    bool removeAll(bool withForget = true);
    bool isChild(CView* view) const;
    int32_t getNbViews() const { return static_cast<int32_t>(children.size()); }
    CView* getView(int32_t index) const;
    // The topmost visible child under a point of this container's own coordinates.
    CView* getViewAt(const CPoint& where, bool mouseEnabledOnly = false) const;

    void setBackgroundColor(const CColor& color);
    const CColor& getBackgroundColor() const { return backgroundColor; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& updateRect);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;

    void invalidRect(const CRect& r) override;
    // Turns the dirty flags of this subtree into invalidations.
    void invalidateDirtyViews();
    // The child that holds the mouse capture (its down was handled), or null.
    CView* getMouseDownView() const { return mouseDownView; }
    void setMouseDownView(CView* view) { mouseDownView = view; }

    void attached(CViewContainer* parentView) override;
    void removed(CViewContainer* parentView) override;
    CViewContainer* asViewContainer() override { return this; }

    void invalid() override;

protected:
    // Draws the children that meet updateRect (this container's own coordinates).
    void drawChildren(CDrawContext* context, const CRect& updateRect);
    std::vector<CView*> children;

private:
    // Offers an event to the children under local (this container's coordinates), topmost
    // first, until one takes it (offer returns true) or an opaque one lets it pass (unless
    // passesOn says the event may go on below that child).
    bool offerToChildrenAt(const CPoint& local, const CButtonState& buttons,
                           const std::function<bool(CView*)>& offer,
                           const std::function<bool(CView*)>& passesOn = nullptr);

    CView* mouseDownView = nullptr;
    CColor backgroundColor = kBlackCColor;
};

} // namespace VSTGUI
