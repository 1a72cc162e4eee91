#pragma once
// A processor's end of the link: the controller it calls into and the calls under way. The
// pointer is written only by the LinkRegistry, under its lock, so that the registry knows at
// every moment each processor that points at a controller; the processor reads it on any thread.
#include "sdk/calls_under_way.h"
#include "sdk/controller_link.h"
#include "sdk/kept_controllers.h"

#include <atomic>

namespace Mirelo {

class ProcessorLink {
public:
    // Calls f(link) with the linked controller, if there is one and it is not going. The host
    // may let go of the controller inside the call (from restartComponent, say), on whichever
    // thread it called the processor: a counted hold keeps it alive until the call is over.
    // When that hold turns out to be the last reference, the controller is kept for the
    // processor's next main-thread call (see MainThreadCall) instead of being torn down here,
    // where blocks may run. Never waits or allocates.
    template <typename F>
    void withController(F&& f) {
        CallsUnderWay::Scope call(controllerCalls);
        ControllerLink* link = nullptr;
        Hold hold = Hold::Refused;
        {
            // From reading the pointer until the hold is settled, the controller may be going:
            // its teardown waits for this window, and only for it.
            CallsUnderWay::Scope window(holdWindows);
            link = controller.load();
            if (!link) return;
            hold = link->tryHold();
        }
        if (hold == Hold::Refused) return;
        const HeldCall held(*this, *link, hold == Hold::Taken);
        f(*link);
    }

    // Main thread: tears down the controllers that calls since the last time were left with.
    void releaseKeptControllers() { kept.destroyAll(); }

    // The linked controller, or null (see the file comment).
    std::atomic<ControllerLink*> controller{nullptr};
    // Whole calls into the controller, which terminate and a relink wait for.
    CallsUnderWay controllerCalls;
    // The part of each call before its hold is settled, which a teardown waits for.
    CallsUnderWay holdWindows;

protected:
    ~ProcessorLink() = default;

private:
    // Drops the hold when the call ends, also by an exception.
    class HeldCall {
    public:
        HeldCall(ProcessorLink& processor, ControllerLink& link, bool counted)
            : processor(processor), link(link), counted(counted) {}
        ~HeldCall() {
            if (counted && link.dropHoldKeepingLast()) processor.kept.keep(link);
        }
        HeldCall(const HeldCall&) = delete;
        HeldCall& operator=(const HeldCall&) = delete;

    private:
        ProcessorLink& processor;
        ControllerLink& link;
        bool counted;
    };

    KeptControllers kept;
};

// Around each call of a processor that the SDK makes on the main thread only: on the way out,
// the controllers kept by earlier calls and by this one are torn down here.
class MainThreadCall {
public:
    explicit MainThreadCall(ProcessorLink& processor) : processor(processor) {}
    ~MainThreadCall() { processor.releaseKeptControllers(); }
    MainThreadCall(const MainThreadCall&) = delete;
    MainThreadCall& operator=(const MainThreadCall&) = delete;

private:
    ProcessorLink& processor;
};

} // namespace Mirelo
