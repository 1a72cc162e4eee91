/*
 * Creates the product's controller and, for the editor view name only, a MireloGUIEditor given the
 * controller's processor layout and status.
 */
#include "ui/mirelo_controller.h"

#include "ui/editor/mirelo_gui_editor.h"

namespace Steinberg {
namespace Vst {

FUnknown* MireloController::createInstance(void* /*context*/) {
    return static_cast<IEditController*>(new MireloController());
}

IPlugView* MireloController::createEditor(FIDString name) {
    if (!isEditorViewName(name)) return nullptr;
    editor = new MireloGUIEditor(this, processorLayout, processorStatus);
    return editor;
}

} // namespace Vst
} // namespace Steinberg
