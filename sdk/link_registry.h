#pragma once
// Module-wide registry of live controllers and the processors linked to them. A raw address
// from a message is only ever compared with registered addresses, never dereferenced, so a
// stale or forged address links nothing. Used from the host's main thread (set-up, messages,
// construction and destruction), never from the audio thread.
#include "sdk/controller_link.h"

#include <cstdint>

namespace Mirelo {
namespace LinkRegistry {

// Controller constructor / destructor. `address` is the value the controller sends in its
// "Address" message (the address of the controller object). Removing a controller tells every
// processor linked to it (ProcessorLink::controllerGone).
void addController(const void* address, ControllerLink* link);
void removeController(ControllerLink* link);
// Controller terminate: tells the processors linked to it (ProcessorLink::controllerGone) and
// forgets those pairs; the controller stays registered and can be linked again.
void unlinkController(ControllerLink* link);

// True when `address` is the address of a live controller of this module.
bool isLiveController(std::int64_t address);

// The processor received "Address": returns the live controller at `address` and records the
// pair, or nullptr (nothing recorded; the caller keeps its previous link) when no live
// controller has that address.
ControllerLink* linkProcessor(ProcessorLink* processor, std::int64_t address);

// Processor destructor: forgets the processor and tells every live controller
// (ControllerLink::processorGone) so that none keeps pointers into it.
void removeProcessor(ProcessorLink* processor);

} // namespace LinkRegistry
} // namespace Mirelo
