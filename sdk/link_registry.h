#pragma once
// Module-wide registry of live controllers and the processors linked to them. A number from a
// message is only ever compared with the numbers of registered controllers, each given once in
// the module's life, so a stale or forged number links nothing. Used from the host's main
// thread (set-up, messages, construction and destruction), never from the audio thread.
//
// No thread waits for another thread's calls, nor calls the editor or the host, while it holds
// the registry's lock: a change is made whole under the lock (the processor's pointer and what
// the registry knows change together), the waits and the editor's refresh come after the lock
// is let go. While such a wait is pending the processor it waits for cannot go
// (removeProcessor waits for it), and a controller going or terminating meanwhile waits for
// that processor as well.
#include "sdk/controller_link.h"
#include "sdk/processor_link.h"

#include <cstdint>

namespace Mirelo {
namespace LinkRegistry {

// Controller constructor: registers it and returns the number it sends in its "Address"
// message, never given to another controller of this module.
std::int64_t addController(ControllerLink* link);
// Controller teardown (its count reached zero): forgets it and clears the pointers of the
// processors linked to it. Returns once none of their calls is left between reading the
// pointer and settling its hold (a hold on a controller going is refused, so that is all a
// call may still do with it). A second call changes nothing.
void removeController(ControllerLink* link);
// Controller terminate: clears the pointers of the processors linked to it and returns once
// no call of theirs is under way in it (the caller's own thread aside: a host may terminate
// from inside one). The controller stays registered but links no processor until
// acceptLinks (its initialize).
void unlinkController(ControllerLink* link);
void acceptLinks(ControllerLink* link);

// True when `number` is the number of a live controller of this module.
bool isLiveController(std::int64_t number);

// The processor received "Address": points it at the live controller numbered `number`, then
// waits for its calls still under way in the controller linked before, which drops the
// processor's words afterwards. False (nothing changed) when no controller can be linked: none
// has that number, or it is terminated or going.
bool linkProcessor(ProcessorLink* processor, std::int64_t number);

// Processor destructor: forgets the processor and clears its pointer; every controller drops
// the processor's words (ControllerLink::dropProcessorWords) under the lock, and their editors
// hear of it after the lock is let go. Returns once no other thread is left waiting for the
// processor's calls.
void removeProcessor(ProcessorLink* processor);

#ifdef MIRELO_LINK_TEST_SEAM
// Tests only, never in the plug-in: called in linkProcessor after a relink, once the lock is
// let go and before the wait for calls on the controller linked before.
extern void (*afterRelinkForTests)();
#endif

} // namespace LinkRegistry
} // namespace Mirelo
