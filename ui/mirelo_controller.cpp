#include "ui/mirelo_controller.h"

namespace Steinberg {
namespace Vst {

FUnknown* MireloController::createInstance(void* /*context*/) {
    return static_cast<IEditController*>(new MireloController());
}

IPlugView* MireloController::createEditor(FIDString name) {
    if (!isEditorViewName(name)) return nullptr;
    return nullptr; // the product editor view is not built yet
}

} // namespace Vst
} // namespace Steinberg
