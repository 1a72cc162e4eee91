/*
 * The top of the view tree. It owns the platform window, converts the window's pixel events to
 * points by the zoom factor, and dispatches them to a modal view, the focus view or the child
 * views. It collects dirty rectangles in pixels to hand back to the window. EventScope brackets
 * each entry from the window, so deferred work, repaint requests and a close asked for mid-event
 * run only once the outermost handler returns. Timers are kept here, with one platform timer
 * requested for the earliest due; tooltips, mouse-over tracking and Ctrl+left-as-right-click are
 * built on top.
 */
#include "ui/toolkit/cframe.h"
#include "ui/toolkit/cdrawcontext.h"
#include "ui/toolkit/ctextedit.h"
#include "ui/toolkit/option_menu_overlay.h"
#include "ui/toolkit/tooltip_view.h"
#include <cairo.h>
#include <chrono>
#include <cmath>

namespace VSTGUI {

// The X11 window, when its area is linked into the module; a weak reference so that the
// toolkit links (and its tests run) without it.
namespace X11 {
IPlatformFrame* createPlatformFrame(IPlatformFrameCallback* callback, uint32_t parent, int width,
                                    int height, const FrameConfig& config) __attribute__((weak));
} // namespace X11

namespace {

PlatformFrameFactory factoryOverride = nullptr;

// The parent window handle travels in a pointer and is narrowed to 32 bits; a config that is not
// an X11::FrameConfig gets the defaults.
IPlatformFrame* openX11Window(IPlatformFrameCallback* callback, void* parent, int width, int height,
                              IPlatformFrameConfig* config) {
    if (!X11::createPlatformFrame) return nullptr;
    X11::FrameConfig defaults;
    auto* x11 = dynamic_cast<X11::FrameConfig*>(config);
    return X11::createPlatformFrame(callback,
                                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent)),
                                    width, height, x11 ? *x11 : defaults);
}

constexpr uint32_t kTooltipQuickDelay = 50;   // after one just hid
constexpr uint32_t kTooltipQuickWindow = 500; // what "just" means
constexpr uint32_t kTooltipHideDelay = 200;   // after the pointer moved away while shown
// Points the pointer may drift from where a tooltip appeared before its hide timer starts.
constexpr double kTooltipMoveSlack = 2;

// True when ancestor is the view itself or any of its parents.
bool isAncestorOrSelf(const CView* ancestor, const CView* view) {
    for (const CView* v = view; v; v = v->getParentView())
        if (v == ancestor) return true;
    return false;
}

} // namespace

void setPlatformFrameFactory(PlatformFrameFactory factory) {
    factoryOverride = factory;
}

// Counts nested event handling; at the outermost end runs the deferred work, hands the
// collected dirty rectangles to the window and carries out a close asked for meanwhile. Keeps
// the frame and (unless told not to) its editor alive until then.
class CFrame::EventScope {
public:
    explicit EventScope(CFrame* frame, bool holdEditor = true) : frame(frame) {
        // The frame's reference is taken for every scope, and released at the end of the
        // destructor.
        frame->remember();
        // Only the outermost scope holds the editor, so nested events take no extra editor
        // reference.
        if (holdEditor && frame->eventDepth == 0 && frame->editor) {
            heldEditor = frame->editor;
            heldEditor->rememberEditor();
        }
        ++frame->eventDepth;
    }
    ~EventScope() {
        if (frame->eventDepth == 1) {
            // Runs only at depth 1, before the depth drops, so work queued by deferred work runs
            // in this same loop; a pending close stops the loop.
            while (!frame->afterEvent.empty() && !frame->closePending) {
                auto work = std::move(frame->afterEvent);
                frame->afterEvent.clear();
                for (auto& f : work) f();
            }
        }
        // Dirty rectangles reach the window once, at the outermost end, and a pending close runs
        // only after that flush.
        if (--frame->eventDepth == 0) {
            frame->flushDirtyRects();
            if (frame->closePending) frame->close();
        }
        // The editor and the frame are released last, after a close may have run, so neither can
        // go away during it.
        if (heldEditor) heldEditor->forgetEditor();
        frame->forget();
    }

private:
    CFrame* frame;
    VSTGUIEditorInterface* heldEditor = nullptr;
};

CFrame::CFrame(const CRect& size, VSTGUIEditorInterface* editor)
    : CViewContainer(size), editor(editor), designSize(size) {
    // The design size is held at origin 0,0; size later scales with the zoom, while mouseableArea
    // stays in design points.
    designSize.moveTo(0, 0);
    this->size = designSize;
    mouseableArea = designSize;
}

CFrame::~CFrame() {
    // Timers go first, so none can fire into views that are being removed.
    timers.clear();
    removeAll(true);
    platformFrame.reset();
}

bool CFrame::open(void* parent, PlatformType /*type*/, IPlatformFrameConfig* config) {
    // Opening a second time is refused while a window exists.
    if (platformFrame) return false;
    PlatformFrameFactory factory = factoryOverride ? factoryOverride : openX11Window;
    // Window size in pixels: a 400x300 design at zoom 1.5 opens at 600x450.
    int w = static_cast<int>(std::lround(designSize.getWidth() * zoom));
    int h = static_cast<int>(std::lround(designSize.getHeight() * zoom));
    platformFrame.reset(factory(this, parent, w, h, config));
    if (!platformFrame) return false;
    invalid();
    scheduleTimer();
    return true;
}

void CFrame::close() {
    // Inside an event the close is only recorded; the outermost EventScope carries it out.
    if (eventDepth > 0) {
        closePending = true;
        return;
    }
    closePending = false;
    remember();
    {
        // No hold on the editor: it may be closing the frame from its destructor.
        EventScope scope(this, false);
        onMouseCancel();
        hideTooltip();
        removeAll(true);
        timers.clear();
        afterEvent.clear();
        dirtyRects.clear();
    }
    // A request of 0 means no timer, so the window stops ticking before it is released.
    if (platformFrame) platformFrame->requestTimer(0);
    platformFrame.reset();
    editor = nullptr;
    forget();
    forget();
}

bool CFrame::setZoom(double z) {
    // Accepts 0.25 to 8 inclusive; NaN fails the comparison and is refused.
    if (!(z >= 0.25 && z <= 8)) return false;
    EventScope scope(this);
    // A list or a text field open at the old scale would sit in the wrong place.
    dropModalView();
    if (focusView) setFocusView(nullptr);
    hideTooltip();
    zoom = z;
    // A 400-point-wide design at zoom 1.25 becomes 500 pixels.
    setSize(std::round(designSize.getWidth() * z), std::round(designSize.getHeight() * z));
    return true;
}

bool CFrame::setSize(CCoord width, CCoord height) {
    // Refuses zero, negative and NaN sizes, and anything above 32768 pixels.
    if (!(width > 0 && height > 0) || width > 32768 || height > 32768) return false;
    size = CRect(0, 0, width, height);
    mouseableArea = designSize;
    if (platformFrame)
        platformFrame->setSize(static_cast<int>(std::lround(width)),
                               static_cast<int>(std::lround(height)));
    // Old rectangles are dropped because the whole frame is invalidated next.
    dirtyRects.clear();
    invalid();
    return true;
}

void CFrame::enableTooltips(bool state, uint32_t delayMs) {
    tooltipsOn = state;
    tooltipDelay = delayMs;
    if (!state) hideTooltip();
}

std::string CFrame::shownTooltip() const {
    return tooltipView ? tooltipView->getText() : std::string();
}

void CFrame::idle() {
    EventScope scope(this);
    invalidateDirtyViews();
}

int32_t CFrame::getKnobMode() const {
    // -1 when no editor is attached.
    return editor ? editor->getKnobMode() : -1;
}

void CFrame::beginEdit(int32_t tag) {
    if (editor) editor->beginEdit(tag);
}

void CFrame::endEdit(int32_t tag) {
    if (editor) editor->endEdit(tag);
}

void CFrame::setFocusView(CView* view) {
    // Setting the current focus view again does nothing.
    if (view == focusView) return;
    CView* old = focusView;
    focusView = view;
    if (old) {
        SharedPointer<CView> guard(old);
        old->looseFocus();
    }
    // looseFocus on the old view may already have moved focus elsewhere, so the new view takes
    // focus only if it still holds it.
    if (view && focusView == view) view->takeFocus();
}

bool CFrame::setModalView(CView* view) {
    // Only one modal view at a time; passing null always clears it.
    if (view && modalView) return false;
    modalView = view;
    if (view) hideTooltip();
    return true;
}

void CFrame::dropModalView() {
    if (!modalView) return;
    CView* modal = modalView;
    modalView = nullptr;
    // modalView is cleared before the removal, so onViewRemoved finds nothing left to clear.
    removeView(modal);
}

void CFrame::cancelModalAndEditing() {
    EventScope scope(this);
    dropModalView();
    if (auto* edit = dynamic_cast<CTextEdit*>(focusView)) edit->endEditing(false);
    setFocusView(nullptr);
}

void CFrame::takeKeyboardFocus() {
    if (platformFrame) platformFrame->takeKeyboardFocus();
    // The flag lets releaseKeyboardFocus call the window only after a take.
    keyboardFocusTaken = true;
}

void CFrame::releaseKeyboardFocus() {
    if (!keyboardFocusTaken) return;
    keyboardFocusTaken = false;
    if (platformFrame) platformFrame->releaseKeyboardFocus();
}

bool CFrame::grabForPopup() {
    // Grabs at most once; a failed grab leaves the flag false, so a later call tries again.
    if (!popupGrabbed && platformFrame) popupGrabbed = platformFrame->grabForPopup();
    return popupGrabbed;
}

void CFrame::releasePopupGrab() {
    if (!popupGrabbed) return;
    popupGrabbed = false;
    if (platformFrame) platformFrame->releasePopupGrab();
}

void CFrame::doAfterEventProcessing(std::function<void()> func) {
    // Outside any event the work runs at once, inside its own scope so its repaints are flushed;
    // inside an event it is queued for the outermost scope's end.
    if (eventDepth == 0) {
        EventScope scope(this);
        func();
        return;
    }
    afterEvent.push_back(std::move(func));
}

uint32_t CFrame::addTimer(uint32_t delayMs, std::function<void()> func) {
    // Ids skip 0 when they wrap, because 0 marks "no timer" in fields such as wheelEditTimer and
    // tooltipTimer.
    uint32_t id = nextTimerId++;
    if (nextTimerId == 0) nextTimerId = 1;
    // due is an absolute time in milliseconds on the same clock as nowMilliseconds.
    timers.push_back({id, nowMilliseconds() + delayMs, std::move(func)});
    scheduleTimer();
    return id;
}

void CFrame::cancelTimer(uint32_t id) {
    // An unknown or already fired id is ignored.
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->id == id) {
            timers.erase(it);
            scheduleTimer();
            return;
        }
    }
}

uint64_t CFrame::nowMilliseconds() const {
    // Uses the window's clock while a window exists, and a steady clock otherwise.
    if (platformFrame) return platformFrame->nowMilliseconds();
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CFrame::scheduleTimer() {
    if (!platformFrame) return;
    if (timers.empty()) {
        platformFrame->requestTimer(0);
        return;
    }
    // Timers are unsorted, so the earliest is found by a scan.
    uint64_t due = timers.front().due;
    for (auto& t : timers) due = std::min(due, t.due);
    uint64_t now = nowMilliseconds();
    // With timers due at 1000 and 1200 and now at 950, the request is 50 ms; an overdue timer asks
    // for 1 ms, because 0 would mean none.
    platformFrame->requestTimer(due > now ? static_cast<uint32_t>(due - now) : 1);
}

void CFrame::platformTimer() {
    EventScope scope(this);
    uint64_t now = nowMilliseconds();
    std::vector<Timer> due;
    // Due timers are collected first and run afterwards, so callbacks may add or cancel timers
    // without disturbing this loop; a timer added by a callback waits for a later tick.
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& t : due) t.func();
    scheduleTimer();
}

int32_t CFrame::onKeyDown(VstKeyCode& keyCode) {
    EventScope scope(this);
    // A modal view takes every key and its answer is final, whether or not it used the key.
    if (modalView) {
        SharedPointer<CView> guard(modalView);
        return guard->onKeyDown(keyCode);
    }
    if (focusView) {
        SharedPointer<CView> guard(focusView);
        if (guard->onKeyDown(keyCode) == kKeyHandled) return kKeyHandled;
    }
    return kKeyNotHandled;
}

CButtonState CFrame::asViewsSeeIt(const CButtonState& buttons, bool press, bool release) {
    // Decided at each left press: Ctrl with the left button as the only button makes the whole
    // drag a right-button one, and moves and the release are translated until the release.
    if (press && (buttons & kLButton))
        leftPressIsRightClick = buttons.isLeftButton() && (buttons & kControl);
    if (!leftPressIsRightClick || !(buttons & kLButton)) return buttons;
    // Cleared at the release, so the next press decides afresh.
    if (release) leftPressIsRightClick = false;
    const uint32_t state = buttons;
    // Left|Control|Shift becomes Right|Shift; other bits pass through unchanged.
    return CButtonState((state & ~static_cast<uint32_t>(kLButton | kControl)) | kRButton);
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& pressed) {
    const CButtonState buttons = asViewsSeeIt(pressed, true, false);
    hideTooltip();
    lastMousePoint = where;
    if (modalView) {
        SharedPointer<CView> guard(modalView);
        CPoint p = where;
        CMouseEventResult result = guard->onMouseDown(p, buttons);
        // Only a modal view still in the frame becomes the mouse-down view, so its moves and
        // release come through the container.
        if (result == kMouseEventHandled && isChild(guard)) setMouseDownView(guard);
        return result;
    }
    // A drag still open, with its release never received, is cancelled before the new press.
    if (getMouseDownView()) onMouseCancel();
    if (focusView) {
        CRect r = focusView->getViewSize();
        CPoint p = focusView->frameToLocal(where);
        // A click outside the focused view takes focus away before the click is dispatched.
        if (!r.pointInside(p)) setFocusView(nullptr);
    }
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& released) {
    const CButtonState buttons = asViewsSeeIt(released, false, true);
    lastMousePoint = where;
    CMouseEventResult result = CViewContainer::onMouseUp(where, buttons);
    // Mouse-over is recomputed after the release with only the modifier bits, since no button is
    // held any more.
    updateMouseOver(where, CButtonState(buttons.getModifierState()));
    return result;
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& held) {
    const CButtonState buttons = asViewsSeeIt(held, false, false);
    CPoint previous = lastMousePoint;
    lastMousePoint = where;
    // Timestamp of the last real movement, used when deciding how long the pointer has rested.
    if (where != previous) pointerMovedAt = nowMilliseconds();
    // Moving beyond the slack hides a shown tooltip after kTooltipHideDelay; an existing timer is
    // not restarted.
    if (tooltipView && (std::fabs(where.x - tooltipShownAt.x) > kTooltipMoveSlack ||
                        std::fabs(where.y - tooltipShownAt.y) > kTooltipMoveSlack)) {
        if (!tooltipTimer)
            tooltipTimer = addTimer(kTooltipHideDelay, [this] {
                tooltipTimer = 0;
                hideTooltip();
                // No move will come to restart the wait if the pointer already rests: wait
                // here, as long as for a first tooltip counted from the last move.
                const uint64_t rested = nowMilliseconds() - pointerMovedAt;
                // With a 1000 ms delay and 300 ms already rested, the next tooltip waits 700 ms;
                // after 1200 ms of rest it shows at once.
                waitForTooltip(rested < tooltipDelay ? static_cast<uint32_t>(tooltipDelay - rested)
                                                     : 0);
            });
    }
    // During a drag, moves go to the mouse-down view through the container and hover tracking
    // pauses.
    if (getMouseDownView()) return CViewContainer::onMouseMoved(where, buttons);
    if (modalView) {
        SharedPointer<CView> guard(modalView);
        CPoint p = where;
        return guard->onMouseMoved(p, buttons);
    }
    CView* overBefore = mouseOverView;
    updateMouseOver(where, buttons);
    // Moving on the same view restarts the wait: a tooltip comes when the pointer rests.
    if (mouseOverView == overBefore && !tooltipView && where != previous)
        tooltipTargetChanged(false);
    if (mouseOverView) {
        SharedPointer<CView> guard(mouseOverView);
        CPoint p = guard->frameToLocal(where);
        // The hovered view receives moves with modifier bits only, never button bits.
        guard->onMouseMoved(p, CButtonState(buttons.getModifierState()));
    }
    return kMouseEventHandled;
}

bool CFrame::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                     const CButtonState& buttons) {
    hideTooltip();
    if (modalView) {
        SharedPointer<CView> guard(modalView);
        return guard->onWheel(where, axis, distance, buttons);
    }
    return CViewContainer::onWheel(where, axis, distance, buttons);
}

void CFrame::invalidRect(const CRect& r) {
    if (!isVisible()) return;
    PlatformRect d;
    // Points become pixels, rounded outward so partial pixels are repainted. (10.2, 5, 20.1, 8) at
    // zoom 2 gives (20, 10, 41, 16), clamped to the window.
    d.left = std::max(0.0, std::floor(r.left * zoom));
    d.top = std::max(0.0, std::floor(r.top * zoom));
    d.right = std::min(size.getWidth(), std::ceil(r.right * zoom));
    d.bottom = std::min(size.getHeight(), std::ceil(r.bottom * zoom));
    if (d.right <= d.left || d.bottom <= d.top) return;
    auto area = [](const PlatformRect& a) { return (a.right - a.left) * (a.bottom - a.top); };
    auto contains = [](const PlatformRect& a, const PlatformRect& b) {
        return a.left <= b.left && a.top <= b.top && a.right >= b.right && a.bottom >= b.bottom;
    };
    // A rectangle already covered adds nothing.
    for (auto& e : dirtyRects)
        if (contains(e, d)) return;
    for (auto it = dirtyRects.begin(); it != dirtyRects.end();)
        it = contains(d, *it) ? dirtyRects.erase(it) : it + 1;
    for (auto& e : dirtyRects) {
        PlatformRect u{std::min(e.left, d.left), std::min(e.top, d.top), std::max(e.right, d.right),
                       std::max(e.bottom, d.bottom)};
        // Merges with the first rectangle whose bounding box is no larger than the two areas
        // together. (0,0,10,10) and (10,0,20,10) merge into (0,0,20,10), since 200 <= 100 + 100.
        if (area(u) <= area(e) + area(d)) {
            e = u;
            d = u;
            break;
        }
    }
    bool merged = false;
    // After a merge the new rectangle lies inside the merged entry, so it is not added a second
    // time.
    for (auto& e : dirtyRects) merged = merged || contains(e, d);
    if (!merged) dirtyRects.push_back(d);
    // Outside events the window is told at once; inside, EventScope flushes at the end.
    if (eventDepth == 0) flushDirtyRects();
}

void CFrame::flushDirtyRects() {
    if (!platformFrame) {
        dirtyRects.clear();
        return;
    }
    // Moved out before the window calls, so any invalidation they cause starts a fresh list.
    auto rects = std::move(dirtyRects);
    dirtyRects.clear();
    for (auto& r : rects) platformFrame->invalidRect(r);
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect) {
    CRect r = updateRect;
    // Drawing is limited to the design area, in points.
    r.bound(designSize);
    if (r.isEmpty()) return;
    context->saveState();
    context->clipRect(r);
    drawBackgroundRect(context, r);
    drawChildren(context, r);
    context->restoreState();
}

void CFrame::platformDraw(cairo_t* cr, const PlatformRect& dirty) {
    if (!cr) return;
    remember();
    cairo_save(cr);
    cairo_rectangle(cr, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
    cairo_clip(cr);
    // After this scale views draw in points, so the dirty pixel rectangle is divided by the zoom
    // to give the update area.
    cairo_scale(cr, zoom, zoom);
    {
        // Scoped so the context's destructor restores its own cairo saves before the outer
        // cairo_restore.
        CDrawContext context(cr, zoom);
        CRect update(dirty.left / zoom, dirty.top / zoom, dirty.right / zoom, dirty.bottom / zoom);
        drawRect(&context, update);
    }
    cairo_restore(cr);
    forget();
}

int32_t CFrame::platformMouseDown(double x, double y, uint32_t buttons) {
    EventScope scope(this);
    // Window pixels to points: x 300 at zoom 1.5 becomes 200.
    CPoint p(x / zoom, y / zoom);
    return onMouseDown(p, CButtonState(buttons));
}

int32_t CFrame::platformMouseMoved(double x, double y, uint32_t buttons) {
    EventScope scope(this);
    CPoint p(x / zoom, y / zoom);
    return onMouseMoved(p, CButtonState(buttons));
}

int32_t CFrame::platformMouseUp(double x, double y, uint32_t buttons) {
    EventScope scope(this);
    CPoint p(x / zoom, y / zoom);
    return onMouseUp(p, CButtonState(buttons));
}

void CFrame::platformMouseExited() {
    EventScope scope(this);
    hideTooltip();
    if (tooltipTimer) {
        cancelTimer(tooltipTimer);
        tooltipTimer = 0;
    }
    if (!getMouseDownView()) setMouseOverView(nullptr, lastMousePoint, CButtonState());
}

bool CFrame::platformMouseWheel(double x, double y, double deltaX, double deltaY,
                                uint32_t buttons) {
    EventScope scope(this);
    CPoint p(x / zoom, y / zoom);
    bool used = false;
    // Vertical is offered first, then horizontal; the event counts as used if either axis used it,
    // and both axes are always offered.
    if (deltaY != 0 && std::isfinite(deltaY))
        used = onWheel(p, kMouseWheelAxisY, static_cast<float>(deltaY), CButtonState(buttons));
    if (deltaX != 0 && std::isfinite(deltaX))
        used =
            onWheel(p, kMouseWheelAxisX, static_cast<float>(deltaX), CButtonState(buttons)) || used;
    return used;
}

// No scope here: onKeyDown opens its own.
bool CFrame::platformKeyDown(const PlatformKeyEvent& key) {
    VstKeyCode code = toVstKeyCode(key);
    return onKeyDown(code) == kKeyHandled;
}

void CFrame::platformFocusLost() {
    EventScope scope(this);
    keyboardFocusTaken = false;
    // Only a text field loses focus when the window loses keyboard focus.
    if (dynamic_cast<CTextEdit*>(focusView)) setFocusView(nullptr);
}

void CFrame::platformHidden() {
    EventScope scope(this);
    // Its release will not come: the drag ends as the next click would end it.
    if (getMouseDownView()) onMouseCancel();
    // Unlike cancelModalAndEditing, a text edit keeps its text, as on a click elsewhere. An
    // open menu chooses nothing; one fading out after a choice still delivers it.
    auto* menu = dynamic_cast<OptionMenuOverlay*>(modalView);
    if (!(menu && menu->isClosing())) dropModalView();
    if (dynamic_cast<CTextEdit*>(focusView)) setFocusView(nullptr);
}

void CFrame::onViewRemoved(CView* view) {
    // The frame's own removal is ignored.
    if (view == this) return;
    // When the removed view is or contains the focus view, focus is cleared directly, with no
    // looseFocus call.
    if (focusView && isAncestorOrSelf(view, focusView)) {
        if (auto* edit = dynamic_cast<CTextEdit*>(focusView)) edit->endEditing(false);
        focusView = nullptr;
    }
    if (modalView && isAncestorOrSelf(view, modalView)) modalView = nullptr;
    if (mouseOverView && isAncestorOrSelf(view, mouseOverView)) {
        mouseOverView = nullptr;
        // When the tooltip view itself is removed, hideTooltip is skipped so it is not removed a
        // second time.
        if (view != tooltipView) hideTooltip();
        if (tooltipTimer && !tooltipView) {
            cancelTimer(tooltipTimer);
            tooltipTimer = 0;
        }
    }
    if (view == tooltipView) tooltipView = nullptr;
}

// Descends through nested containers in each one's local coordinates and returns the innermost
// view hit, or null.
CView* CFrame::deepestMouseViewAt(const CPoint& where) const {
    const CViewContainer* container = this;
    CPoint local = where;
    CView* found = nullptr;
    while (container) {
        CView* v = container->getViewAt(local, true);
        if (!v) break;
        found = v;
        CViewContainer* inner = v->asViewContainer();
        if (!inner) break;
        // The point is shifted into the inner container's coordinates for the next level.
        local = local - inner->getViewSize().getTopLeft();
        container = inner;
    }
    return found;
}

void CFrame::updateMouseOver(const CPoint& where, const CButtonState& buttons) {
    // Hover tracking pauses while a modal view is shown.
    if (modalView) return;
    setMouseOverView(deepestMouseViewAt(where), where, buttons);
}

void CFrame::setMouseOverView(CView* view, const CPoint& where, const CButtonState& buttons) {
    if (view == mouseOverView) return;
    CView* old = mouseOverView;
    mouseOverView = view;
    if (old) {
        SharedPointer<CView> guard(old);
        CPoint p = old->frameToLocal(where);
        old->onMouseExited(p, buttons);
    }
    // onMouseExited may have changed the hovered view, so the new one is told only if it is still
    // current.
    if (view && mouseOverView == view) {
        SharedPointer<CView> guard(view);
        CPoint p = view->frameToLocal(where);
        view->onMouseEntered(p, buttons);
    }
    // Every change of hovered view hides any tooltip and starts a new wait.
    tooltipTargetChanged(true);
}

void CFrame::tooltipTargetChanged(bool viewChanged) {
    hideTooltip();
    uint64_t now = nowMilliseconds();
    // A tooltip hidden 300 ms ago followed by a new view gives a 50 ms wait; moves within the same
    // view always use the full delay.
    bool quick = viewChanged && tooltipHiddenAt != 0 && now - tooltipHiddenAt < kTooltipQuickWindow;
    waitForTooltip(quick ? kTooltipQuickDelay : tooltipDelay);
}

void CFrame::waitForTooltip(uint32_t delayMs) {
    // Nothing is scheduled when tooltips are off, no view is hovered, or the view has no text.
    if (!tooltipsOn || !mouseOverView || mouseOverView->getTooltipText().empty()) return;
    tooltipTimer = addTimer(delayMs, [this] {
        tooltipTimer = 0;
        showTooltip();
    });
}

void CFrame::showTooltip() {
    if (!tooltipsOn || !mouseOverView || modalView) return;
    const std::string& text = mouseOverView->getTooltipText();
    if (text.empty()) return;
    // The tooltip becomes a child of the frame, placed from the last pointer position within the
    // design area.
    tooltipView = new TooltipView(text, lastMousePoint, designSize);
    tooltipShownAt = lastMousePoint;
    addView(tooltipView);
}

void CFrame::hideTooltip() {
    if (tooltipTimer) {
        cancelTimer(tooltipTimer);
        tooltipTimer = 0;
    }
    if (tooltipView) {
        CView* view = tooltipView;
        tooltipView = nullptr;
        removeView(view);
        // Recorded so that a tooltip on the next view within kTooltipQuickWindow appears quickly.
        tooltipHiddenAt = nowMilliseconds();
    }
}

} // namespace VSTGUI
