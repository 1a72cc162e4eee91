// The Linux module entry points that a VST 3 host calls right after loading the module and
// right before unloading it.
#include "pluginterfaces/base/fplatform.h"
#include "sdk/module_lifetime.h"

extern "C" {
SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle) {
    return Mirelo::ModuleLifetime::enter(sharedLibraryHandle);
}

SMTG_EXPORT_SYMBOL bool ModuleExit() {
    return Mirelo::ModuleLifetime::exit();
}
}
