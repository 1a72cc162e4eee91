#pragma once
// The product's editor. For now it shows the generic editor: the panel, the settings menu,
// the about box and the status overlay; the product's controls come with its layout.
#include "ui/editor/gui_editor.h"

namespace Steinberg {
namespace Vst {

class MireloGUIEditor : public GUIEditor {
public:
    using GUIEditor::GUIEditor;
    ~MireloGUIEditor() override = default;

    OBJ_METHODS(MireloGUIEditor, GUIEditor)
    REFCOUNT_METHODS(GUIEditor)
};

} // namespace Vst
} // namespace Steinberg
