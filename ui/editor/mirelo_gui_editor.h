#pragma once
// The product's editor: every control of the panel at its place, the tooltips of both
// languages, and the input-source control that follows the processor's input bus (a menu on
// a stereo input, the text "Mono" on a mono one).
#include "model/parameters.h"
#include "ui/editor/gui_editor.h"

namespace Steinberg {
namespace Vst {

class MireloGUIEditor : public GUIEditor {
public:
    using GUIEditor::GUIEditor;
    ~MireloGUIEditor() override = default;

    void createProductControls() override;
    void updateLanguage() override;
    void createBusLayoutControls() override;
    void removeBusLayoutControls() override;

    OBJ_METHODS(MireloGUIEditor, GUIEditor)
    REFCOUNT_METHODS(GUIEditor)

private:
    VSTGUI::CKnob* knobWithField(int32 id, int32 x, int32 y, int32 fieldX, int32 fieldY,
                                 int32 fieldWidth);
    VSTGUI::COptionMenu* optionMenu(int32 id, int32 x, int32 y, int32 width);
    VSTGUI::CTextEdit* percentField(int32 id, int32 x, int32 y, int32 width);
};

// An option menu of one parameter with the entries of list, its current entry checked, added to
// frame; null without a frame or controller.
VSTGUI::COptionMenu* makeOptionMenu(int32 id, const Mirelo::OptionList& list, int32 left, int32 top,
                                    int32 width, int32 height, VSTGUI::CFontRef font,
                                    const VSTGUI::CColor& fontColour,
                                    const VSTGUI::CColor& backColour,
                                    const VSTGUI::CColor& frameColour,
                                    VSTGUI::IControlListener* listener, EditController* controller,
                                    VSTGUI::CFrame* frame);

// The same for a fixed list (one instance per list length).
template <int N>
VSTGUI::COptionMenu*
makeOptionMenu(int32 id, const char* const (&list)[N], int32 left, int32 top, int32 width,
               int32 height, VSTGUI::CFontRef font, const VSTGUI::CColor& fontColour,
               const VSTGUI::CColor& backColour, const VSTGUI::CColor& frameColour,
               VSTGUI::IControlListener* listener, EditController* controller,
               VSTGUI::CFrame* frame) {
    return makeOptionMenu(id, Mirelo::optionList(list), left, top, width, height, font, fontColour,
                          backColour, frameColour, listener, controller, frame);
}

// Text to value for the percent fields: 100 and above give 1, above 0 a hundredth of the
// number, anything else (negative, no number, NaN) 0. Always accepts the text.
bool percentStringToValue(VSTGUI::UTF8StringPtr text, float& value);

} // namespace Vst
} // namespace Steinberg
