/*
 * Bridges the host's run loop to std::function callbacks. RunLoopLink holds a reference to the
 * loop and registers one FdHandler for a file descriptor. OneShotTimer registers a Handler as a
 * repeating host timer and unregisters it on the first tick. The host may keep either kind of
 * handler after its owner lets go. So the owner cuts it off, with an empty function or a null
 * owner, and drops only its own reference instead of deleting it.
 */
#include "ui/toolkit/x11/run_loop_link.h"

#include <atomic>
#include <cstring>

namespace VSTGUI {
namespace X11 {
namespace {

// Reference counting and interface queries for a single run-loop interface.
template <typename Interface>
class HandlerBase : public Interface {
public:
    // Answers only for FUnknown and the handler's one interface, and adds a reference for the
    // caller on success.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override {
        if (obj == nullptr) return Steinberg::kInvalidArgument;
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Interface::iid)) {
            this->addRef();
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++refs; }
    Steinberg::uint32 PLUGIN_API release() override {
        const auto left = --refs;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~HandlerBase() = default;

private:
    // Starts at 1, the creator's reference, which unwatch or the timer's destructor gives back
    // through release.
    std::atomic<Steinberg::uint32> refs{1};
};

} // namespace

class RunLoopLink::FdHandler : public HandlerBase<Steinberg::Linux::IEventHandler> {
public:
    explicit FdHandler(std::function<void()> f) : onReady(std::move(f)) {}
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor) override {
        // A copy: the owner may let go of this handler from inside the call.
        if (auto call = onReady) call();
    }
    std::function<void()> onReady; // emptied when the owner lets go
};

class OneShotTimer::Handler : public HandlerBase<Steinberg::Linux::ITimerHandler> {
public:
    explicit Handler(OneShotTimer* t) : owner(t) {}
    void PLUGIN_API onTimer() override {
        if (owner != nullptr) owner->fired();
    }
    OneShotTimer* owner; // null once the owner is gone
};

RunLoopLink::RunLoopLink(Steinberg::Linux::IRunLoop* runLoop) : loop(runLoop) {
    if (loop != nullptr) loop->addRef();
}

RunLoopLink::~RunLoopLink() {
    unwatch();
    if (loop != nullptr) loop->release();
}

bool RunLoopLink::watch(int fd, std::function<void()> onReady) {
    unwatch();
    if (loop == nullptr || fd < 0) return false;
    fdHandler = new FdHandler(std::move(onReady));
    if (loop->registerEventHandler(fdHandler, fd) != Steinberg::kResultOk) {
        // Emptied before the release, so a host that still holds the handler calls nothing.
        fdHandler->onReady = nullptr;
        fdHandler->release();
        fdHandler = nullptr;
        return false;
    }
    return true;
}

void RunLoopLink::unwatch() {
    if (fdHandler == nullptr) return;
    loop->unregisterEventHandler(fdHandler);
    fdHandler->onReady = nullptr;
    fdHandler->release();
    fdHandler = nullptr;
}

OneShotTimer::OneShotTimer(RunLoopLink& l, std::function<void()> f)
    : link(l), onFire(std::move(f)), handler(new Handler(this)) {}

OneShotTimer::~OneShotTimer() {
    stop();
    handler->owner = nullptr;
    handler->release();
}

void OneShotTimer::start(uint32_t milliseconds) {
    stop();
    // A zero time or no run loop leaves the timer stopped. registered stays false when the host
    // refuses, so stop then does not unregister.
    if (milliseconds == 0 || link.runLoop() == nullptr) return;
    registered = link.runLoop()->registerTimer(handler, milliseconds) == Steinberg::kResultOk;
}

void OneShotTimer::stop() {
    if (!registered) return;
    registered = false;
    link.runLoop()->unregisterTimer(handler);
}

void OneShotTimer::fired() {
    // The host's timers repeat: this one runs once.
    stop();
    if (onFire) onFire();
}

} // namespace X11
} // namespace VSTGUI
