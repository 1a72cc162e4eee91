/*
 * Shows a COptionMenu as a view covering the whole frame, drawing the list and any opened
 * sub-menus itself. columns is a stack: entry 0 is the root menu, and each later entry is the
 * sub-menu opened from the previous column's openedFrom row, so truncating the vector closes every
 * deeper list. Mouse, wheel and key handlers change the hover, the scroll position and that stack.
 * Choosing or cancelling calls startClosing, which releases the popup grab and fades the view on
 * frame timers until finish removes it and reports the choice to the owning menu.
 */
#include "ui/toolkit/option_menu_overlay.h"
#include "ui/toolkit/cdrawcontext.h"
#include "ui/toolkit/cframe.h"
#include "ui/toolkit/coptionmenu.h"
#include <algorithm>

namespace VSTGUI {

namespace {
// A row is laid out as padding, a check-mark column on the left, the title, and a sub-menu arrow
// column on the right.
constexpr CCoord kPadding = 8;
constexpr CCoord kCheckColumn = 16;
constexpr CCoord kArrowColumn = 14;
constexpr uint32_t kFadeStep = 30;
const CColor kListBack(40, 40, 40);
const CColor kListFrame(127, 127, 127);
const CColor kHoverBack(60, 110, 160);
const CColor kText(240, 240, 240);
const CColor kDisabledText(120, 120, 120);

// Null entries, separators and disabled entries can be neither chosen nor reached by the arrow
// keys.
bool isChoosable(const CMenuItem* item) {
    return item && !item->isSeparator() && item->isEnabled();
}
} // namespace

OptionMenuOverlay::OptionMenuOverlay(COptionMenu* menu, CFrame* frame, const CRect& anchor)
    : CView(CRect(0, 0, 0, 0)), menu(menu), frame(frame) {
    // The overlay covers the frame's design area (the frame's own coordinates).
    CRect all(0, 0, frame->getViewSize().getWidth() / frame->getZoom(),
              frame->getViewSize().getHeight() / frame->getZoom());
    // Pixel size divided by zoom: with zoom 2, an 800×600 frame gives a 400×300 overlay, and every
    // column rect lives in these coordinates.
    setViewSize(all, false);
    // The overlay paints no background of its own, only its lists.
    setTransparency(true);
    // Only popup-style menus are placed with the current entry over the anchor; the others open
    // below it.
    columns.push_back(makeColumn(menu, anchor, menu->isPopupStyle()));
    // Opening highlights the value entry if it is choosable, so the arrows and Return start from
    // it.
    highlightChecked(0);
}

OptionMenuOverlay::~OptionMenuOverlay() = default;

OptionMenuOverlay::Column OptionMenuOverlay::makeColumn(COptionMenu* m, const CRect& anchor,
                                                        bool overAnchor) const {
    Column c;
    c.menu = m;
    const CFontDesc* font = m->getFont() ? m->getFont() : kNormalFont;
    CCoord width = 0;
    // The width fits the widest title plus both paddings and the two side columns. It is at least
    // the anchor's width and at most the overlay's.
    for (int32_t i = 0; i < m->getNbEntries(); ++i)
        width = std::max(width, measureStringWidth(m->getEntry(i)->getTitle(), *font));
    width += 2 * kPadding + kCheckColumn + kArrowColumn;
    width = std::max(width, anchor.getWidth());
    width = std::min(width, size.getWidth());
    int n = m->getNbEntries();
    // These are the rows that fit inside the 1-pixel border at top and bottom. If there are more
    // entries, two of those rows become scroll arrows: with 30 entries and 10 fitting, 8 entry
    // rows sit between an up row and a down row.
    int fit = static_cast<int>((size.getHeight() - 2) / kRowHeight);
    if (n <= fit) {
        c.rows = n;
    } else {
        c.scrollable = true;
        c.rows = std::max(1, fit - 2); // a scroll row above and below
    }
    int shownRows = c.rows + (c.scrollable ? 2 : 0);
    CCoord height = shownRows * kRowHeight + 2;
    int current = m->getCurrentIndex();
    CCoord top = anchor.bottom;
    // An anchor with no height, such as the one openSubmenu passes, is a point: the list starts at
    // it rather than below it.
    if (anchor.isEmpty() && anchor.getHeight() == 0) top = anchor.top;
    // Shifts the list up so the current entry's row (rect.top + 1 + current * kRowHeight) starts
    // at anchor.top; current 2 puts the list two rows above the control. Scrollable lists stay
    // below.
    if (overAnchor && anchor.getHeight() > 0 && current >= 0 && !c.scrollable)
        top = anchor.top - current * kRowHeight - 1;
    CRect r(anchor.left, top, anchor.left + width, top + height);
    // Moves the list back inside the overlay without resizing it, checking bottom then top and
    // right then left, so the top and left edges win when both are crossed.
    if (r.bottom > size.bottom) r.offset(0, size.bottom - r.bottom);
    if (r.top < size.top) r.offset(0, size.top - r.top);
    if (r.right > size.right) r.offset(size.right - r.right, 0);
    if (r.left < size.left) r.offset(size.left - r.left, 0);
    c.rect = r;
    // Centres the current entry, clamped to the ends: with 30 entries and 8 rows, current 20 gives
    // first 16, and current 28 gives 22, the last possible.
    if (c.scrollable && current >= 0)
        c.first = std::max(0, std::min(n - c.rows, current - c.rows / 2));
    // A check, or the list placed with the current entry over its control, shows the value.
    const bool showsValue = m->isCheckStyle() || (overAnchor && anchor.getHeight() > 0);
    if (showsValue) c.checked = current;
    return c;
}

CRect OptionMenuOverlay::columnRect(int column) const {
    // An out-of-range column gives an empty rect here, first 0 and 0 rows below, and highlight -1.
    if (column < 0 || column >= columnCount()) return CRect();
    return columns[static_cast<size_t>(column)].rect;
}
int OptionMenuOverlay::firstVisible(int column) const {
    return column >= 0 && column < columnCount() ? columns[static_cast<size_t>(column)].first : 0;
}
int OptionMenuOverlay::visibleRows(int column) const {
    return column >= 0 && column < columnCount() ? columns[static_cast<size_t>(column)].rows : 0;
}
bool OptionMenuOverlay::isScrollable(int column) const {
    return column >= 0 && column < columnCount() && columns[static_cast<size_t>(column)].scrollable;
}

int OptionMenuOverlay::highlighted(int column) const {
    return column >= 0 && column < columnCount() ? columns[static_cast<size_t>(column)].hover : -1;
}

CRect OptionMenuOverlay::entryRect(int column, int index) const {
    if (column < 0 || column >= columnCount()) return CRect();
    const Column& c = columns[static_cast<size_t>(column)];
    // Rows outside the scrolled window have no rect; draw skips them on the empty result.
    int row = index - c.first;
    if (row < 0 || row >= c.rows) return CRect();
    // Rows start one pixel down, past the border, and one row further when the up-arrow row is on
    // top; each rect is inset one pixel on each side.
    CCoord top = c.rect.top + 1 + (row + (c.scrollable ? 1 : 0)) * kRowHeight;
    return CRect(c.rect.left + 1, top, c.rect.right - 1, top + kRowHeight);
}

OptionMenuOverlay::Hit OptionMenuOverlay::hit(const CPoint& p, int& column, int& index) const {
    // Searches from the last column, since later columns are drawn over earlier ones where they
    // overlap.
    for (int i = columnCount() - 1; i >= 0; --i) {
        const Column& c = columns[static_cast<size_t>(i)];
        if (!c.rect.pointInside(p)) continue;
        column = i;
        // Truncation puts the top border pixel into row 0.
        int row = static_cast<int>((p.y - c.rect.top - 1) / kRowHeight);
        if (c.scrollable) {
            // In a scrollable column, row 0 is the up arrow and row rows+1 the down arrow, so
            // entry rows shift down by one.
            if (row <= 0) return Hit::ScrollUp;
            if (row > c.rows) return Hit::ScrollDown;
            row -= 1;
        }
        // Clamps the bottom border pixel of a plain list, which computes as row rows, onto the
        // last entry.
        row = std::max(0, std::min(c.rows - 1, row));
        index = c.first + row;
        return Hit::Entry;
    }
    return Hit::None;
}

void OptionMenuOverlay::scroll(int column, int rows) {
    Column& c = columns[static_cast<size_t>(column)];
    if (!c.scrollable) return;
    int n = c.menu->getNbEntries();
    // first stays within 0..n-rows; a scroll that changes nothing returns before closing sub-menus
    // or repainting.
    int first = std::max(0, std::min(n - c.rows, c.first + rows));
    if (first == c.first) return;
    c.first = first;
    // Sub-menus opened from rows that moved would hang in the air.
    columns.resize(static_cast<size_t>(column) + 1);
    columns.back().openedFrom = -1;
    invalid();
}

void OptionMenuOverlay::openSubmenu(int column, int index) {
    // Any deeper column is closed first, including one opened from another row.
    columns.resize(static_cast<size_t>(column) + 1);
    Column& parent = columns.back();
    COptionMenu* sub = parent.menu->getSubMenu(index);
    parent.openedFrom = -1;
    // A missing or empty sub-menu opens nothing, and the row is not marked as an opener.
    if (!sub || sub->getNbEntries() == 0) {
        invalid();
        return;
    }
    parent.openedFrom = index;
    CRect row = entryRect(column, index);
    // The anchor is a zero-size point two pixels inside the parent's right edge and one above the
    // row. The sub-list therefore overlaps the parent by 2 pixels, and, unless it scrolls or is
    // shifted, its first entry lines up with the row.
    CRect anchor(parent.rect.right - 2, row.top - 1, parent.rect.right - 2, row.top - 1);
    Column c = makeColumn(sub, anchor, false);
    // makeColumn moves a list left only when it crosses the overlay's right edge, so a left edge
    // before the anchor means it was pushed.
    if (c.rect.left < parent.rect.right - 2) {
        // No room on the right: open to the left of the parent list.
        CCoord w = c.rect.getWidth();
        // Overlaps the parent by 2 pixels again, clamped to the overlay's left edge.
        c.rect.left = std::max(size.left, parent.rect.left - w + 2);
        c.rect.right = c.rect.left + w;
    }
    columns.push_back(c);
    invalid();
}

void OptionMenuOverlay::activate(int column, int index) {
    Column& c = columns[static_cast<size_t>(column)];
    CMenuItem* item = c.menu->getEntry(index);
    if (!isChoosable(item)) return;
    if (item->getSubmenu()) {
        openSubmenu(column, index);
        return;
    }
    // chosenMenu may be a sub-menu; finish hands it to the root menu's choose.
    chosenMenu = c.menu;
    chosenIndex = index;
    startClosing();
}

void OptionMenuOverlay::cancel() {
    chosenMenu = nullptr;
    chosenIndex = -1;
    startClosing();
}

void OptionMenuOverlay::startClosing() {
    // Only the first call starts the fade; the input handlers ignore events while closing.
    if (closing) return;
    closing = true;
    // The host has its clicks and keys back at once, not after the fade.
    frame->releasePopupGrab();
    // The fade is timed on the frame clock rather than by counting steps, so a late timer shortens
    // the rest of the fade instead of stretching it.
    fadeStart = frame->nowMilliseconds();
    fadeTimer = frame->addTimer(kFadeStep, [this] { fadeStep(); });
}

void OptionMenuOverlay::fadeStep() {
    // The timer that called this is spent; clearing the id keeps menuGone and removed from
    // cancelling it.
    fadeTimer = 0;
    uint64_t elapsed = frame->nowMilliseconds() - fadeStart;
    if (elapsed >= kFadeMilliseconds) {
        finish();
        return;
    }
    // Alpha falls linearly from 1 toward 0: halfway through kFadeMilliseconds it is 0.5.
    setAlphaValue(1.f - static_cast<float>(elapsed) / kFadeMilliseconds);
    fadeTimer = frame->addTimer(kFadeStep, [this] { fadeStep(); });
}

void OptionMenuOverlay::finish() {
    // The held reference keeps this view alive through removeView while the method still runs.
    SharedPointer<OptionMenuOverlay> guard(this);
    // Copied before removal because the members are cleared below.
    COptionMenu* owner = menu;
    COptionMenu* chosen = chosenMenu;
    int index = chosenIndex;
    if (owner) {
        // remember keeps the menu alive through choose, which may close or replace it; the forget
        // at the end balances it.
        owner->remember();
        owner->overlayClosed();
    }
    // With menu null, removed() skips overlayClosed, which has already been called above.
    menu = nullptr;
    CFrame* f = frame;
    // The modal view is cleared before removal so the frame stops pointing at a view being taken
    // out.
    if (f->getModalView() == this) f->setModalView(nullptr);
    f->removeView(this);
    // The list is gone before the listener hears of the choice, so it may open another.
    if (owner) {
        if (chosen) owner->choose(chosen, index);
        owner->forget();
    }
}

void OptionMenuOverlay::menuGone() {
    // Drops both menu pointers so neither removed() nor a later choose reaches the menu, and stops
    // any fade, so finish never runs.
    menu = nullptr;
    chosenMenu = nullptr;
    if (fadeTimer) {
        frame->cancelTimer(fadeTimer);
        fadeTimer = 0;
    }
    if (!isAttached()) return;
    SharedPointer<OptionMenuOverlay> guard(this);
    if (frame->getModalView() == this) frame->setModalView(nullptr);
    frame->removeView(this);
}

void OptionMenuOverlay::attached(CViewContainer* parentView) {
    CView::attached(parentView);
    // Open, the list holds pointer and keyboard: a click outside the editor closes it and
    // the keys move in it, as in any popup menu.
    frame->grabForPopup();
}

void OptionMenuOverlay::removed(CViewContainer* parentView) {
    // Releasing here covers every way out, whether finish, menuGone or the frame removing the
    // view. A pending fade step is cancelled so it cannot run on a removed view.
    frame->releasePopupGrab();
    if (fadeTimer) {
        frame->cancelTimer(fadeTimer);
        fadeTimer = 0;
    }
    if (menu) {
        // The menu hears this once, since finish and menuGone clear menu before removal.
        menu->overlayClosed();
        menu = nullptr;
    }
    CView::removed(parentView);
}

CMouseEventResult OptionMenuOverlay::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // While fading, or once the menu is gone, clicks are swallowed so they do not reach the editor
    // beneath.
    if (closing || !menu) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    int column = -1, index = -1;
    switch (hit(where, column, index)) {
    case Hit::None:
        // A click outside every list closes the menu without a choice.
        cancel();
        break;
    case Hit::ScrollUp:
        // Pages by one row less than the list shows, so the old edge entry stays in view: with 8
        // rows, a click scrolls 7.
        scroll(column, -(visibleRows(column) - 1));
        break;
    case Hit::ScrollDown:
        scroll(column, visibleRows(column) - 1);
        break;
    case Hit::Entry:
        // Only the left or right button chooses; other presses are swallowed.
        if (buttons.getButtonState() & (kLButton | kRButton)) activate(column, index);
        break;
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult OptionMenuOverlay::onMouseMoved(CPoint& where, const CButtonState&) {
    if (closing || !menu) return kMouseEventHandled;
    int column = -1, index = -1;
    Hit h = hit(where, column, index);
    // Only the column under the pointer keeps a hover; over an arrow row or outside the lists, no
    // column does.
    for (auto& c : columns) c.hover = -1;
    if (h == Hit::Entry) {
        Column& c = columns[static_cast<size_t>(column)];
        c.hover = index;
        CMenuItem* item = c.menu->getEntry(index);
        // Resting on a choosable sub-menu entry opens it, once per row; any other entry closes the
        // deeper lists.
        if (isChoosable(item) && item->getSubmenu()) {
            if (c.openedFrom != index) openSubmenu(column, index);
        } else if (column + 1 < columnCount()) {
            columns.resize(static_cast<size_t>(column) + 1);
            columns.back().openedFrom = -1;
        }
    }
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult OptionMenuOverlay::onMouseUp(CPoint&, const CButtonState&) {
    // Choices happen on the press, so releases do nothing.
    return kMouseEventHandled;
}

bool OptionMenuOverlay::onWheel(const CPoint& where, const CMouseWheelAxis& axis,
                                const float& distance, const CButtonState&) {
    // Horizontal scrolling is ignored, but every wheel event is consumed so the editor below does
    // not scroll while the menu is open.
    if (closing || axis != kMouseWheelAxisY) return true;
    int column = -1, index = -1;
    // Outside the lists, the wheel scrolls the newest column.
    if (hit(where, column, index) == Hit::None) column = columnCount() - 1;
    // Three rows per unit, and a positive distance scrolls up: distance 1 gives -3, and 0.1 rounds
    // to 0 and does nothing.
    int rows = static_cast<int>(std::lround(-distance * 3));
    if (rows != 0) scroll(column, rows);
    return true;
}

int OptionMenuOverlay::keyColumn() const {
    // Keys go to the deepest sub-menu column with a highlight. Failing that, they go to the root
    // if it has one, else to the newest column.
    for (int i = columnCount() - 1; i > 0; --i)
        if (columns[static_cast<size_t>(i)].hover >= 0) return i;
    return columns.empty() ? -1 : (columns[0].hover >= 0 ? 0 : columnCount() - 1);
}

void OptionMenuOverlay::highlight(int column, int index) {
    // Moving off an entry closes what it had opened.
    columns.resize(static_cast<size_t>(column) + 1);
    Column& c = columns.back();
    c.openedFrom = -1;
    c.hover = index;
    // Scrolls just enough to show index: with first 10 and 8 rows, index 20 scrolls by 3, so first
    // becomes 13 and index sits on the bottom row.
    if (c.scrollable) {
        if (index < c.first)
            scroll(column, index - c.first);
        else if (index >= c.first + c.rows)
            scroll(column, index - (c.first + c.rows - 1));
    }
    invalid();
}

// The next choosable entry from index in direction (+1 or -1); -1 when there is none.
int OptionMenuOverlay::nextChoosable(int column, int index, int direction) const {
    const Column& c = columns[static_cast<size_t>(column)];
    const int n = c.menu->getNbEntries();
    // Stops at the ends without wrapping; starting from -1 or n finds the first or last choosable
    // entry.
    for (int i = index + direction; i >= 0 && i < n; i += direction)
        if (isChoosable(c.menu->getEntry(i))) return i;
    return -1;
}

bool OptionMenuOverlay::enterSubmenu(int column) {
    const int index = columns[static_cast<size_t>(column)].hover;
    CMenuItem* item = columns[static_cast<size_t>(column)].menu->getEntry(index);
    // False when the highlight has no sub-menu, which lets Return choose the entry instead.
    if (!isChoosable(item) || !item->getSubmenu()) return false;
    if (columns[static_cast<size_t>(column)].openedFrom != index) openSubmenu(column, index);
    // openSubmenu adds no column for an empty sub-menu, so the key is consumed and nothing more
    // happens.
    if (columnCount() <= column + 1) return true; // an empty sub-menu
    // The highlight moves into the sub-menu, while openedFrom keeps the parent row lit and marks
    // where Left returns to.
    columns[static_cast<size_t>(column)].hover = -1;
    columns[static_cast<size_t>(column)].openedFrom = index;
    Column& sub = columns[static_cast<size_t>(column) + 1];
    // The sub-menu starts on its value if it has one, else on its first choosable entry, or on
    // none.
    if (sub.checked >= 0)
        highlightChecked(column + 1);
    else
        sub.hover = nextChoosable(column + 1, -1, 1);
    invalid();
    return true;
}

void OptionMenuOverlay::highlightChecked(int column) {
    // The column opened scrolled to its current entry, so the highlight is in view.
    Column& c = columns[static_cast<size_t>(column)];
    // An unchoosable value, such as a disabled entry, leaves no highlight, though Up and Down
    // still start from checked.
    c.hover = isChoosable(c.menu->getEntry(c.checked)) ? c.checked : -1;
}

int32_t OptionMenuOverlay::onKeyDown(VstKeyCode& keyCode) {
    // Keys as in a popup menu: arrows move (Right into a sub-menu, Left out of it), Return
    // or Enter chooses, Escape closes. Other keys are not the menu's.
    const int column = keyColumn();
    // Only the listed keys are handled; all others go back to the host. Navigation keys count as
    // handled even when nothing moves.
    if (closing || !menu || column < 0) return kKeyNotHandled;
    const int hover = columns[static_cast<size_t>(column)].hover;
    switch (keyCode.virt) {
    case VKEY_ESCAPE:
        cancel();
        return kKeyHandled;
    case VKEY_UP:
    case VKEY_DOWN: {
        const int direction = keyCode.virt == VKEY_UP ? -1 : 1;
        const Column& c = columns[static_cast<size_t>(column)];
        // From the highlight; else from the checked entry (also one that cannot be chosen);
        // else from the list's end.
        int from = hover >= 0 ? hover : c.checked;
        // Down with no starting point goes to the first choosable entry and Up to the last; at
        // either end the highlight stays put.
        if (from < 0) from = direction > 0 ? -1 : c.menu->getNbEntries();
        int next = nextChoosable(column, from, direction);
        if (next >= 0) highlight(column, next);
        return kKeyHandled;
    }
    case VKEY_RIGHT:
        if (hover >= 0) enterSubmenu(column);
        return kKeyHandled;
    case VKEY_LEFT:
        // Left in the root list does nothing. In a sub-menu it highlights the opener row again,
        // which closes this column.
        if (column > 0) {
            const int from = columns[static_cast<size_t>(column) - 1].openedFrom;
            highlight(column - 1, from);
        }
        return kKeyHandled;
    case VKEY_RETURN:
    case VKEY_ENTER:
        // Return on a sub-menu entry opens and enters it instead of choosing.
        if (hover >= 0 && !enterSubmenu(column)) activate(column, hover);
        return kKeyHandled;
    default:
        return kKeyNotHandled;
    }
}

void OptionMenuOverlay::draw(CDrawContext* context) {
    // Columns are painted in order, so later sub-menus cover earlier lists, matching hit's search
    // from the last.
    for (int ci = 0; ci < columnCount(); ++ci) {
        const Column& c = columns[static_cast<size_t>(ci)];
        const CFontDesc* font = c.menu->getFont() ? c.menu->getFont() : kNormalFont;
        context->setFillColor(kListBack);
        context->setFrameColor(kListFrame);
        context->setLineWidth(1);
        context->drawRect(c.rect, kDrawFilledAndStroked);
        context->setFont(font);
        if (c.scrollable) {
            CRect up(c.rect.left, c.rect.top + 1, c.rect.right, c.rect.top + 1 + kRowHeight);
            CRect down(c.rect.left, c.rect.bottom - 1 - kRowHeight, c.rect.right,
                       c.rect.bottom - 1);
            // An arrow is dimmed when the list cannot scroll further that way.
            context->setFontColor(c.first > 0 ? kText : kDisabledText);
            context->drawString("\u25B2", up, kCenterText);
            context->setFontColor(c.first + c.rows < c.menu->getNbEntries() ? kText
                                                                            : kDisabledText);
            context->drawString("\u25BC", down, kCenterText);
        }
        int current = c.menu->getCurrentIndex();
        for (int i = c.first; i < c.first + c.rows; ++i) {
            CMenuItem* item = c.menu->getEntry(i);
            CRect r = entryRect(ci, i);
            // Skips positions past the menu's end and rows scrolled out of view.
            if (!item || r.isEmpty()) continue;
            if (item->isSeparator()) {
                context->setFrameColor(kListFrame);
                // The half pixel puts the 1-pixel line on a pixel row rather than between two.
                CCoord y = (r.top + r.bottom) / 2 + 0.5;
                context->drawLine(CPoint(r.left + 4, y), CPoint(r.right - 4, y));
                continue;
            }
            // The row that opened a sub-menu stays lit while the pointer is in that sub-menu.
            if (i == c.hover || i == c.openedFrom) {
                context->setFillColor(kHoverBack);
                context->drawRect(r, kDrawFilled);
            }
            // Check style marks the current entry; multiple-check style marks every checked item.
            bool checked = (c.menu->isCheckStyle() && i == current) ||
                           ((c.menu->getStyle() & kMultipleCheckStyle) && item->isChecked());
            context->setFontColor(item->isEnabled() ? kText : kDisabledText);
            if (checked)
                context->drawString("\u2713",
                                    CRect(r.left + 2, r.top, r.left + 2 + kCheckColumn, r.bottom),
                                    kCenterText);
            context->drawString(
                item->getTitle(),
                CRect(r.left + kPadding + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom),
                kLeftText);
            if (item->getSubmenu())
                context->drawString("\u25BA",
                                    CRect(r.right - kArrowColumn, r.top, r.right - 2, r.bottom),
                                    kCenterText);
        }
    }
}

} // namespace VSTGUI
