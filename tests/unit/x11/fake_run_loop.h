/*
 * Declares the loop's registration methods, a runFor that a test calls in place of a host's event
 * loop, and counters the tests read. Handlers and timers are kept in registration order.
 */
#pragma once
// The host's run loop, as a test drives it: polls the registered descriptors and fires
// the timers, and counts what it did.
#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <vector>

namespace X11Test {

class FakeRunLoop : public Steinberg::Linux::IRunLoop {
public:
    Steinberg::tresult PLUGIN_API registerEventHandler(
        Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API
    unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval ms) override;
    Steinberg::tresult PLUGIN_API
    unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // Reference counting does nothing: the loop lives as long as whatever holds it, and
    // queryInterface offers no other interface.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Runs the loop for this long.
    void runFor(int milliseconds);

    size_t handlerCount() const { return handlers.size(); }
    size_t timerCount() const { return timers.size(); }
    // Number of onTimer calls runFor has made.
    uint64_t timerFires = 0;
    // Number of onFDIsSet calls: one per ready descriptor per poll.
    uint64_t fdWakeUps = 0;

private:
    struct Handler {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer {
        Steinberg::Linux::ITimerHandler* handler;
        // due is a monotonicMilliseconds() value; interval is in milliseconds.
        uint64_t interval, due;
    };
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

uint64_t monotonicMilliseconds();

} // namespace X11Test
