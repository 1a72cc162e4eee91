// The controller of the editor-fixture bundle: the product's controller, whose editor holds
// one control of each factory at its place on the panel. It takes the place of the product's
// own MireloController definitions, so the end-to-end tests can drag a knob and type a value
// in a real host before the product layout exists.
#include "tests/unit/ui/factory_editor.h"
#include "ui/mirelo_controller.h"

namespace Steinberg {
namespace Vst {

FUnknown* MireloController::createInstance(void* /*context*/) {
    return static_cast<IEditController*>(new MireloController());
}

IPlugView* MireloController::createEditor(FIDString name) {
    if (!isEditorViewName(name)) return nullptr;
    editor = new TestHost::FactoryEditor(this, processorLayout, processorStatus);
    return editor;
}

} // namespace Vst
} // namespace Steinberg
