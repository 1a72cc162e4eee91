#pragma once
// The root of the view tree: owns the window (an IPlatformFrame), applies the zoom, routes
// mouse and key events, holds focus, modal view, tooltips and timers.
#include "ui/toolkit/cviewcontainer.h"
#include "ui/toolkit/platform_frame.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace VSTGUI {

class CFrame;
class TooltipView;

// What the frame asks of the editor that owns it.
class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void doIdleStuff() {}
    // kCircularMode, kRelativCircularMode or kLinearMode; -1 lets the knobs choose.
    virtual int32_t getKnobMode() const { return -1; }
    // A control gesture on the parameter index begins or ends.
    virtual void beginEdit(int32_t /*index*/) {}
    virtual void endEdit(int32_t /*index*/) {}
    virtual CFrame* getFrame() const { return frame; }
    // Held by the frame while it handles an event: the host may release the editor from inside
    // a call that the event makes.
    virtual void rememberEditor() {}
    virtual void forgetEditor() {}

protected:
    CFrame* frame = nullptr;
};

enum class PlatformType : int32_t { kDefaultNative = 0, kX11EmbedWindowID, kOffscreen };
constexpr PlatformType kDefaultNative = PlatformType::kDefaultNative;

// Makes the window of a frame. The default opens an X11 child window of parent.
using PlatformFrameFactory = IPlatformFrame* (*)(IPlatformFrameCallback* callback, void* parent,
                                                 int width, int height,
                                                 IPlatformFrameConfig* config);
// Replaces the factory that CFrame::open uses (tests install the offscreen surface); null
// restores the X11 window.
void setPlatformFrameFactory(PlatformFrameFactory factory);

class CFrame : public CViewContainer, public IPlatformFrameCallback {
public:
    // size: the frame's rectangle at 100 % zoom.
    CFrame(const CRect& size, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // Opens the window in parent (an X11 window id); false when no window could be made.
    bool open(void* parent, PlatformType type = kDefaultNative,
              IPlatformFrameConfig* config = nullptr);
    // Removes every view, closes the window and releases the creator's reference. Called while
    // the frame handles an event, it does so when the outermost event ends: the views of the
    // event are still at work until then.
    void close();
    IPlatformFrame* getPlatformFrame() const { return platformFrame.get(); }
    VSTGUIEditorInterface* getEditor() const { return editor; }

    // Zoom: the window is the design size times the zoom; the views keep their coordinates.
    // Zooms outside 0.25 to 8 (and NaN) are refused.
    bool setZoom(double zoom);
    double getZoom() const { return zoom; }
    // The window's size in pixels (after zoom); the frame's view size follows it.
    bool setSize(CCoord width, CCoord height);

    // Tooltips: shown after the mouse rests delayMs on a view with a tooltip.
    void enableTooltips(bool state, uint32_t delayMs = 1000);
    bool tooltipsEnabled() const { return tooltipsOn; }
    // The tooltip text shown now (empty when none).
    std::string shownTooltip() const;

    // Turns dirty views into invalidations; called by the editor's idle timer.
    void idle();
    int32_t getKnobMode() const;
    void beginEdit(int32_t tag);
    void endEdit(int32_t tag);

    // Keyboard focus view (keys go there first) and the modal view (gets every event).
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }
    // Something now covers the views: closes the modal view (an open menu chooses nothing),
    // ends a text edit without taking its text and clears the keyboard focus.
    void cancelModalAndEditing();
    // Asks the window for keyboard focus (a text field edits) and gives it back.
    void takeKeyboardFocus();
    void releaseKeyboardFocus();
    // An open menu holds pointer and keyboard (clicks outside the window reach the frame).
    bool grabForPopup();
    void releasePopupGrab();
    // Keys are wanted only while a menu is open or a text field edits; the host keeps its
    // shortcuts otherwise.
    bool wantsKeys() const { return modalView || keyboardFocusTaken; }

    // Runs after the event being handled (a menu pops up after its mouse-down). A frame that
    // closes during the event drops the work unrun: what func holds it lets go of then, not
    // in func's body.
    void doAfterEventProcessing(std::function<void()> func);
    // Calls func once after delayMs on the frame's timer; returns an id for cancelTimer.
    uint32_t addTimer(uint32_t delayMs, std::function<void()> func);
    void cancelTimer(uint32_t id);
    uint64_t nowMilliseconds() const;

    // Host keys (and the window's, while a text field edits).
    int32_t onKeyDown(VstKeyCode& keyCode) override;

    // The view under the mouse, deepest first (hover and tooltips).
    CView* getMouseOverView() const { return mouseOverView; }

    // Views.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    void invalidRect(const CRect& r) override;
    void invalid() override { invalidRect(designSize); }
    void drawRect(CDrawContext* context, const CRect& updateRect) override;

    // IPlatformFrameCallback (device pixels).
    void platformDraw(cairo_t* cr, const PlatformRect& dirty) override;
    int32_t platformMouseDown(double x, double y, uint32_t buttons) override;
    int32_t platformMouseMoved(double x, double y, uint32_t buttons) override;
    int32_t platformMouseUp(double x, double y, uint32_t buttons) override;
    void platformMouseExited() override;
    bool platformMouseWheel(double x, double y, double deltaX, double deltaY,
                            uint32_t buttons) override;
    bool platformKeyDown(const PlatformKeyEvent& key) override;
    void platformFocusLost() override;
    void platformHidden() override;
    void platformTimer() override;

    // Called by views that go away, so the frame forgets them.
    void onViewRemoved(CView* view);

private:
    struct Timer {
        uint32_t id;
        uint64_t due;
        std::function<void()> func;
    };
    class EventScope;

    void flushDirtyRects();
    void scheduleTimer();
    void updateMouseOver(const CPoint& where, const CButtonState& buttons);
    void setMouseOverView(CView* view, const CPoint& where, const CButtonState& buttons);
    CView* deepestMouseViewAt(const CPoint& where) const;
    // A Ctrl+left press is a right click, from its press to its release (as on one-button
    // mice): the buttons the views see for an event of that press.
    CButtonState asViewsSeeIt(const CButtonState& buttons, bool press, bool release);
    void hideTooltip();
    // Restarts the wait for a tooltip (a shorter one when the pointer went on to another view
    // just after one hid).
    void tooltipTargetChanged(bool viewChanged);
    // Shows the tooltip of the view under the pointer after delayMs, when it has one.
    void waitForTooltip(uint32_t delayMs);
    void showTooltip();
    void dropModalView();

    VSTGUIEditorInterface* editor;
    std::unique_ptr<IPlatformFrame> platformFrame;
    CRect designSize;
    double zoom = 1.0;
    CView* focusView = nullptr;
    CView* modalView = nullptr;
    CView* mouseOverView = nullptr;
    CPoint lastMousePoint;
    bool keyboardFocusTaken = false;
    bool leftPressIsRightClick = false;
    bool popupGrabbed = false;

    int eventDepth = 0;
    bool closePending = false;
    std::vector<PlatformRect> dirtyRects;
    std::vector<std::function<void()>> afterEvent;
    std::vector<Timer> timers;
    uint32_t nextTimerId = 1;

    bool tooltipsOn = false;
    uint32_t tooltipDelay = 1000;
    uint32_t tooltipTimer = 0;
    uint64_t tooltipHiddenAt = 0;
    uint64_t pointerMovedAt = 0;
    CPoint tooltipShownAt;
    TooltipView* tooltipView = nullptr;
};

} // namespace VSTGUI
