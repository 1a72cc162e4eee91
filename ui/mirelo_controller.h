#pragma once
// The product's edit controller, the class the factory announces.
#include "ui/controller.h"

namespace Steinberg {
namespace Vst {

class MireloController : public Controller {
public:
    ~MireloController() override = default;

    // A new controller as its IEditController interface, with a reference count of 1.
    static FUnknown* createInstance(void* context);

    IPlugView* createEditor(FIDString name) override;

    OBJ_METHODS(MireloController, Controller)
};

} // namespace Vst
} // namespace Steinberg
