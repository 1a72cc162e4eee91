#pragma once
// The open list of a COptionMenu, drawn inside the frame as its modal view: one column per
// open (sub-)menu, scrolling when a list is taller than the frame, fading out before the
// choice is delivered.
#include "ui/toolkit/cview.h"
#include <vector>

namespace VSTGUI {

class COptionMenu;

class OptionMenuOverlay : public CView {
public:
    static constexpr CCoord kRowHeight = 20;
    static constexpr uint32_t kFadeMilliseconds = 240;

    // anchor: the control's rectangle in frame coordinates (the list opens below it, or over it
    // with the current entry on the control for the popup style); or a point (empty rect).
    OptionMenuOverlay(COptionMenu* menu, CFrame* frame, const CRect& anchor);
    ~OptionMenuOverlay() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    bool hitTest(const CPoint&, const CButtonState&) override { return true; }
    void attached(CViewContainer* parentView) override;
    void removed(CViewContainer* parentView) override;

    // Closes without a choice (fading).
    void cancel();
    // The menu went away: close at once and deliver nothing.
    void menuGone();
    bool isClosing() const { return closing; }

    // For tests and keyboard use: the open columns, their rectangles and scroll positions.
    int columnCount() const { return static_cast<int>(columns.size()); }
    CRect columnRect(int column) const;
    int firstVisible(int column) const;
    int visibleRows(int column) const;
    bool isScrollable(int column) const;
    // Where entry index of column is drawn now (frame coordinates); empty when scrolled away.
    CRect entryRect(int column, int index) const;
    // The entry of column drawn highlighted (where the keys move from); -1 when none.
    int highlighted(int column) const;

private:
    struct Column {
        COptionMenu* menu;
        CRect rect;
        int first = 0;
        int rows = 0; // entry rows shown
        bool scrollable = false;
        int hover = -1;
        int openedFrom = -1; // the entry of this column whose sub-menu is the next column
        int checked = -1;    // the entry shown as the menu's value: the keys start there
    };
    enum class Hit { None, Entry, ScrollUp, ScrollDown };

    Column makeColumn(COptionMenu* menu, const CRect& anchor, bool overAnchor) const;
    Hit hit(const CPoint& p, int& column, int& index) const;
    void scroll(int column, int rows);
    void openSubmenu(int column, int index);
    // Keyboard use: the column the keys move in (the deepest with a highlighted entry), the
    // highlight set there (closing deeper columns), and a step into the highlighted sub-menu.
    int keyColumn() const;
    void highlight(int column, int index);
    int nextChoosable(int column, int index, int direction) const;
    bool enterSubmenu(int column);
    // Highlights the checked entry of column, as a popup menu opens on its selected item.
    void highlightChecked(int column);
    void activate(int column, int index);
    void startClosing();
    void fadeStep();
    void finish();

    COptionMenu* menu;
    CFrame* frame;
    std::vector<Column> columns;
    bool closing = false;
    COptionMenu* chosenMenu = nullptr;
    int chosenIndex = -1;
    uint64_t fadeStart = 0;
    uint32_t fadeTimer = 0;
};

} // namespace VSTGUI
