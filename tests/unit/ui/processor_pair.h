#pragma once
// The real processor and controller of one instance as a host sets them up, and host-side
// stand-ins for the tests of the link between them.
#include "plugin/processor.h"
#include "tests/support/eventually.h"
#include "tests/unit/ui/host_fakes.h"
#include "ui/mirelo_controller.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace LinkTesting {

using namespace TestHost;

// Both classes as a host sets them up: created, initialised, connected both ways.
struct Pair {
    Pair() {
        processor = static_cast<Processor*>(
            static_cast<IAudioProcessor*>(Processor::createInstance(nullptr)));
        EXPECT_EQ(processor->initialize(&host), kResultOk);
        attachController(static_cast<MireloController*>(
            static_cast<IEditController*>(MireloController::createInstance(nullptr))));
    }
    // Takes c as the pair's controller, initialised and connected both ways.
    void attachController(MireloController* c) {
        controller = c;
        EXPECT_EQ(controller->initialize(&host), kResultOk);
        processor->connect(controller);
        controller->connect(processor);
    }
    ~Pair() {
        destroyProcessor();
        destroyController();
    }
    void handOverState() {
        MemoryStream stream;
        ASSERT_EQ(processor->getState(&stream), kResultOk);
        stream.seek(0, IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(controller->setComponentState(&stream), kResultOk);
    }
    // Processing set up at 44.1 kHz and switched on.
    void activate(int32 processMode = kRealtime) {
        ProcessSetup setup{processMode, kSample32, 512, 44100.0};
        EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
        EXPECT_EQ(processor->setActive(true), kResultOk);
    }
    // Linked by the state hand-over, the host's handler set, and activated.
    void linkAndActivate(IComponentHandler* handler, int32 processMode = kRealtime) {
        handOverState();
        EXPECT_EQ(controller->setComponentHandler(handler), kResultTrue);
        activate(processMode);
    }
    void destroyProcessor() {
        if (!processor) return;
        if (controller) controller->disconnect(processor);
        processor->disconnect(controller);
        processor->terminate();
        processor->release();
        processor = nullptr;
    }
    // Without terminateFirst, as a host that lets go without terminating.
    void destroyController(bool terminateFirst = true) {
        if (!controller) return;
        if (processor) processor->disconnect(controller);
        controller->disconnect(processor);
        if (terminateFirst) controller->terminate();
        controller->release();
        controller = nullptr;
    }

    HostApplication host;
    Processor* processor = nullptr;
    MireloController* controller = nullptr;
};

// The "Address" message of the controller numbered `number`, as the host relays it.
inline tresult sendAddress(Processor& p, int64 number) {
    HostMessage address;
    address.setMessageID("Address");
    address.getAttributes()->setInt("Controller", number);
    return p.notify(&address);
}

// The controller's "Setting" message for parameter id, as the host relays it.
inline tresult sendSetting(Processor& p, int64 id, double plain) {
    HostMessage setting;
    setting.setMessageID("Setting");
    setting.getAttributes()->setInt("ID", id);
    setting.getAttributes()->setFloat("Value", plain);
    return p.notify(&setting);
}

// Runs f on another thread and ends the test program if it has not returned in time: a thread
// that spins for ever cannot be stopped otherwise.
inline void failIfItHangs(const std::string& what, const std::function<void()>& f,
                          int seconds = 30) {
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread caller([&] {
        f();
        done.set_value();
    });
    if (returned.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "%s: did not return (hangs)\n", what.c_str());
        std::_Exit(1);
    }
    caller.join();
}

// A component handler whose restartComponent blocks until released, standing in for a host
// that takes its time answering on the audio thread while its main thread changes handlers.
struct SlowHandler : RecordingHandler {
    // Bounded, so that a test gone wrong fails instead of spinning for ever.
    tresult PLUGIN_API restartComponent(int32) override {
        ++restarts;
        entered = true;
        Mirelo::test::eventually([&] { return released.load(); }, std::chrono::seconds(30));
        return kResultOk;
    }
    std::atomic<int> restarts{0};
    std::atomic<bool> entered{false}, released{false};
};

// Counts restart requests from any thread.
struct CountingHandler : RecordingHandler {
    tresult PLUGIN_API restartComponent(int32) override {
        ++restarts;
        return kResultOk;
    }
    std::atomic<int> restarts{0};
};

// Objects made and destroyed, and destructions on another thread than the host's main thread:
// one brought back after its count reached zero is destroyed twice, and blocks must tear none
// down.
struct Destructions {
    std::atomic<int> made{0}, count{0}, elsewhere{0};
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
    void destroyedHere() {
        ++count;
        if (std::this_thread::get_id() != mainThread.load()) ++elsewhere;
    }
};

struct CountedController : MireloController {
    explicit CountedController(Destructions& d) : destructions(d) { ++destructions.made; }
    ~CountedController() override { destructions.destroyedHere(); }
    Destructions& destructions;
};

// Any call the SDK makes on the main thread only, with nothing to do.
inline void mainThreadCall(Processor& p) {
    HostMessage unknown;
    unknown.setMessageID("Unknown");
    p.notify(&unknown);
}

} // namespace LinkTesting
