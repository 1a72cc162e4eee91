#pragma once
// The in-process link between a processor and its edit controller. The controller sends its
// link number in a message; the processor turns that number into a ControllerLink only through
// the LinkRegistry, which knows which controllers are alive.
#include "pluginterfaces/base/ftypes.h"

#include <atomic>

namespace Mirelo {

class ProcessorLink;

// A bit word of the processor that the controller reads from its own thread.
using ProcessorWord = std::atomic<Steinberg::uint64>;

// What asking a controller for a hold came to.
enum class Hold {
    Taken,      // counted: the controller lives until the hold is dropped
    Refused,    // its count already reached zero: it is going, and nothing may call it
    NotCounted, // its owner keeps it alive otherwise (the tests' stand-ins): call it unheld
};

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
    // The processor goes, or was linked to another controller: drop its words and the claim on
    // them, if this controller has them. Atomics only, so the registry may call it under its
    // lock; true when it had them.
    virtual bool dropProcessorWords(ProcessorLink* processor) = 0;
    // Main thread, no lock held: words were dropped, and the editor takes them as they are now.
    virtual void processorWordsDropped() = 0;
    // A counted reference for the length of a call that may reach the host, which may let go
    // of the controller inside it. Taken only while the count is above zero: a controller
    // already going is never brought back. Any thread; never waits or allocates.
    virtual Hold tryHold() = 0;
    // Lets go of a taken hold. True when it was the last reference: then nothing is torn down
    // here (this may be the audio thread), and the caller owns the controller until it hands it
    // to destroyKept on the main thread. Any thread; never waits or allocates.
    virtual bool dropHoldKeepingLast() = 0;
    // Tears down a controller whose last reference dropHoldKeepingLast kept. Main thread.
    virtual void destroyKept() = 0;

protected:
    ~ControllerLink() = default;

private:
    friend class KeptControllers;
    ControllerLink* nextKept = nullptr; // KeptControllers' list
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

} // namespace Mirelo
