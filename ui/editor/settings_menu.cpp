/*
 * Builds the right-click settings menu. The constructor fills each sub-menu and adds the eight
 * sub-menus, then Reset and About, to the main menu. setLanguage retitles those entries later.
 * settingsMenu and settingOf map between setting parameter ids and sub-menus by position in
 * settingMenus.
 */
#include "ui/editor/settings_menu.h"

#include "model/parameters.h"
#include "ui/editor/editor_texts.h"

namespace VSTGUI {
namespace {

// Adds count entries, so names must hold at least that many.
void fill(COptionMenu& menu, const char* const* names, int32_t count) {
    for (int32_t i = 0; i < count; ++i) menu.addEntry(names[i]);
}

} // namespace

CMenu::CMenu(const CRect& size, IControlListener* listener) : CView(size) {
    mainMenu.setListener(listener);
    mainMenu.setStyle(kPopupStyle);
    for (COptionMenu* m : settingMenus()) m->setStyle(kCheckStyle);

    // Skips the first preset name, so entry 0 of this menu is factory preset 1.
    fill(presetMenu, Mirelo::kFactoryPresetNames + 1, Mirelo::kFactoryPresetCount - 1);
    fill(languageMenu, Mirelo::kLanguageMenuNames, 2);
    fill(tooltipMenu, Mirelo::kOffOnNames, 2);
    fill(zoomMenu, Mirelo::kZoomNames, 5);
    fill(knobModeMenu, Mirelo::kKnobModeNames, 2);
    fill(srcPhaseMenu, Mirelo::kSrcPhaseNames, 2);
    fill(latencyMenu, Mirelo::kOffOnNames, 2);
    fill(cyclicClearMenu, Mirelo::kOffOnNames, 2);

    // This order fixes main-menu indices 0..7, which is why Reset and About land at 8 and 9.
    COptionMenu* subMenus[8] = {&presetMenu,   &languageMenu, &tooltipMenu, &zoomMenu,
                                &knobModeMenu, &srcPhaseMenu, &latencyMenu, &cyclicClearMenu};
    for (int32_t i = 0; i < 8; ++i) mainMenu.addEntry(subMenus[i], Mirelo::kMenuTitlesEnglish[i]);
    mainMenu.addEntry(Mirelo::kMenuTitlesEnglish[kResetEntry]);
    mainMenu.addEntry(Mirelo::kMenuTitlesEnglish[kAboutEntry]);
    setTransparency(true);
}

CMenu::~CMenu() {
    // The main menu holds references to the sub-menus, which are members like itself: let go
    // of them before any member is destroyed.
    mainMenu.removeAllEntry();
}

void CMenu::setLanguage(int32_t language) {
    if (language != Mirelo::kLanguageEnglish && language != Mirelo::kLanguageJapanese) return;
    const bool english = language == Mirelo::kLanguageEnglish;
    // Retitles every main entry by index from kMenuTitles[language]. That table must have a title
    // for each of the ten entries.
    for (int32_t i = 0; i < mainMenu.getNbEntries(); ++i)
        if (CMenuItem* item = mainMenu.getEntry(i))
            item->setTitle(Mirelo::kMenuTitles[language][i]);
    // Only the knob-mode and phase entries are translated; the other sub-menus keep their text.
    for (int32_t i = 0; i < 2; ++i) {
        if (CMenuItem* item = knobModeMenu.getEntry(i))
            item->setTitle(english ? Mirelo::kKnobModeNames[i]
                                   : Mirelo::kKnobModeLabelsJapanese[i]);
        if (CMenuItem* item = srcPhaseMenu.getEntry(i))
            item->setTitle(english ? Mirelo::kSrcPhaseNames[i]
                                   : Mirelo::kSrcPhaseLabelsJapanese[i]);
    }
}

CMouseEventResult CMenu::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // Other buttons are reported as not handled so they pass on.
    if (buttons.getButtonState() != kRButton) return kMouseEventNotImplemented;
    if (CFrame* frame = getFrame()) mainMenu.popup(frame, localToFrame(where));
    // Without a frame nothing pops up, yet the click still counts as handled.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

// The order matches the parameter order from kFirstSettingParam; the preset menu is not a setting.
std::array<COptionMenu*, CMenu::kSettingCount> CMenu::settingMenus() {
    return {&languageMenu, &tooltipMenu, &zoomMenu,       &knobModeMenu,
            &srcPhaseMenu, &latencyMenu, &cyclicClearMenu};
}

COptionMenu* CMenu::settingsMenu(int32_t id) {
    // For example, id kFirstSettingParam + 2 gives index 2, the zoom menu. Ids outside the seven
    // give null.
    const int32_t index = id - Mirelo::kFirstSettingParam;
    return index >= 0 && index < kSettingCount ? settingMenus()[index] : nullptr;
}

// Linear search. The preset and main menus, or any other menu, give -1.
int32_t CMenu::settingOf(const COptionMenu* subMenu) {
    const auto menus = settingMenus();
    for (int32_t i = 0; i < kSettingCount; ++i)
        if (menus[i] == subMenu) return Mirelo::kFirstSettingParam + i;
    return -1;
}

} // namespace VSTGUI
