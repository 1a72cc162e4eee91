// Messages from the edit controller, and the link to it.
#include "plugin/processor.h"

#include "sdk/host_call_guard.h"
#include "sdk/link_registry.h"

#include <cstring>
#include <thread>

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
                controller = link;
        }
        return kResultOk;
    }
    if (id && std::strcmp(id, "Clear") == 0) {
        requestClear(FrameEntry::IfIdle);
        return kResultOk;
    }
    return AudioEffect::notify(message);
} catch (...) {
    return exceptionResult();
}

// Main thread, from the controller's destructor: once the link is dropped, waits for a call
// into the controller that the audio thread may have begun just before (a restart request).
void Processor::controllerGone(ControllerLink* gone) {
    ControllerLink* expected = gone;
    if (!controller.compare_exchange_strong(expected, nullptr)) return;
    while (controllerCalls.load() != 0) std::this_thread::yield();
}

} // namespace Vst
} // namespace Steinberg
