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
    if (!message) return kInvalidArgument;
    const char* id = message->getMessageID();
    if (id && std::strcmp(id, "Address") == 0) {
        // The address is only compared with live controllers of this module, never
        // dereferenced; anything else leaves the link as it was.
        int64 address = 0;
        IAttributeList* attributes = message->getAttributes();
        if (attributes && attributes->getInt("Controller", address) == kResultOk) {
            if (ControllerLink* link = LinkRegistry::linkProcessor(this, address))
                replaceController(link);
        }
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

// From the controller's terminate or destructor (main thread, or wherever a hold of the
// processor's was the last reference): once the link is dropped, waits for calls into the
// controller that other threads may have begun just before (a restart request), so that none
// is under way afterwards, also none that found the count at zero and holds nothing. The
// calling thread's own calls are not waited for: a host that terminates the controller from
// inside one cannot return before this does.
void Processor::controllerGone(ControllerLink* gone) {
    ControllerLink* expected = gone;
    if (!controller.compare_exchange_strong(expected, nullptr)) return;
    controllerCalls.waitForOtherThreads();
}

// The previous controller is no longer linked, so its destruction will not wait for this
// processor's calls: wait for them here.
void Processor::replaceController(ControllerLink* link) {
    ControllerLink* previous = controller.exchange(link);
    if (previous && previous != link) controllerCalls.waitForOtherThreads();
}

} // namespace Vst
} // namespace Steinberg
