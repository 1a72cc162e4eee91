/*
 * Replaces the editor's product controls with one control from each factory (button, knob, slider,
 * animated knob, text fields and a text label), placed at the layout's boxes so tests can drive
 * them on the real panel. The array slots used are parameter ids, so the editor's parameter
 * plumbing reaches these controls as it would the product's own. Value fields read typed text as a
 * percentage of the normalized range. The optional duringOpen hook runs last inside
 * createProductControls, so a test can act while the editor is still opening.
 */
#pragma once
// A GUIEditor whose product controls are one of each factory, at their places on the panel.
#include "ui/editor/gui_editor.h"
#include "ui/editor/product_layout.h"

#include <cstdlib>
#include <functional>

namespace TestHost {

namespace L = Mirelo::Layout;

class FactoryEditor : public Steinberg::Vst::GUIEditor {
public:
    using GUIEditor::GUIEditor;

    void createProductControls() override {
        controls[1] = createButton(1, L::kBypassButton.x, L::kBypassButton.y, "buttonInv.png");
        controls[14] = createKnob(14, L::kControlKnob.x, L::kControlKnob.y, "knob_S.png",
                                  "knob_handle_Bk.png");
        valueTexts[14] = percentField(14, L::kControlField);
        controls[8] = createSlider(8, L::kGateSlider.x, L::kGateSlider.y, "slider_h_S.png",
                                   "slider_h_handle.png", 0, 0);
        valueTexts[8] = percentField(8, L::kGateField);
        controls[18] = createAnimKnob(18, L::kAttackKnob.x, L::kAttackKnob.y, 1, "knob_S.png");
        // A field without a control, whose texts are longer than a field shows.
        valueTexts[15] = createTextEdit(15, L::kHarmonyScale.x, L::kHarmonyScale.y,
                                        L::kHarmonyScale.width, L::kHarmonyScale.height);
        monoLabel = createTextLabel(L::kInputSource.x, L::kInputSource.y, L::kInputSource.width,
                                    L::kInputSource.height, "Mono");
        if (duringOpen) duringOpen();
    }

    // The text is read with strtof and scaled by 0.01, so "37" becomes 0.37; text with no number
    // makes strtof return 0, and the function still reports success, so the value becomes 0.
    VSTGUI::CTextEdit* percentField(Steinberg::int32 id, const L::Box& box) {
        VSTGUI::CTextEdit* field = createTextEdit(id, box.x, box.y, box.width, box.height);
        field->setStringToValueFunction([](const char* text, float& value, VSTGUI::CTextEdit*) {
            value = std::strtof(text, nullptr) * 0.01f;
            return true;
        });
        return field;
    }

    VSTGUI::CTextLabel* monoLabel = nullptr;
    // Left empty unless a test sets it; when set, it is called once per createProductControls,
    // after every control exists.
    std::function<void()> duringOpen;
};

} // namespace TestHost
