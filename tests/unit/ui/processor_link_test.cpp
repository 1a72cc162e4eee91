// The controller and the real processor linked through "Address", and unlinked again when
// either side is destroyed.
#include "plugin/processor.h"
#include "tests/unit/plugin/processor_fixture.h"
#include "tests/unit/ui/host_fakes.h"
#include "tests/unit/ui/processor_pair.h"
#include "ui/editor/gui_editor.h"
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
#include <utility>
#include <vector>

namespace {

using namespace TestHost;
using namespace LinkTesting;
using ProcessorTesting::Audio;
using ProcessorTesting::Changes;
using ProcessorTesting::runBlock;

TEST(ProcessorLink, StateHandOverLinksAndProcessingLendsTheWords) {
    Pair pair;
    pair.handOverState();
    EXPECT_EQ(pair.processor->controller, static_cast<Mirelo::ControllerLink*>(pair.controller));
    EXPECT_EQ(pair.controller->processorLayout, nullptr);
    ASSERT_EQ(pair.processor->setProcessing(true), kResultOk);
    EXPECT_EQ(pair.controller->processorLayout, &pair.processor->busLayout);
    EXPECT_EQ(pair.controller->processorStatus, &pair.processor->status);
    EXPECT_EQ(pair.controller->processorFlags & 1u, 1u);
    EXPECT_EQ(*pair.controller->processorStatus & Mirelo::kStatusSampleRateOk,
              Mirelo::kStatusSampleRateOk);
    // Reset reaches the processor as "Clear".
    EXPECT_EQ(pair.controller->setParamNormalized(Mirelo::kParamIdReset, 1.0), kResultOk);

    pair.destroyProcessor();
    EXPECT_EQ(pair.controller->processorLayout, nullptr);
    EXPECT_EQ(pair.controller->processorStatus, nullptr);
}

TEST(ProcessorLink, ProcessorStopsUsingAControllerThatWent) {
    Pair pair;
    pair.handOverState();
    pair.processor->setProcessing(true);
    ASSERT_NE(pair.processor->controller, nullptr);
    pair.destroyController();
    EXPECT_EQ(pair.processor->controller, nullptr);
    // Set-up calls that would reach the controller now find none.
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    EXPECT_EQ(pair.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    EXPECT_EQ(pair.processor->setProcessing(true), kResultOk);
}

TEST(ProcessorLink, TerminatedControllerIsNoLongerCalled) {
    Pair pair;
    pair.handOverState();
    ASSERT_NE(pair.processor->controller, nullptr);
    // Terminate releases the component handler a restart request would use.
    ASSERT_EQ(pair.controller->terminate(), kResultOk);
    EXPECT_EQ(pair.processor->controller, nullptr);
    EXPECT_EQ(pair.controller->processorLayout, nullptr);
}

// A registered controller link whose restart request blocks until released, standing in for a
// host that takes its time while the controller is being let go of on the main thread.
struct SlowLink : Mirelo::ControllerLink {
    SlowLink() : number(Mirelo::LinkRegistry::addController(this)) {}
    ~SlowLink() { Mirelo::LinkRegistry::removeController(this); }
    void attachProcessorWords(Mirelo::ProcessorLink*, const Mirelo::ProcessorWord*,
                              const Mirelo::ProcessorWord*) override {}
    void setProcessorFlags(uint64) override {}
    bool hasOpenEditor() const override { return false; }
    void busLayoutChanged() override {}
    void statusChanged() override {}
    // Bounded, so that a test gone wrong fails instead of spinning for ever.
    bool requestRestart(int32) override {
        entered = true;
        Mirelo::test::eventually([&] { return released.load(); }, std::chrono::seconds(30));
        return true;
    }
    bool dropProcessorWords(Mirelo::ProcessorLink*) override { return false; }
    void processorWordsDropped() override {}
    // Lives on the stack: not counted.
    Mirelo::Hold tryHold() override { return Mirelo::Hold::NotCounted; }
    bool dropHoldKeepingLast() override { return false; }
    void destroyKept() override {}
    const int64 number;
    std::atomic<bool> entered{false}, released{false};
};

// On an audio thread the processor finds the reported latency out of date and asks for a
// restart, which `slow` holds up; meanwhile a main thread runs letGo, which must wait for the
// request to end.
template <typename Slow>
void expectToWaitForARestartUnderWay(Processor& processor, Slow& slow,
                                     const std::function<void()>& letGo, const char* what) {
    std::thread audio([&] { processor.clearCaches(); });
    if (!Mirelo::test::eventually([&] { return slow.entered.load(); }, std::chrono::seconds(5))) {
        slow.released = true;
        audio.join();
        FAIL() << "no restart was requested";
    }
    std::atomic<bool> done{false};
    std::thread main([&] {
        letGo();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done) << what << " during a restart request";
    slow.released = true;
    audio.join();
    main.join();
    EXPECT_TRUE(done);
}

// Ways the processor lets go of a controller on the main thread; `other` is a further live
// controller.
struct ControllerDrop {
    const char* name;
    std::function<void(Processor&, SlowLink&, ProcessorTesting::FakeController& other)> drop;
    bool linksOther;
};

const ControllerDrop kControllerDrops[] = {
    {"controller terminated",
     [](Processor&, SlowLink& link, ProcessorTesting::FakeController&) {
         Mirelo::LinkRegistry::unlinkController(&link);
     },
     false},
    // The old controller is no longer linked: its destruction would not wait.
    {"another controller linked",
     [](Processor& p, SlowLink&, ProcessorTesting::FakeController& other) {
         sendAddress(p, other.number());
     },
     true},
};

TEST(ProcessorLink, DroppingAControllerWaitsForARestartRequestUnderWay) {
    for (const ControllerDrop& row : kControllerDrops) {
        SCOPED_TRACE(row.name);
        ProcessorTesting::FakeController other;
        Pair pair;
        pair.activate();
        Processor& processor = *pair.processor;
        processor.applyParameterChange(Mirelo::kParamLatencyNotification, 1.0);
        SlowLink link;
        ASSERT_EQ(sendAddress(processor, link.number), kResultOk);
        ASSERT_EQ(processor.controller, static_cast<Mirelo::ControllerLink*>(&link));
        expectToWaitForARestartUnderWay(
            processor, link, [&] { row.drop(processor, link, other); },
            "the controller was let go of");
        EXPECT_EQ(processor.controller,
                  row.linksOther ? static_cast<Mirelo::ControllerLink*>(&other) : nullptr);
        processor.setActive(false);
    }
}

// Hosts may switch processing on from the audio thread. The words then reach the controller
// from there, but the editor, which the main thread may be reading or destroying, takes them
// only on the main thread: when it opens, refreshes its overlay or hears from the processor.
TEST(ProcessorLink, ProcessingSwitchedOnElsewhereLeavesTheEditorToTheMainThread) {
    Pair pair;
    pair.handOverState();
    IPlugView* view = pair.controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    GUIEditor* editor = pair.controller->editor;
    ASSERT_EQ(editor->processorStatus, nullptr);

    std::thread audio([&] { pair.processor->setProcessing(true); });
    // The main thread reads the editor's words meanwhile, as an open editor may at any time
    // (under ThreadSanitizer a write from the other thread is reported).
    volatile bool linkedMeanwhile = editor->processorStatus != nullptr;
    (void)linkedMeanwhile;
    audio.join();
    EXPECT_EQ(pair.controller->processorStatus, &pair.processor->status);
    EXPECT_EQ(pair.controller->processorFlags & 1u, 1u);
    EXPECT_EQ(editor->processorStatus, nullptr) << "the editor was written from another thread";
    EXPECT_EQ(editor->processorLayout, nullptr) << "the editor was written from another thread";

    editor->refreshStatusOverlay();
    EXPECT_EQ(editor->processorStatus, &pair.processor->status);
    EXPECT_EQ(editor->processorLayout, &pair.processor->busLayout);
    pair.destroyProcessor();
    EXPECT_EQ(editor->processorStatus, nullptr);
    EXPECT_EQ(editor->processorLayout, nullptr);
    view->release();
}

struct HandlerChange {
    const char* name;
    std::function<void(Controller&, IComponentHandler* other)> change;
    bool otherHearsLaterRequests;
};

const HandlerChange kHandlerChanges[] = {
    {"dropped", [](Controller& c, IComponentHandler*) { c.setComponentHandler(nullptr); }, false},
    {"replaced", [](Controller& c, IComponentHandler* other) { c.setComponentHandler(other); },
     true},
    {"terminated", [](Controller& c, IComponentHandler*) { c.terminate(); }, false},
};

// The host may let go of a handler as soon as the controller has: the controller must not let
// go of it while a restart request from the audio thread is still calling it.
TEST(ProcessorLink, ChangingTheComponentHandlerWaitsForARestartRequestUnderWay) {
    for (const HandlerChange& row : kHandlerChanges) {
        SCOPED_TRACE(row.name);
        // The handlers outlive the pair: the controller lets go of them when it goes.
        SlowHandler slow;
        RecordingHandler other;
        Pair pair;
        pair.linkAndActivate(&slow);
        Processor& processor = *pair.processor;
        processor.applyParameterChange(Mirelo::kParamLatencyNotification, 1.0);
        expectToWaitForARestartUnderWay(
            processor, slow, [&] { row.change(*pair.controller, &other); },
            "the handler was let go of");

        // Later requests reach the new handler, or none.
        pair.controller->requestRestart(kLatencyChanged);
        EXPECT_EQ(slow.restarts, 1);
        EXPECT_EQ(other.restarts.size(), row.otherHearsLaterRequests ? 1u : 0u);
        processor.setActive(false);
    }
}

// Answers the first restart request by changing the handler, as some hosts do on the thread
// that asked.
struct ReenteringHandler : RecordingHandler {
    tresult PLUGIN_API restartComponent(int32 flags) override {
        RecordingHandler::restartComponent(flags);
        if (change) std::exchange(change, nullptr)();
        return kResultOk;
    }
    std::function<void()> change;
};

// Latency restarts asked for on the host's main thread, from the host's own calls. `prepare`
// brings the pair to where `ask` leads to the restart; by default linked, with `handler` set,
// set up and active.
struct MainThreadRestart {
    const char* name;
    std::function<void(Processor&)> ask;
    std::function<void(Pair&, IComponentHandler* handler)> prepare =
        [](Pair& pair, IComponentHandler* handler) { pair.linkAndActivate(handler); };
};

std::vector<double> stateWithLatencyNotification() {
    std::vector<double> values = defaultStateValues();
    values[Mirelo::kParamLatencyNotification - 1] = 1.0;
    return values;
}

const MainThreadRestart kMainThreadRestarts[] = {
    {"state load",
     [](Processor& p) {
         StateStream state(stateBytes(stateWithLatencyNotification()));
         p.setState(&state.stream);
     }},
    {"Clear",
     [](Processor& p) {
         p.applyParameterChange(Mirelo::kParamLatencyNotification, 1.0);
         HostMessage clear;
         clear.setMessageID("Clear");
         p.notify(&clear);
     }},
    {"setting", [](Processor& p) { sendSetting(p, Mirelo::kParamLatencyNotification, 1.0); }},
    {"setupProcessing",
     [](Processor& p) {
         p.applyParameterChange(Mirelo::kParamLatencyNotification, 1.0);
         ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
         p.setupProcessing(setup);
     }},
    // A session restored before the handler was set: no one could hear of the latency then, so
    // switching processing on asks.
    {"setProcessing(true) after a load without a handler",
     [](Processor& p) { p.setProcessing(true); },
     [](Pair& pair, IComponentHandler* handler) {
         pair.linkAndActivate(nullptr);
         StateStream state(stateBytes(stateWithLatencyNotification()));
         pair.processor->setState(&state.stream);
         pair.controller->setComponentHandler(handler);
     }},
    // Stopping on the main thread applies what the blocks had not yet taken.
    {"setProcessing(false) after a setting handed over",
     [](Processor& p) { p.setProcessing(false); },
     [](Pair& pair, IComponentHandler* handler) {
         pair.linkAndActivate(handler);
         std::thread audio([&] {
             pair.processor->setProcessing(true);
             Audio<float> in(2, 64), out(2, 64);
             runBlock(*pair.processor, in, out, 64);
         });
         audio.join();
         sendSetting(*pair.processor, Mirelo::kParamLatencyNotification, 1.0);
     }},
    // An offline render runs its blocks on the main thread.
    {"offline block",
     [](Processor& p) {
         Changes changes;
         changes.add(Mirelo::kParamLatencyNotification, {1.0});
         Audio<float> in(2, 64), out(2, 64);
         runBlock(p, in, out, 64, &changes);
     },
     [](Pair& pair, IComponentHandler* handler) {
         pair.linkAndActivate(handler, kOffline);
         pair.processor->setProcessing(true);
     }},
};

// A host may change its handler or terminate the controller from inside restartComponent on the
// thread that asked: the controller and the processor must not wait for that very request.
TEST(ProcessorLink, AHandlerChangedInsideItsOwnRestartOnTheSameThreadDoesNotHang) {
    for (const MainThreadRestart& restart : kMainThreadRestarts) {
        for (const HandlerChange& row : kHandlerChanges) {
            const std::string name = std::string(restart.name) + ", " + row.name;
            SCOPED_TRACE(name);
            ReenteringHandler reentering;
            RecordingHandler other;
            Pair pair;
            restart.prepare(pair, &reentering);
            ASSERT_TRUE(reentering.restarts.empty());
            Processor& processor = *pair.processor;
            reentering.change = [&] { row.change(*pair.controller, &other); };

            failIfItHangs(name, [&] { restart.ask(processor); });
            EXPECT_EQ(reentering.restarts, std::vector<int32>{kLatencyChanged});
            EXPECT_FALSE(reentering.change) << "the handler was never asked for a restart";
            processor.setActive(false);
        }
    }
}

// A host removing the plug-in's editing side from inside restartComponent, on the thread that
// asked, disconnects the pair, terminates the controller and lets go of it. Nothing of the
// controller may be used after that (the memory checker would report it), and the processor
// goes on alone.
TEST(ProcessorLink, AControllerReleasedInsideARestartItsProcessorAskedForIsNotUsedAfterwards) {
    for (const MainThreadRestart& restart : kMainThreadRestarts) {
        SCOPED_TRACE(restart.name);
        ReenteringHandler reentering;
        Pair pair;
        restart.prepare(pair, &reentering);
        ASSERT_TRUE(reentering.restarts.empty());
        Processor& processor = *pair.processor;
        reentering.change = [&] { pair.destroyController(); };

        restart.ask(processor);
        EXPECT_EQ(reentering.restarts, std::vector<int32>{kLatencyChanged});
        EXPECT_EQ(pair.controller, nullptr) << "the host never let go of the controller";
        EXPECT_EQ(processor.controller, nullptr);

        // Alone: a latency change asks no one, and the state and the latency are still answered.
        EXPECT_EQ(processor.paramValue(Mirelo::kParamLatencyNotification), 1.0);
        EXPECT_EQ(sendSetting(processor, Mirelo::kParamLatencyNotification, 0.0), kResultOk);
        EXPECT_EQ(processor.getLatencySamples(), 0u);
        MemoryStream saved;
        EXPECT_EQ(processor.getState(&saved), kResultOk);
        EXPECT_EQ(reentering.restarts.size(), 1u);
        EXPECT_EQ(processor.setActive(false), kResultOk);
    }
}

// A latency change that found no handler (none set yet, or one being changed) is reported to
// the handler the host sets afterwards.
TEST(ProcessorLink, ARestartWithoutAHandlerIsAskedForAgainOnceThereIsOne) {
    RecordingHandler handler; // outlives the pair, which lets go of it
    Pair pair;
    pair.handOverState();
    pair.activate();
    Processor& processor = *pair.processor;
    processor.applyParameterChange(Mirelo::kParamLatencyNotification, 1.0);
    processor.clearCaches(); // the latency changed; no handler to hear of it
    ASSERT_EQ(pair.controller->setComponentHandler(&handler), kResultTrue);
    processor.clearCaches();
    ASSERT_EQ(handler.restarts.size(), 1u);
    EXPECT_EQ(handler.restarts[0], kLatencyChanged);
    processor.setActive(false);
}

// A host letting go of the controller on its main thread, without terminating it, while the
// audio thread's blocks keep asking for restarts through it: the count reaches zero while holds
// are being taken. Each controller is destroyed once, on the main thread (when a block's hold
// was the last reference, in the processor's next main-thread call), and nothing waits for ever.
TEST(ProcessorLink, AControllerReleasedWhileBlocksAskForRestartsIsDestroyedOnceOnTheMainThread) {
    constexpr int kRounds = 40;
    CountingHandler handler;
    Destructions destroyed;
    Pair pair;
    pair.destroyController();
    pair.activate();
    Processor& processor = *pair.processor;

    failIfItHangs("releasing during restarts", [&] {
        destroyed.mainThread = std::this_thread::get_id();
        std::atomic<bool> stop{false};
        std::thread audio([&] {
            processor.setProcessing(true);
            Audio<float> in(2, 64), out(2, 64);
            for (int block = 0; !stop; ++block) {
                // "Latency Notification" switched each block: every block asks for a restart.
                Changes changes;
                changes.add(Mirelo::kParamLatencyNotification, {double(block & 1)});
                runBlock(processor, in, out, 64, &changes);
                processor.getLatencySamples(); // the host's answer
            }
        });
        for (int round = 0; round < kRounds; ++round) {
            pair.attachController(new CountedController(destroyed));
            pair.handOverState(); // links the pair
            pair.controller->setComponentHandler(&handler);
            // Let a few blocks ask through this controller, then let go at once.
            const int before = handler.restarts;
            while (handler.restarts < before + 1 + round % 4) std::this_thread::yield();
            pair.destroyController(false);
            // Destroyed here, or kept by a block's hold until a main-thread call; either way
            // it unlinks itself.
            while (destroyed.count < round + 1 || processor.controller.load()) {
                mainThreadCall(processor);
                std::this_thread::yield();
            }
        }
        stop = true;
        audio.join();
    });
    EXPECT_EQ(destroyed.count, kRounds);
    EXPECT_EQ(destroyed.elsewhere, 0);
    processor.setProcessing(false);
    processor.setActive(false);
}

TEST(ProcessorLink, ForgedOrStaleAddressesAreIgnored) {
    Pair pair;
    // Nothing but the controller's own number links, not even its address.
    for (int64 forged : {int64(0), int64(-1), pair.controller->linkNumber() + 1000,
                         static_cast<int64>(reinterpret_cast<std::uintptr_t>(pair.processor)),
                         static_cast<int64>(reinterpret_cast<std::uintptr_t>(
                             static_cast<Mirelo::ControllerLink*>(pair.controller)))}) {
        EXPECT_EQ(sendAddress(*pair.processor, forged), kResultOk);
        EXPECT_EQ(pair.processor->controller, nullptr) << forged;
    }
    // No attribute at all: the link stays as it was.
    pair.handOverState();
    HostMessage empty;
    empty.setMessageID("Address");
    EXPECT_EQ(pair.processor->notify(&empty), kResultOk);
    EXPECT_EQ(pair.processor->controller, static_cast<Mirelo::ControllerLink*>(pair.controller));
}

TEST(ProcessorLink, ControllerReadsTheProcessorState) {
    Pair pair;
    // A fresh processor's state gives the controller the records' defaults.
    pair.handOverState();
    auto plain = [&](ParamID id) {
        return pair.controller->normalizedParamToPlain(id, pair.controller->getParamNormalized(id));
    };
    EXPECT_DOUBLE_EQ(plain(8), 50.0);
    EXPECT_DOUBLE_EQ(plain(12), 25.0);
    EXPECT_DOUBLE_EQ(plain(13), 13.0);
    EXPECT_DOUBLE_EQ(plain(19), 100.0);
    EXPECT_DOUBLE_EQ(plain(44), 1.0);
    EXPECT_DOUBLE_EQ(plain(23), 9.0);
}

} // namespace
