/*
 * Implements a host run loop over poll(2) for tests. Descriptors come from registerEventHandler,
 * and each timer from registerTimer keeps its due time in monotonic milliseconds. runFor
 * alternates one poll, bounded by the earliest due timer or the end of the run, with a pass that
 * fires the timers then due, counting both kinds of call.
 */
#include "tests/unit/x11/fake_run_loop.h"

#include <algorithm>
#include <ctime>
#include <poll.h>

namespace X11Test {

using namespace Steinberg;

uint64_t monotonicMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Whole seconds plus the millisecond part of the nanoseconds: 2 s and 500000000 ns give 2500.
    return uint64_t(t.tv_sec) * 1000u + uint64_t(t.tv_nsec) / 1000000u;
}

tresult PLUGIN_API FakeRunLoop::registerEventHandler(Linux::IEventHandler* handler,
                                                     Linux::FileDescriptor fd) {
    if (handler == nullptr) return kInvalidArgument;
    handlers.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API FakeRunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [&](const Handler& h) { return h.handler == handler; }),
                   handlers.end());
    return kResultOk;
}

tresult PLUGIN_API FakeRunLoop::registerTimer(Linux::ITimerHandler* handler,
                                              Linux::TimerInterval ms) {
    // A zero interval is refused because such a timer would always be due and runFor would spin
    // with a zero poll timeout.
    if (handler == nullptr || ms == 0) return kInvalidArgument;
    timers.push_back({handler, ms, monotonicMilliseconds() + ms});
    return kResultOk;
}

tresult PLUGIN_API FakeRunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
    const auto before = timers.size();
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.handler == handler; }),
                 timers.end());
    // Every registration of the handler is removed; kInvalidArgument only when there was none.
    return timers.size() < before ? kResultOk : kInvalidArgument;
}

void FakeRunLoop::runFor(int milliseconds) {
    const uint64_t end = monotonicMilliseconds() + uint64_t(milliseconds);
    for (;;) {
        const uint64_t now = monotonicMilliseconds();
        if (now >= end) return;
        uint64_t wake = end;
        for (const auto& t : timers) wake = std::min(wake, t.due);
        std::vector<pollfd> fds;
        for (const auto& h : handlers) fds.push_back({h.fd, POLLIN, 0});
        // Overdue timers give a zero timeout, so poll only checks the descriptors and returns at
        // once.
        const int timeout = wake > now ? int(wake - now) : 0;
        // fds was built from handlers in order, so fds[i] belongs to called[i]. A failing poll,
        // such as one interrupted by a signal, skips the handlers, but the timers below still run.
        if (poll(fds.data(), fds.size(), timeout) > 0) {
            // Handlers may unregister while called: call a copy.
            const auto called = handlers;
            for (size_t i = 0; i < fds.size() && i < called.size(); ++i)
                if (fds[i].revents != 0) {
                    ++fdWakeUps;
                    called[i].handler->onFDIsSet(called[i].fd);
                }
        }
        const uint64_t after = monotonicMilliseconds();
        std::vector<Linux::ITimerHandler*> due;
        for (auto& t : timers)
            if (t.due <= after) {
                due.push_back(t.handler);
                // Rescheduled from now rather than from the old due time: a 5 ms timer that was 30
                // ms late fires once here, not six times.
                t.due = after + t.interval;
            }
        for (auto* h : due) {
            // Only those still registered: an earlier one may have removed it.
            const bool still = std::any_of(timers.begin(), timers.end(),
                                           [&](const Timer& t) { return t.handler == h; });
            if (!still) continue;
            ++timerFires;
            h->onTimer();
        }
    }
}

} // namespace X11Test
