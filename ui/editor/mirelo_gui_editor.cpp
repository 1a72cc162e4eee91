/*
 * Builds the product's panel on GUIEditor. createProductControls places each control at its Layout
 * box and stores it in controls by parameter id, with its value field in valueTexts.
 * updateLanguage then gives every stored control its English or Japanese tooltip. Option menus
 * take their entries from optionListOf and their checked entry from the controller's normalized
 * value. The input-source control is rebuilt on each language change: a menu when there is no
 * processor layout or the layout has a stereo input, and a "Mono" label otherwise.
 */
#include "ui/editor/mirelo_gui_editor.h"

#include "model/parameters.h"
#include "model/processor_words.h"
#include "ui/editor/product_layout.h"
#include "ui/editor/product_texts.h"

#include <cstdlib>

namespace Steinberg {
namespace Vst {
namespace {

using namespace VSTGUI;
namespace L = Mirelo::Layout;

// Light text on black with a grey frame, shared by every menu that optionMenu builds.
constexpr CColor kMenuText{0xF0, 0xF0, 0xF0};
constexpr CColor kMenuBack{0x00, 0x00, 0x00};
constexpr CColor kMenuFrame{0x7F, 0x7F, 0x7F};

constexpr const char* kKnobBitmap = "knob_S.png";
constexpr const char* kKnobHandle = "knob_handle_Bk.png";

// Which tooltip each parameter's control (and value field) shows.
struct TooltipOf {
    int32 id;
    const char* const* texts;
};
// Each texts pointer is indexed 0 for English and 1 for Japanese. The twelve custom-note menus are
// absent here because they share one tooltip, set in a loop.
const TooltipOf kTooltips[] = {
    {Mirelo::kParamBypass, Mirelo::kTooltipOnOff},
    {Mirelo::kParamGateThreshold, Mirelo::kTooltipGateThreshold},
    {Mirelo::kParamType, Mirelo::kTooltipType},
    {Mirelo::kParamProcessMode, Mirelo::kTooltipProcessMode},
    {Mirelo::kParamControlStart, Mirelo::kTooltipControlStart},
    {Mirelo::kParamControlEnd, Mirelo::kTooltipControlEnd},
    {Mirelo::kParamControl, Mirelo::kTooltipControl},
    {Mirelo::kParamHarmonyKey, Mirelo::kTooltipHarmonyKey},
    {Mirelo::kParamHarmonyScale, Mirelo::kTooltipHarmonyScale},
    {Mirelo::kParamTrackMode, Mirelo::kTooltipTrackMode},
    {Mirelo::kParamAttackSens, Mirelo::kTooltipAttackSens},
    {Mirelo::kParamMix, Mirelo::kTooltipMix},
};

} // namespace

// strtof reads the leading number and ignores the rest, so "45%" gives 0.45, "150" gives 1, and
// "-3", "abc" or null give 0. NaN fails both comparisons and lands on 0.
bool percentStringToValue(UTF8StringPtr text, float& value) {
    const float number = text ? std::strtof(text, nullptr) : 0.f;
    if (number >= 100.f)
        value = 1.f;
    else if (number > 0.f)
        value = number * 0.01f;
    else
        value = 0.f;
    // Returning true lets the field accept any text, already clamped to 0..1.
    return true;
}

COptionMenu* makeOptionMenu(int32 id, const Mirelo::OptionList& list, int32 left, int32 top,
                            int32 width, int32 height, CFontRef font, const CColor& fontColour,
                            const CColor& backColour, const CColor& frameColour,
                            IControlListener* listener, EditController* controller, CFrame* frame) {
    // Returns null and adds nothing if the frame, the controller or the entry list is missing.
    if (!frame || !controller || !list.items) return nullptr;
    auto* menu = new COptionMenu(CRect(left, top, left + width, top + height), listener, id,
                                 nullptr, nullptr, 0);
    for (int32 i = 0; i < list.count; ++i) menu->addEntry(list.items[i]);
    // The parameter's normalized value (double) selects the checked entry.
    menu->setValueNormalized(
        static_cast<float>(controller->getParamNormalized(static_cast<ParamID>(id))));
    menu->setFont(font);
    menu->setFontColor(fontColour);
    menu->setBackColor(backColour);
    menu->setFrameColor(frameColour);
    menu->setStyle(kCheckStyle);
    // The frame now holds the menu as one of its views.
    frame->addView(menu);
    return menu;
}

// The height is fixed at 20 and the editor is the listener. controls[id] is written even when the
// menu is null, which clears that slot.
COptionMenu* MireloGUIEditor::optionMenu(int32 id, int32 x, int32 y, int32 width) {
    controls[id] = makeOptionMenu(id, Mirelo::optionListOf(id), x, y, width, 20, kNormalFont,
                                  kMenuText, kMenuBack, kMenuFrame, this, controller, frame);
    return static_cast<COptionMenu*>(controls[id]);
}

CKnob* MireloGUIEditor::knobWithField(int32 id, int32 x, int32 y, int32 fieldX, int32 fieldY,
                                      int32 fieldWidth) {
    // The knob and its field share the parameter id. The knob goes in controls and the field,
    // through percentField, in valueTexts.
    CKnob* knob = createKnob(id, x, y, kKnobBitmap, kKnobHandle);
    controls[id] = knob;
    percentField(id, fieldX, fieldY, fieldWidth);
    return knob;
}

CTextEdit* MireloGUIEditor::percentField(int32 id, int32 x, int32 y, int32 width) {
    CTextEdit* field = createTextEdit(id, x, y, width, 20);
    // The percent converter is installed only when the field exists, but valueTexts[id] is written
    // either way.
    if (field)
        field->setStringToValueFunction([](UTF8StringPtr text, float& value, CTextEdit*) {
            return percentStringToValue(text, value);
        });
    valueTexts[id] = field;
    return field;
}

void MireloGUIEditor::createProductControls() {
    controls[Mirelo::kParamBypass] =
        createButton(Mirelo::kParamBypass, L::kBypassButton.x, L::kBypassButton.y, "buttonInv.png");
    optionMenu(Mirelo::kParamType, L::kType.x, L::kType.y, L::kType.width);
    optionMenu(Mirelo::kParamControlStart, L::kControlStart.x, L::kControlStart.y,
               L::kControlStart.width);
    optionMenu(Mirelo::kParamControlEnd, L::kControlEnd.x, L::kControlEnd.y, L::kControlEnd.width);
    knobWithField(Mirelo::kParamControl, L::kControlKnob.x, L::kControlKnob.y, L::kControlField.x,
                  L::kControlField.y, L::kControlField.width);
    optionMenu(Mirelo::kParamHarmonyKey, L::kHarmonyKey.x, L::kHarmonyKey.y, L::kHarmonyKey.width);
    optionMenu(Mirelo::kParamHarmonyScale, L::kHarmonyScale.x, L::kHarmonyScale.y,
               L::kHarmonyScale.width);
    knobWithField(Mirelo::kParamAttackSens, L::kAttackKnob.x, L::kAttackKnob.y, L::kAttackField.x,
                  L::kAttackField.y, L::kAttackField.width);
    knobWithField(Mirelo::kParamMix, L::kMixKnob.x, L::kMixKnob.y, L::kMixField.x, L::kMixField.y,
                  L::kMixField.width);
    optionMenu(Mirelo::kParamProcessMode, L::kProcessMode.x, L::kProcessMode.y,
               L::kProcessMode.width);
    optionMenu(Mirelo::kParamTrackMode, L::kTrackMode.x, L::kTrackMode.y, L::kTrackMode.width);

    // The gate threshold uses a horizontal slider instead of a knob, still paired with a percent
    // field.
    const int32 gate = Mirelo::kParamGateThreshold;
    controls[gate] = createSlider(gate, L::kGateSlider.x, L::kGateSlider.y, "slider_h_S.png",
                                  "slider_h_handle.png", 0, 0);
    percentField(gate, L::kGateField.x, L::kGateField.y, L::kGateField.width);

    // Builds twelve menus with ids kParamCustomTonic + 0..11, filled column by column. For
    // example, index 4 gives column 4/3 = 1 (x 206) and row 4%3 = 1 (y 246).
    for (int32 i = 0; i < 12; ++i) {
        const L::Box box = L::customNote(i);
        optionMenu(Mirelo::kParamCustomTonic + i, box.x, box.y, box.width);
    }
    updateStatus();
    createBusLayoutControls();
}

void MireloGUIEditor::updateLanguage() {
    GUIEditor::updateLanguage();
    // Only Japanese selects index 1; any other language falls back to English.
    const int32 l = language() == Mirelo::kLanguageJapanese ? 1 : 0;
    for (const TooltipOf& t : kTooltips) {
        if (controls[t.id]) controls[t.id]->setTooltipText(t.texts[l]);
        if (valueTexts[t.id]) valueTexts[t.id]->setTooltipText(t.texts[l]);
    }
    // Walks the custom-note ids from tonic to 7th inclusive, so these ids must be contiguous. The
    // null checks skip slots whose menus were never built.
    for (int32 id = Mirelo::kParamCustomTonic; id <= Mirelo::kParamCustom7th; ++id)
        if (controls[id]) controls[id]->setTooltipText(Mirelo::kTooltipCustomNotes[l]);
    // With a frame, the input-source control is rebuilt so its tooltip comes out in the new
    // language, then the status overlay is refreshed.
    if (frame) {
        removeBusLayoutControls();
        createBusLayoutControls();
        refreshStatusOverlay();
    }
}

void MireloGUIEditor::createBusLayoutControls() {
    if (!frame) return;
    const int32 id = Mirelo::kParamInputSource;
    const int32 l = language() == Mirelo::kLanguageJapanese ? 1 : 0;
    // The stereo bit is read from the processor's layout word. Without a layout the menu is used.
    if (processorLayout && !(processorLayout->load() & Mirelo::kLayoutStereoIn)) {
        CTextLabel* mono = createTextLabel(L::kInputSource.x, L::kInputSource.y,
                                           L::kInputSource.width, L::kInputSource.height, "Mono");
        mono->setTooltipText(Mirelo::kTooltipInputSourceStereoOnly[l]);
        // The label takes the menu's slot in controls, so removeBusLayoutControls removes it the
        // same way.
        controls[id] = mono;
    } else if (COptionMenu* menu =
                   optionMenu(id, L::kInputSource.x, L::kInputSource.y, L::kInputSource.width)) {
        // The tooltip is set only when optionMenu actually built a menu.
        menu->setTooltipText(Mirelo::kTooltipInputSource[l]);
    }
}

void MireloGUIEditor::removeBusLayoutControls() {
    const int32 id = Mirelo::kParamInputSource;
    // The slot is cleared even without a frame, so no stale pointer survives a rebuild.
    if (frame && controls[id]) frame->removeView(controls[id]);
    controls[id] = nullptr;
}

} // namespace Vst
} // namespace Steinberg
