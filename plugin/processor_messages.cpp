// Messages from the edit controller, and the link to it.
#include "plugin/processor.h"

#include "sdk/host_call_guard.h"
#include "sdk/link_registry.h"

#include <cmath>
#include <cstring>

namespace Steinberg {
namespace Vst {

using namespace Mirelo;

tresult PLUGIN_API Processor::notify(IMessage* message) try {
    const MainThreadCall mainThread(*this);
    if (!message) return kInvalidArgument;
    const char* id = message->getMessageID();
    if (id && std::strcmp(id, "Address") == 0) {
        // The number is only compared with those of live controllers of this module; anything
        // else leaves the link as it was.
        int64 number = 0;
        IAttributeList* attributes = message->getAttributes();
        if (attributes && attributes->getInt("Controller", number) == kResultOk)
            LinkRegistry::linkProcessor(this, number);
        return kResultOk;
    }
    if (id && std::strcmp(id, "Clear") == 0) {
        requestClear(FrameEntry::IfIdle);
        return kResultOk;
    }
    if (id && std::strcmp(id, "Setting") == 0) {
        applySetting(message->getAttributes());
        return kResultOk;
    }
    return AudioEffect::notify(message);
} catch (...) {
    return exceptionResult();
}

// A setting chosen in the editor, taken as a state load of that one value would take it: now
// while no block runs, else by the next block. Only the settings, and only valid values.
void Processor::applySetting(IAttributeList* attributes) {
    int64 id = 0;
    double plain = 0.0;
    if (!attributes || attributes->getInt("ID", id) != kResultOk ||
        attributes->getFloat("Value", plain) != kResultOk)
        return;
    if (!isSettingParam(id) || !std::isfinite(plain)) return;
    const auto index = static_cast<int32>(id);
    double values[kParamCount] = {};
    values[index] = sanitizePlain(kParamSpecs[index], plain);
    loadValues(values, uint64{1} << index);
}

} // namespace Vst
} // namespace Steinberg
