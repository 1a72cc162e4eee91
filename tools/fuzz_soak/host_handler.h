// The host's component handler in the two-thread runs. Restart requests may come on the audio
// thread. The host holds its own reference and lets go of it once it has told the controller
// to drop the handler; a real host would then free it, so any call arriving later is counted
// as a call into freed memory. The counters are relaxed on purpose: they must not order the
// two threads for ThreadSanitizer where the plug-in itself does not.
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <atomic>

namespace FuzzSoak {

class HostHandler final : public Steinberg::Vst::IComponentHandler {
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override {
        noteCall();
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IComponentHandler::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid)) {
            addRef();
            *obj = static_cast<Steinberg::Vst::IComponentHandler*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override {
        noteCall();
        return static_cast<Steinberg::uint32>(++references);
    }
    Steinberg::uint32 PLUGIN_API release() override {
        noteCall();
        return static_cast<Steinberg::uint32>(--references);
    }

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return noteCall(); }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID,
                                              Steinberg::Vst::ParamValue) override {
        return noteCall();
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return noteCall(); }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override {
        restarts.fetch_add(1, std::memory_order_relaxed);
        return noteCall();
    }

    // The host lets go of its own reference (main thread). False when the controller still
    // holds one.
    bool letGo() {
        if (--references != 0) return false;
        gone.store(true, std::memory_order_relaxed);
        return true;
    }
    long restartCount() const { return restarts.load(std::memory_order_relaxed); }
    long lateCallCount() const { return lateCalls.load(std::memory_order_relaxed); }

private:
    Steinberg::tresult noteCall() {
        if (gone.load(std::memory_order_relaxed)) lateCalls.fetch_add(1, std::memory_order_relaxed);
        return Steinberg::kResultOk;
    }

    std::atomic<int> references{1}; // the host's own
    std::atomic<bool> gone{false};
    std::atomic<long> restarts{0};
    std::atomic<long> lateCalls{0};
};

} // namespace FuzzSoak
