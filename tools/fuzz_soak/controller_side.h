// The controller's side of a two-thread run, all on the main thread: the host's component
// handler, the link to the processor, editor views made and released during playback, and a
// teardown while the audio thread plays on (the handler dropped or swapped, terminate,
// release), as a host closing a plug-in's controller during playback does it.
#pragma once

#include "tools/fuzz_soak/battery.h"
#include "tools/fuzz_soak/host_handler.h"
#include "tools/fuzz_soak/state_bytes.h"

#include "pluginterfaces/gui/iplugview.h"

#include <memory>
#include <vector>

namespace FuzzSoak {

enum class Teardown {
    DropHandlerTerminateRelease, // setComponentHandler(nullptr), terminate, release
    SwapHandlerThenDrop,         // a new handler, then as above
    TerminateRelease,            // terminate drops the handler itself
    SwapHandlerOnly,             // a new handler; the controller stays to the end of the run
    Count
};

class ControllerSide {
public:
    explicit ControllerSide(RunContext& ctx);
    ~ControllerSide() { close(); }
    ControllerSide(const ControllerSide&) = delete;
    ControllerSide& operator=(const ControllerSide&) = delete;

    // Gives the controller a component handler and the processor's state: the state hand-over
    // sends "Address", and the processor links to the controller.
    void link(const StateBytes& state);
    bool open() const { return ctx.pair.controller != nullptr; }

    // While open: an editor view made, or the current one released; the processor's state
    // handed to the controller again.
    void toggleView();
    void handOverState(const StateBytes& state);

    // Carries out a teardown (or the part of it that keeps the controller).
    void tearDown(Teardown how);
    // Releases the view, then terminates and releases the controller (once).
    void close();
    // After playback: closes what is still open and checks that no call reached a handler
    // after the host let go of it; the restarts the handlers saw go to the tally.
    void finish();

    // Restart requests seen so far by the current handler (relaxed: see HostHandler).
    long restartsSeen() const { return current ? current->restartCount() : 0; }

private:
    void setHandler(HostHandler* handler);
    void releaseView();

    RunContext& ctx;
    std::vector<std::unique_ptr<HostHandler>> handlers; // all of the run's, kept to the end
    HostHandler* current = nullptr;
    Steinberg::IPlugView* view = nullptr;
    bool closed = false;
};

} // namespace FuzzSoak
