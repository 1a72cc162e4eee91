#pragma once
// A menu control: shows its current entry and pops up a list (drawn inside the frame as a
// modal overlay) on a left or right click. Entries may open sub-menus; the value is the
// current entry's index.
#include "ui/toolkit/cparamdisplay.h"
#include <vector>

namespace VSTGUI {

class COptionMenu;

class CMenuItem : public CBaseObject {
public:
    enum Flags : int32_t {
        kNoFlags = 0,
        kDisabled = 1 << 0,
        kChecked = 1 << 3,
        kSeparator = 1 << 4
    };
    CMenuItem(const std::string& title, int32_t flags = kNoFlags, COptionMenu* submenu = nullptr);
    ~CMenuItem() override;

    void setTitle(const std::string& t) { title = t; }
    const std::string& getTitle() const { return title; }
    bool isSeparator() const { return (flags & kSeparator) != 0; }
    bool isEnabled() const { return (flags & kDisabled) == 0; }
    void setEnabled(bool state);
    bool isChecked() const { return (flags & kChecked) != 0; }
    void setChecked(bool state);
    COptionMenu* getSubmenu() const { return submenu; }

private:
    std::string title;
    int32_t flags;
    COptionMenu* submenu;
};

enum COptionMenuStyle : int32_t {
    kMultipleCheckStyle = 1 << 8, // every entry's own check flag shows
    kCheckStyle = 1 << 9,         // the current entry shows a check
    kPopupStyle = 1 << 10,        // the current entry opens over the control
};

class OptionMenuOverlay;

class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size = CRect(), IControlListener* listener = nullptr, int32_t tag = -1,
                CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr, int32_t style = 0);
    ~COptionMenu() override;

    // Adds an entry ("-" adds a separator); index -1 appends. Returns the entry.
    CMenuItem* addEntry(const std::string& title, int32_t index = -1,
                        int32_t flags = CMenuItem::kNoFlags);
    // Adds an entry that opens submenu (the menu keeps a reference to it).
    CMenuItem* addEntry(COptionMenu* submenu, const std::string& title);
    CMenuItem* addSeparator(int32_t index = -1);
    bool removeEntry(int32_t index);
    bool removeAllEntry();
    int32_t getNbEntries() const { return static_cast<int32_t>(items.size()); }
    CMenuItem* getEntry(int32_t index) const;
    CMenuItem* getCurrent() const { return getEntry(getCurrentIndex()); }
    int32_t getCurrentIndex() const;
    bool setCurrent(int32_t index, bool countSeparator = true);
    COptionMenu* getSubMenu(int32_t index) const;

    // The value is an entry index: rounded, out of range ignored.
    void setValue(float value) override;
    void setStyle(int32_t s) { setOptionStyle(s); }
    void setOptionStyle(int32_t s);
    int32_t getStyle() const { return menuStyle; }
    bool isCheckStyle() const { return (menuStyle & kCheckStyle) != 0; }
    bool isPopupStyle() const { return (menuStyle & kPopupStyle) != 0; }

    // The menu that held the last chosen entry (this one or a sub-menu) and the entry's index
    // in it; null and -1 before any choice.
    COptionMenu* getLastItemMenu(int32_t& idxInMenu) const;
    int32_t getLastResult() const { return lastResult; }

    // Pops the list up in frame with its top-left at where (frame coordinates, points).
    // False when it cannot open (no entries, another menu is open).
    bool popup(CFrame* frame, const CPoint& where);
    // Pops up over or below this control (it must be in a frame).
    bool popup();
    bool isOpen() const { return overlay != nullptr; }
    OptionMenuOverlay* getOverlay() const { return overlay; }

    std::string displayText() const override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    void removed(CViewContainer* parentView) override;

    // Called by the overlay: the user chose entry index of menu (this one or a sub-menu).
    void choose(COptionMenu* menu, int32_t index);
    void overlayClosed() { overlay = nullptr; }

private:
    // Closes an open list at once, without a choice.
    void dropOverlay();

    std::vector<CMenuItem*> items;
    int32_t menuStyle = 0;
    COptionMenu* lastMenu = nullptr;
    int32_t lastResult = -1;
    OptionMenuOverlay* overlay = nullptr;
};

} // namespace VSTGUI
