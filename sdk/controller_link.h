#pragma once
// The in-process link between a processor and its edit controller. The controller sends its
// own address in a message; the processor turns that raw number into a ControllerLink only
// through the LinkRegistry, which knows which controllers are alive.
#include "pluginterfaces/base/ftypes.h"

#include <atomic>

namespace Mirelo {

class ProcessorLink;

// A bit word of the processor that the controller reads from its own thread.
using ProcessorWord = std::atomic<Steinberg::uint64>;

// What a processor may do with the controller it is linked to. Main thread, except
// attachProcessorWords, setProcessorFlags (both from setProcessing), requestRestart (after a
// block) and the hold around each call, which the processor may call from the audio thread:
// they touch nothing of the controller's but atomics, and never the editor.
class ControllerLink {
public:
    // Points the controller's still-null word pointers at the processor's bus-layout and
    // status words, unless another processor's words are there; `from` is remembered so that
    // the words can be dropped when it goes. The editor takes them on the main thread.
    virtual void attachProcessorWords(ProcessorLink* from, const ProcessorWord* busLayout,
                                      const ProcessorWord* status) = 0;
    // ORs bits into the controller's processor flag word (bit 0: processing has begun).
    virtual void setProcessorFlags(Steinberg::uint64 bits) = 0;
    // Whether the controller has an open editor with a frame (nothing to refresh otherwise).
    virtual bool hasOpenEditor() const = 0;
    // The bus layout changed: the editor rebuilds its layout-dependent controls and overlay.
    virtual void busLayoutChanged() = 0;
    // The status word changed: the editor refreshes its status overlay.
    virtual void statusChanged() = 0;
    // Forwards to the host's component handler, if there is one; false when there was none
    // to take the request (none set yet, or the host is changing it).
    virtual bool requestRestart(Steinberg::int32 flags) = 0;
    // The processor is being destroyed: drop every pointer into it. Called by the registry.
    virtual void processorGone(ProcessorLink* processor) = 0;
    // A counted reference for the length of a call that may reach the host, which may let go
    // of the controller inside it. Taken only while the count is above zero: a controller
    // already being destroyed is not brought back (its destruction waits for the processor's
    // calls instead). False when none was taken (also for one that is not counted). Any thread;
    // never waits or allocates.
    virtual bool tryHold() = 0;
    // Lets go of a reference tryHold took; the last one destroys the controller, on this thread.
    virtual void dropHold() = 0;

protected:
    ~ControllerLink() = default;
};

// A hold on a controller for as long as it lives (see ControllerLink::tryHold).
class ControllerHold {
public:
    explicit ControllerHold(ControllerLink& link) : link(link), held(link.tryHold()) {}
    ~ControllerHold() {
        if (held) link.dropHold();
    }
    ControllerHold(const ControllerHold&) = delete;
    ControllerHold& operator=(const ControllerHold&) = delete;

private:
    ControllerLink& link;
    bool held;
};

// Where an editor takes the processor's words from, on the main thread, whenever it is about
// to read them (the processor may link its words on the audio thread).
class ProcessorWordSource {
public:
    virtual const ProcessorWord* linkedBusLayout() const = 0;
    virtual const ProcessorWord* linkedStatus() const = 0;

protected:
    ~ProcessorWordSource() = default;
};

// What the registry may do with a processor.
class ProcessorLink {
public:
    // The controller is being destroyed: forget it. Called by the registry.
    virtual void controllerGone(ControllerLink* controller) = 0;

protected:
    ~ProcessorLink() = default;
};

} // namespace Mirelo
