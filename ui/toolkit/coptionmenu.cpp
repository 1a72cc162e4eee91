/*
 * A menu control keeps a list of reference-counted entries, treats its value as the index of the
 * current entry, and opens its list as a modal overlay view added to the frame. Adding and
 * removing entries keeps maxValue at the entry count less one, and removals or detaching close any
 * open overlay first. A click schedules popup for after the event. The overlay reports a choice
 * through choose, which records the menu and index and notifies listeners, and it reports closing
 * through overlayClosed.
 */
#include "ui/toolkit/coptionmenu.h"
#include "ui/toolkit/cframe.h"
#include "ui/toolkit/option_menu_overlay.h"
#include <cmath>

namespace VSTGUI {

CMenuItem::CMenuItem(const std::string& title, int32_t flags, COptionMenu* submenu)
    : title(title), flags(flags), submenu(submenu) {
    // The item keeps a reference to its submenu and drops it in the destructor.
    if (submenu) submenu->remember();
}

CMenuItem::~CMenuItem() {
    if (submenu) submenu->forget();
}

void CMenuItem::setEnabled(bool state) {
    // Enabled is stored as the absence of kDisabled, so only that bit changes.
    flags = state ? (flags & ~kDisabled) : (flags | kDisabled);
}

void CMenuItem::setChecked(bool state) {
    flags = state ? (flags | kChecked) : (flags & ~kChecked);
}

COptionMenu::COptionMenu(const CRect& size, IControlListener* listener, int32_t tag,
                         CBitmap* background, CBitmap* /*bgWhenClick*/, int32_t style)
    : CParamDisplay(size, background, 0) {
    this->listener = listener;
    this->tag = tag;
    minValue = 0;
    maxValue = 0;
    value = 0;
    setOptionStyle(style);
    setWantsFocus(true);
}

COptionMenu::~COptionMenu() {
    // The open list is closed first, then each entry's reference is released.
    dropOverlay();
    for (auto* item : items) item->forget();
}

void COptionMenu::dropOverlay() {
    if (!overlay) return;
    OptionMenuOverlay* open = overlay;
    // The pointer is cleared before menuGone, so any call back into this menu during it finds no
    // open list.
    overlay = nullptr;
    open->menuGone();
}

CMenuItem* COptionMenu::addEntry(const std::string& title, int32_t index, int32_t flags) {
    // A "-" title always becomes a separator, whatever flags were passed.
    if (title == "-") flags |= CMenuItem::kSeparator;
    auto* item = new CMenuItem(title, flags);
    // A negative or too-large index appends.
    if (index < 0 || index >= getNbEntries())
        items.push_back(item);
    else
        items.insert(items.begin() + index, item);
    // maxValue tracks the last index: three entries give 2, and none give 0.
    maxValue = static_cast<float>(std::max(0, getNbEntries() - 1));
    return item;
}

CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const std::string& title) {
    // A menu cannot be its own submenu; the entry is then added without one.
    if (submenu == this) submenu = nullptr;
    auto* item = new CMenuItem(title, CMenuItem::kNoFlags, submenu);
    items.push_back(item);
    maxValue = static_cast<float>(std::max(0, getNbEntries() - 1));
    return item;
}

CMenuItem* COptionMenu::addSeparator(int32_t index) {
    return addEntry("-", index, CMenuItem::kSeparator);
}

bool COptionMenu::removeEntry(int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    // The open list may show the entry being removed, so it is closed first.
    dropOverlay();
    items[static_cast<size_t>(index)]->forget();
    items.erase(items.begin() + index);
    maxValue = static_cast<float>(std::max(0, getNbEntries() - 1));
    // The value goes through bounceValue against the reduced maxValue, as when the last of three
    // entries is removed while it is current.
    value = bounceValue(value);
    invalid();
    return true;
}

bool COptionMenu::removeAllEntry() {
    dropOverlay();
    for (auto* item : items) item->forget();
    items.clear();
    maxValue = 0;
    value = 0;
    invalid();
    return true;
}

CMenuItem* COptionMenu::getEntry(int32_t index) const {
    if (index < 0 || index >= getNbEntries()) return nullptr;
    return items[static_cast<size_t>(index)];
}

int32_t COptionMenu::getCurrentIndex() const {
    // An empty menu has no current entry; otherwise the value is rounded, so 1.6 gives 2.
    return getNbEntries() == 0 ? -1 : static_cast<int32_t>(std::lround(value));
}

bool COptionMenu::setCurrent(int32_t index, bool countSeparator) {
    // Example for this branch: with entries [A, -, B], index 1 skips the separator and lands on
    // position 2. An index past the last real entry leaves real short of it and fails.
    if (!countSeparator) {
        // index counts only real entries.
        int32_t real = -1;
        for (int32_t i = 0; i < getNbEntries(); ++i) {
            if (items[static_cast<size_t>(i)]->isSeparator()) continue;
            if (++real == index) {
                index = i;
                break;
            }
        }
        if (real != index) return false;
    }
    // This also rejects a negative index, including -1 when there are no real entries.
    if (index < 0 || index >= getNbEntries()) return false;
    setValue(static_cast<float>(index));
    return true;
}

COptionMenu* COptionMenu::getSubMenu(int32_t index) const {
    CMenuItem* item = getEntry(index);
    return item ? item->getSubmenu() : nullptr;
}

void COptionMenu::setValue(float v) {
    // NaN, indices outside the entries and an unchanged index are all ignored, so none of them
    // causes a redraw.
    if (std::isnan(v)) return;
    long index = std::lround(v);
    if (index < 0 || index >= getNbEntries()) return;
    if (static_cast<float>(index) == value) return;
    CControl::setValue(static_cast<float>(index));
    invalid();
}

void COptionMenu::setOptionStyle(int32_t s) {
    menuStyle = s;
}

COptionMenu* COptionMenu::getLastItemMenu(int32_t& idxInMenu) const {
    // Before any choice lastMenu is null and the reported index is -1.
    idxInMenu = lastMenu ? lastResult : -1;
    return lastMenu;
}

std::string COptionMenu::displayText() const {
    CMenuItem* item = getCurrent();
    // A separator as the current entry shows no text.
    return item && !item->isSeparator() ? item->getTitle() : std::string();
}

bool COptionMenu::popup(CFrame* frame, const CPoint& where) {
    // Refuses with no frame, a list already open, no entries, or another modal view on the frame.
    if (!frame || overlay || getNbEntries() == 0 || frame->getModalView()) return false;
    // The list is anchored at a zero-size rect at where.
    auto* view = new OptionMenuOverlay(this, frame, CRect(where.x, where.y, where.x, where.y));
    overlay = view;
    frame->addView(view);
    frame->setModalView(view);
    return true;
}

bool COptionMenu::popup() {
    CFrame* frame = getFrame();
    if (!frame || overlay || getNbEntries() == 0 || frame->getModalView()) return false;
    // The anchor is the control's own rect translated into frame coordinates.
    CPoint topLeft = localToFrame(size.getTopLeft());
    CRect anchor(topLeft.x, topLeft.y, topLeft.x + size.getWidth(), topLeft.y + size.getHeight());
    auto* view = new OptionMenuOverlay(this, frame, anchor);
    overlay = view;
    frame->addView(view);
    frame->setModalView(view);
    return true;
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons) {
    uint32_t button = buttons.getButtonState();
    // Only a left or right button state opens the list.
    if (button != kLButton && button != kRButton) return kMouseEventNotHandled;
    CFrame* frame = getFrame();
    if (!frame) return kMouseEventNotHandled;
    // After the event, so the click that opens the list is not the first one it sees. The work
    // holds the menu: a frame that closes before then drops it unrun, and so lets go of it.
    frame->doAfterEventProcessing([menu = SharedPointer<COptionMenu>(this)] {
        // A menu no longer attached when the work runs does not open.
        if (menu->isAttached()) menu->popup();
    });
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t COptionMenu::onKeyDown(VstKeyCode& keyCode) {
    // Return, Enter or Space without modifiers opens the list.
    if (keyCode.modifier == 0 &&
        (keyCode.virt == VKEY_RETURN || keyCode.virt == VKEY_ENTER || keyCode.virt == VKEY_SPACE)) {
        popup();
        return kKeyHandled;
    }
    return kKeyNotHandled;
}

void COptionMenu::removed(CViewContainer* parentView) {
    // An open list is closed when the control leaves its parent, before the base class handles the
    // removal.
    dropOverlay();
    CParamDisplay::removed(parentView);
}

void COptionMenu::choose(COptionMenu* menu, int32_t index) {
    // The guard keeps this menu alive through listener callbacks that might release it.
    SharedPointer<COptionMenu> guard(this);
    beginEdit();
    // The menu and index are recorded before valueChanged, so listeners can read them through
    // getLastItemMenu; a submenu's own value becomes the chosen index.
    lastMenu = menu;
    lastResult = index;
    if (menu) menu->setValue(static_cast<float>(index));
    valueChanged();
    endEdit();
}

} // namespace VSTGUI
