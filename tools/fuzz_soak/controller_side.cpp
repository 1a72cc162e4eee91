/*
 * Runs the controller's side of a run on the main thread. Every handler it installs stays owned by
 * the handlers vector, so a pointer still held by the controller reaches a live object and late
 * calls can be counted. link installs a handler and then hands over the state. tearDown swaps or
 * drops handlers and then closes, and close releases the view, closes the controller and checks
 * that the handler was let go. finish adds the handlers' restart counts to the tally and reports
 * late calls; close runs once, including from the destructor.
 */
#include "tools/fuzz_soak/controller_side.h"

#include <string>

namespace FuzzSoak {

using namespace Steinberg;

ControllerSide::ControllerSide(RunContext& ctx) : ctx(ctx) {}

void ControllerSide::link(const StateBytes& state) {
    handlers.push_back(std::make_unique<HostHandler>());
    setHandler(handlers.back().get());
    handOverState(state);
}

// The host lets go of the handler it replaced; the controller must have let go first.
void ControllerSide::setHandler(HostHandler* handler) {
    // Once the pair's controller is null, every operation here does nothing.
    if (!open()) return;
    HostHandler* previous = current;
    ctx.pair.controller->setComponentHandler(handler);
    current = handler;
    // Checked only after the controller has been given the new handler; a false letGo is reported.
    if (previous && !previous->letGo())
        ctx.fail("the controller kept a component handler the host replaced");
}

void ControllerSide::toggleView() {
    if (!open()) return;
    // Each call alternates between making a view and releasing it.
    if (view) {
        releaseView();
        return;
    }
    // Made, never attached: no window here, but the view takes the processor's words.
    view = ctx.pair.controller->createView(Vst::ViewType::kEditor);
    // A null view is reported, and view stays null, so the next toggle tries again.
    if (!view) ctx.fail("createView(\"editor\") gave no view");
}

void ControllerSide::releaseView() {
    if (view) view->release();
    view = nullptr;
}

void ControllerSide::handOverState(const StateBytes& state) {
    if (open() && loadControllerState(ctx.pair.controller, state) != kResultOk)
        ctx.fail("the controller refused the processor's state");
}

void ControllerSide::tearDown(Teardown how) {
    if (!open()) return;
    switch (how) {
    case Teardown::SwapHandlerOnly:
    case Teardown::SwapHandlerThenDrop:
        // The new handler is kept in handlers, so it outlives the run.
        handlers.push_back(std::make_unique<HostHandler>());
        setHandler(handlers.back().get());
        if (how == Teardown::SwapHandlerOnly) return;
        [[fallthrough]];
    case Teardown::DropHandlerTerminateRelease:
        setHandler(nullptr);
        break;
    case Teardown::TerminateRelease:
    // These go straight to close with the current handler still installed.
    case Teardown::Count:
        break;
    }
    close();
}

void ControllerSide::close() {
    if (closed) return;
    // Set first, so a later call from finish or the destructor returns at once.
    closed = true;
    // The view holds a reference to the controller.
    releaseView();
    ctx.pair.closeController();
    if (current && !current->letGo())
        ctx.fail("the controller kept its component handler after terminate");
    // Cleared so that restartsSeen reports 0 after the close.
    current = nullptr;
}

void ControllerSide::finish() {
    close();
    // Covers every handler of the run, including the replaced ones.
    for (const auto& handler : handlers) {
        ctx.tally.restarts += static_cast<uint64_t>(handler->restartCount());
        if (handler->lateCallCount() != 0)
            ctx.fail(std::to_string(handler->lateCallCount()) +
                     " call(s) reached a component handler after the host let go of it");
    }
}

} // namespace FuzzSoak
