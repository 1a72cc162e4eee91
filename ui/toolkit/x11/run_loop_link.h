#pragma once
// The window's link to the host's run loop: one fd handler and one-shot timers. The handler
// objects are reference counted, as the host may hold them; once the owner lets go they
// forward nothing.
#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <functional>

namespace VSTGUI {
namespace X11 {

class RunLoopLink;

// A one-shot timer on the host's repeating run-loop timer: it unregisters when it fires.
class OneShotTimer {
public:
    OneShotTimer(RunLoopLink& link, std::function<void()> onFire);
    ~OneShotTimer();
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    // Replaces a pending run; 0 cancels.
    void start(uint32_t milliseconds);
    void stop();
    bool running() const { return registered; }

private:
    class Handler;
    void fired();
    RunLoopLink& link;
    std::function<void()> onFire;
    Handler* handler = nullptr;
    bool registered = false;
};

class RunLoopLink {
public:
    explicit RunLoopLink(Steinberg::Linux::IRunLoop* runLoop);
    ~RunLoopLink();
    RunLoopLink(const RunLoopLink&) = delete;
    RunLoopLink& operator=(const RunLoopLink&) = delete;

    // Calls onReady whenever fd is readable; false when the host refuses.
    bool watch(int fd, std::function<void()> onReady);
    void unwatch();
    Steinberg::Linux::IRunLoop* runLoop() const { return loop; }

private:
    class FdHandler;
    Steinberg::Linux::IRunLoop* loop;
    FdHandler* fdHandler = nullptr;
};

} // namespace X11
} // namespace VSTGUI
