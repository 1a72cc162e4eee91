// How the link between processors and controllers changes while other threads use it: two
// instances in one process, a relink, a controller made where another was, and a controller let
// go of during a block.
#include "sdk/link_registry.h"
#include "tests/support/eventually.h"
#include "tests/unit/plugin/processor_fixture.h"
#include "tests/unit/ui/processor_pair.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <thread>
#include <utility>

namespace {

using namespace LinkTesting;
using ProcessorTesting::Audio;
using ProcessorTesting::Changes;
using ProcessorTesting::runBlock;

using Mirelo::test::eventually;

// Blocks the calling thread until `flag` is set (bounded, so that a test gone wrong fails).
void waitFor(const std::atomic<bool>& flag) {
    EXPECT_TRUE(eventually([&] { return flag.load(); }));
}

// A restart request comes next: "Latency Notification" switched (the host answered the last
// request first), the caches cleared.
void changeTheLatency(Processor& p, double notification) {
    p.getLatencySamples();
    p.applyParameterChange(Mirelo::kParamLatencyNotification, notification);
    p.clearCaches();
}

// Runs a script of its own in restartComponent, on whichever thread asks.
struct ScriptedHandler : CountingHandler {
    tresult PLUGIN_API restartComponent(int32 flags) override {
        CountingHandler::restartComponent(flags);
        if (std::function<void()> script = std::exchange(next, nullptr)) script();
        return kResultOk;
    }
    std::function<void()> next;
};

// Instance 2's audio thread is inside a slow restart request while another thread of the host
// terminates its controller, which waits for that request. Meanwhile instance 1's host lets go
// of its controller during the restart its audio thread asked for, and the main thread goes on:
// a restart request on instance 1, a track added (a new controller), "Address", another
// controller released. None of it may wait for instance 2's request: a host call that needs the
// registry while a thread holds the registry's lock and waits for another host call hangs.
TEST(LinkChanges, TwoInstancesLettingGoOfControllersDuringRestartsDoNotHang) {
    Destructions destroyed;
    ScriptedHandler handler1;
    SlowHandler handler2;
    Pair one, two;
    one.destroyController();
    two.destroyController();
    one.attachController(new CountedController(destroyed));
    two.attachController(new CountedController(destroyed));
    one.linkAndActivate(&handler1);
    two.linkAndActivate(&handler2);
    MireloController* controller2 = two.controller;

    failIfItHangs(
        "letting go of controllers during two instances' restarts",
        [&] {
            destroyed.mainThread = std::this_thread::get_id();
            // 1. Instance 2: a slow restart on its audio thread; a worker thread terminates.
            std::thread audio2([&] { changeTheLatency(*two.processor, 1.0); });
            waitFor(handler2.entered);
            std::thread worker([&] { controller2->terminate(); });
            // The processor is unlinked under the lock; the wait for the request follows.
            EXPECT_TRUE(eventually([&] { return two.processor->controller.load() == nullptr; }));

            // 2. Instance 1: the host lets go of the controller inside its audio thread's
            // restart, whose hold is then the last reference.
            std::atomic<bool> inRestart{false}, letGo{false};
            handler1.next = [&] {
                inRestart = true;
                waitFor(letGo);
            };
            std::thread audio1([&] { changeTheLatency(*one.processor, 1.0); });
            waitFor(inRestart);
            one.destroyController(false);
            // A host adding a track inside the main thread's restart request needs the registry.
            handler1.next = [] { MireloController::createInstance(nullptr)->release(); };
            letGo = true;
            audio1.join();

            // 3. The main thread goes on while instance 2's request is still under way.
            changeTheLatency(*one.processor, 0.0);
            FUnknown* track = MireloController::createInstance(nullptr);
            auto* added = static_cast<MireloController*>(static_cast<IEditController*>(track));
            EXPECT_EQ(sendAddress(*one.processor, added->linkNumber()), kResultOk);
            EXPECT_EQ(one.processor->controller, static_cast<Mirelo::ControllerLink*>(added));
            added->release();
            EXPECT_EQ(one.processor->controller, nullptr);

            handler2.released = true;
            audio2.join();
            worker.join();
        },
        10);

    EXPECT_EQ(handler1.restarts, 1) << "a controller going was asked for a restart";
    EXPECT_EQ(handler2.restarts, 1);
    // Instance 1's controller went in the main thread's next call ("Address").
    EXPECT_EQ(destroyed.count, 1);
    destroyed.mainThread = std::this_thread::get_id();
    one.processor->setActive(false);
    two.processor->setActive(false);
    two.controller->release();
    two.controller = nullptr;
    EXPECT_EQ(destroyed.count, 2);
    EXPECT_EQ(destroyed.elsewhere, 0);
}

#ifdef MIRELO_LINK_TEST_SEAM
// Runs once at the relink's seam (see LinkRegistry::afterRelinkForTests).
std::function<void()> atRelink;

struct RelinkSeam {
    RelinkSeam() {
        Mirelo::LinkRegistry::afterRelinkForTests = [] {
            if (std::function<void()> f = std::exchange(atRelink, nullptr)) f();
        };
    }
    ~RelinkSeam() { Mirelo::LinkRegistry::afterRelinkForTests = nullptr; }
};

// "Address" moves the processor from controller A to controller B. The registry and the
// processor's own pointer change in one step: a controller let go of right after, A by its last
// hold or B released by its host, finds every processor pointing at it when it goes, and the
// processor never points at a controller that is gone.
TEST(LinkChanges, ARelinkChangesTheRegistryAndTheProcessorTogether) {
    struct Row {
        const char* name;
        bool oldGoes;
    };
    for (const Row row :
         {Row{"A's last hold dropped", true}, Row{"B released by its host", false}}) {
        SCOPED_TRACE(row.name);
        RelinkSeam seam;
        Destructions destroyed;
        Pair pair;
        pair.destroyController();
        pair.attachController(new CountedController(destroyed));
        pair.handOverState();
        Processor& processor = *pair.processor;
        MireloController* a = pair.controller;
        auto* b = new CountedController(destroyed);
        ASSERT_EQ(b->initialize(&pair.host), kResultOk);

        // Fails when the processor points at the controller that went (and clears the pointer,
        // which would be used after it was freed otherwise).
        const Mirelo::ControllerLink* gone =
            row.oldGoes ? static_cast<Mirelo::ControllerLink*>(a) : b;
        auto pointsAtGone = [&] {
            if (processor.controller.load() != gone) return false;
            ADD_FAILURE() << "the processor points at a controller that is gone";
            processor.controller = nullptr;
            return true;
        };
        if (row.oldGoes) {
            a->addRef(); // the audio thread's hold, dropped after the host let go
            pair.destroyController(false);
        }
        atRelink = [&] {
            if (row.oldGoes)
                a->release();
            else
                b->release();
            // The relink may hold it to the end of its own step; freed, nothing points at it.
            if (destroyed.count == 1 && pointsAtGone()) return;
            // Its next call (from the audio thread, say) finds what is there.
            processor.setProcessing(true);
        };
        sendAddress(processor, b->linkNumber());
        EXPECT_FALSE(atRelink) << "no relink happened";
        if (pointsAtGone()) continue;
        EXPECT_EQ(processor.controller,
                  row.oldGoes ? static_cast<Mirelo::ControllerLink*>(b) : nullptr);
        processor.setProcessing(true);
        EXPECT_EQ(destroyed.count, 1);
        if (row.oldGoes) {
            EXPECT_EQ(b->processorStatus, &processor.status);
            b->terminate();
            b->release();
        } else {
            pair.destroyController();
        }
        EXPECT_EQ(destroyed.count, 2);
    }
}
#endif

// A controller built in the storage another one had, as the allocator does at once.
struct PlacedController : MireloController {
    static void* operator new(std::size_t, void* where) { return where; }
    static void operator delete(void*) {}
};

// Instance 1's controller goes and instance 2's is made at its address. A late "Address" of the
// old one must not link instance 1's processor to it: its restart requests would reach the
// other instance's host handler.
TEST(LinkChanges, ALateAddressLinksNoControllerMadeWhereTheOldOneWas) {
    alignas(PlacedController) static unsigned char storage[sizeof(PlacedController)];
    CountingHandler handler1, handler2;
    Pair one, two;
    one.destroyController();
    two.destroyController();
    one.attachController(new (storage) PlacedController);
    one.linkAndActivate(&handler1);
    const int64 late = one.controller->linkNumber();
    one.destroyController();

    two.attachController(new (storage) PlacedController);
    ASSERT_EQ(static_cast<void*>(two.controller), static_cast<void*>(storage));
    two.linkAndActivate(&handler2);
    EXPECT_EQ(sendAddress(*one.processor, late), kResultOk);
    EXPECT_EQ(one.processor->controller, nullptr);

    changeTheLatency(*one.processor, 1.0);
    EXPECT_EQ(handler2.restarts, 0) << "another instance's handler was asked";
    one.processor->setActive(false);
    two.processor->setActive(false);
}

// Counts its references, and the releases made off the host's main thread.
struct TrackedHandler : CountingHandler {
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override {
        if (std::this_thread::get_id() != mainThread) ++releasedElsewhere;
        return --references;
    }
    std::atomic<int> references{0}, releasedElsewhere{0};
    std::thread::id mainThread = std::this_thread::get_id();
    std::function<void()> duringRestart;
    tresult PLUGIN_API restartComponent(int32 flags) override {
        CountingHandler::restartComponent(flags);
        if (std::function<void()> f = std::exchange(duringRestart, nullptr)) f();
        return kResultOk;
    }
};

// The host lets go of the controller while a block's restart request holds it, so that the
// block's hold is the last reference. The controller is not torn down on the audio thread:
// it is kept, never called again, and torn down in the processor's next main-thread call, where
// the host's handler is let go of too.
TEST(LinkChanges, AControllerLetGoOfDuringABlockIsTornDownInTheNextMainThreadCall) {
    struct Row {
        const char* name;
        bool insideTheRestart; // terminated and released by the host inside its restartComponent
    };
    for (const Row row : {Row{"released on the main thread", false},
                          Row{"terminated and released inside the block's restart", true}}) {
        SCOPED_TRACE(row.name);
        Destructions destroyed;
        TrackedHandler handler;
        Pair pair;
        pair.destroyController();
        pair.attachController(new CountedController(destroyed));
        pair.linkAndActivate(&handler);
        Processor& processor = *pair.processor;
        std::atomic<bool> inRestart{false}, letGo{false};
        if (row.insideTheRestart) {
            handler.duringRestart = [&] { pair.destroyController(); };
        } else {
            handler.duringRestart = [&] {
                inRestart = true;
                waitFor(letGo);
            };
        }
        std::thread audio([&] {
            processor.setProcessing(true);
            Changes changes;
            changes.add(Mirelo::kParamLatencyNotification, {1.0});
            Audio<float> in(2, 64), out(2, 64);
            runBlock(processor, in, out, 64, &changes);
            // Later blocks call nothing of it.
            runBlock(processor, in, out, 64);
        });
        if (!row.insideTheRestart) {
            waitFor(inRestart);
            pair.destroyController(false);
            letGo = true;
        }
        audio.join();
        EXPECT_EQ(handler.restarts, 1);
        EXPECT_EQ(destroyed.count, 0) << "torn down on the audio thread";
        if (!row.insideTheRestart) {
            EXPECT_EQ(handler.references, 1);
        }

        mainThreadCall(processor);
        EXPECT_EQ(destroyed.count, 1);
        EXPECT_EQ(destroyed.elsewhere, 0);
        EXPECT_EQ(handler.references, 0);
        if (!row.insideTheRestart) {
            EXPECT_EQ(handler.releasedElsewhere, 0);
        }
        EXPECT_EQ(processor.controller, nullptr);
        processor.setProcessing(false);
        processor.setActive(false);
    }
}

} // namespace
