#pragma once
// The settings menu: an invisible view over the whole panel that pops up the menu of factory
// presets, settings, "Reset" and "About" at the pointer on a right click. Choices reach the
// listener (the editor) through the main menu.
#include "ui/toolkit/vstgui.h"

#include <array>

namespace VSTGUI {

class CMenu : public CView {
public:
    // Main-menu entries that are not sub-menus.
    static constexpr int32_t kResetEntry = 8;
    static constexpr int32_t kAboutEntry = 9;
    static constexpr int32_t kSettingCount = 7; // parameters 43..49

    CMenu(const CRect& size, IControlListener* listener);
    ~CMenu() override;

    // 0 English, 1 Japanese; other indices change nothing.
    void setLanguage(int32_t language);
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    // The settings sub-menu of parameter id (43..49), or null.
    COptionMenu* settingsMenu(int32_t id);
    // The parameter whose sub-menu this is (43..49), or -1.
    int32_t settingOf(const COptionMenu* subMenu);

    COptionMenu mainMenu;
    COptionMenu presetMenu;
    COptionMenu languageMenu;
    COptionMenu tooltipMenu;
    COptionMenu zoomMenu;
    COptionMenu knobModeMenu;
    COptionMenu srcPhaseMenu;
    COptionMenu latencyMenu;
    COptionMenu cyclicClearMenu;

private:
    std::array<COptionMenu*, kSettingCount> settingMenus();
};

} // namespace VSTGUI
