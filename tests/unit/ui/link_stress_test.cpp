// A randomized run of the whole link between processors and controllers: two instances, each
// with its own audio thread beside the host's main thread, go through the link's host calls in
// random order, each on a thread where the SDK allows it. Seeded, so that a failure reproduces
// (MIRELO_LINK_STRESS_SEED=N runs seed N alone, MIRELO_LINK_STRESS_STEPS sets the length). The
// sanitizer builds run it too: no race, no use after free; here: no hang, each object destroyed
// once, and never on an audio thread.
#include "tests/unit/plugin/processor_fixture.h"
#include "tests/unit/ui/processor_pair.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace LinkTesting;
using ProcessorTesting::Audio;
using ProcessorTesting::Changes;
using ProcessorTesting::runBlock;

struct CountedProcessor : Processor {
    explicit CountedProcessor(Destructions& d) : destructions(d) { ++destructions.made; }
    ~CountedProcessor() override { destructions.destroyedHere(); }
    Destructions& destructions;
};

// The host's component handler: counts requests from any thread. On the main thread it runs
// what the host does inside restartComponent this time, if anything; elsewhere it takes a
// moment, as a host passing the request on does, so that the main thread acts meanwhile.
struct StressHandler : RecordingHandler {
    tresult PLUGIN_API restartComponent(int32) override {
        ++restarts;
        if (std::this_thread::get_id() == mainThread) {
            if (std::function<void()> f = std::exchange(inside, nullptr)) f();
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return kResultOk;
    }
    std::atomic<int> restarts{0};
    std::thread::id mainThread;
    std::function<void()> inside; // main thread only
};

class Stress {
public:
    Stress(unsigned seed, int steps) : rng(seed), seed(seed), steps(steps) {}

    void run() {
        const std::thread::id mainThread = std::this_thread::get_id();
        processors.mainThread = controllers.mainThread = mainThread;
        for (Instance& i : instances)
            for (StressHandler& h : i.handlers) h.mainThread = mainThread;
        for (int step = 0; step < steps; ++step) hostStep(instances[pick(2)]);
        for (Instance& i : instances) destroyInstance(i);
        for (Instance& i : instances) releaseController(i, true);
    }

    Destructions processors, controllers;
    int restarts() const {
        int n = 0;
        for (const Instance& i : instances)
            for (const StressHandler& h : i.handlers) n += h.restarts;
        return n;
    }

private:
    struct Instance {
        HostApplication host;
        Processor* processor = nullptr;
        CountedController* controller = nullptr; // the host's own reference
        // Each side's connection peer, which holds a reference to the other side.
        IConnectionPoint* processorPeer = nullptr;
        IConnectionPoint* controllerPeer = nullptr;
        bool terminated = false;
        std::array<StressHandler, 2> handlers;
        std::vector<int64> numbers; // of every controller this instance had, for late messages
        std::thread audio;
        std::atomic<bool> stopAudio{false};
        int generation = 0;
    };

    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    void hostStep(Instance& i) {
        if (!i.processor) return makeInstance(i);
        // The host answers restart requests by asking for the latency, and lets the audio
        // threads play a little between its calls.
        if (chance(50)) i.processor->getLatencySamples();
        std::this_thread::sleep_for(std::chrono::microseconds(pick(100)));
        switch (pick(16)) {
        case 0:
            if (chance(30)) destroyInstance(i);
            break;
        case 1:
            if (!i.controller) makeController(i);
            break;
        case 2:
            toggleConnection(i, chance(50));
            break;
        case 3:
            if (i.controller && !i.terminated) i.controller->setComponentState(stateStream());
            break;
        case 4:
            sendAddress(*i.processor, someNumber(i));
            break;
        case 5:
            if (i.controller && !i.terminated) {
                i.controller->terminate();
                i.terminated = true;
            } else if (i.controller && i.terminated && chance(50)) {
                i.controller->initialize(&i.host);
                i.terminated = false;
            }
            break;
        case 6:
            releaseController(i, chance(50));
            break;
        case 7:
            if (i.controller && !i.terminated) i.controller->setComponentHandler(handlerChoice(i));
            break;
        case 8:
            scheduleInsideRestart(i);
            break;
        case 9:
            sendSetting(*i.processor, Mirelo::kParamLatencyNotification, pick(2));
            break;
        case 10: {
            HostMessage clear;
            clear.setMessageID("Clear");
            i.processor->notify(&clear);
            break;
        }
        case 11: {
            std::vector<double> values = defaultStateValues();
            values[Mirelo::kParamLatencyNotification - 1] = pick(2);
            StateStream state(stateBytes(values));
            i.processor->setState(&state.stream);
            break;
        }
        case 12:
            i.processor->getLatencySamples();
            break;
        case 13:
            if (chance(20)) reconfigure(i);
            break;
        default:
            break; // the audio threads play on
        }
    }

    IBStream* stateStream() {
        stateBytesKept = std::make_unique<StateStream>(stateBytes(defaultStateValues()));
        return &stateBytesKept->stream;
    }

    IComponentHandler* handlerChoice(Instance& i) {
        const int k = pick(5);
        return k < 4 ? &i.handlers[static_cast<size_t>(k & 1)] : nullptr;
    }

    // The number of this instance's controller, one of an earlier one (a late message), or
    // none that ever was.
    int64 someNumber(Instance& i) {
        if (i.controller && chance(60)) return i.controller->linkNumber();
        if (!i.numbers.empty() && chance(80))
            return i.numbers[static_cast<size_t>(pick(static_cast<int>(i.numbers.size())))];
        return -1 - pick(5);
    }

    void makeInstance(Instance& i) {
        i.processor = new CountedProcessor(processors);
        i.processor->initialize(&i.host);
        ProcessSetup setup{kRealtime, kSample32, 128, chance(50) ? 44100.0 : 48000.0};
        i.processor->setupProcessing(setup);
        i.processor->setActive(true);
        startAudio(i);
        if (!i.controller) makeController(i);
    }

    void destroyInstance(Instance& i) {
        if (!i.processor) return;
        stopAudio(i);
        i.processor->setActive(false);
        if (i.processorPeer) i.processor->disconnect(i.processorPeer);
        if (i.controller && i.controllerPeer) i.controller->disconnect(i.controllerPeer);
        i.processorPeer = i.controllerPeer = nullptr;
        i.processor->terminate();
        i.processor->release();
        i.processor = nullptr;
        if (chance(50)) releaseController(i, chance(50));
    }

    void makeController(Instance& i) {
        i.controller = new CountedController(controllers);
        i.controller->initialize(&i.host);
        i.terminated = false;
        i.numbers.push_back(i.controller->linkNumber());
        if (chance(80)) i.controller->setComponentHandler(handlerChoice(i));
        if (i.processor) {
            const int sides = chance(70) ? 3 : pick(3); // mostly both, else none or one side
            if (sides & 1) toggleConnection(i, true);
            if (sides & 2) toggleConnection(i, false);
            if (chance(70)) i.controller->setComponentState(stateStream());
        }
    }

    // Connects or disconnects one side: the processor to the controller, or the reverse.
    void toggleConnection(Instance& i, bool processorSide) {
        if (!i.processor) return;
        if (processorSide) {
            if (i.processorPeer) {
                i.processor->disconnect(i.processorPeer);
                i.processorPeer = nullptr;
            } else if (i.controller) {
                i.processor->connect(i.controller);
                i.processorPeer = i.controller;
            }
        } else if (i.controller) {
            if (i.controllerPeer) {
                i.controller->disconnect(i.controllerPeer);
                i.controllerPeer = nullptr;
            } else {
                i.controller->connect(i.processor);
                i.controllerPeer = i.processor;
            }
        }
    }

    // The host lets go of its controller: disconnected or not, terminated first or not. The
    // processor's connection may keep it alive a while longer.
    void releaseController(Instance& i, bool terminateFirst) {
        if (!i.controller) return;
        if (i.controllerPeer && chance(70)) {
            i.controller->disconnect(i.controllerPeer);
            i.controllerPeer = nullptr;
        }
        if (terminateFirst && !i.terminated) i.controller->terminate();
        i.controller->release();
        i.controller = nullptr;
        // Whatever the controller still has of the processor goes with it.
        i.controllerPeer = nullptr;
    }

    // What the host does the next time it is asked for a restart on its main thread.
    void scheduleInsideRestart(Instance& i) {
        StressHandler& handler = i.handlers[static_cast<size_t>(pick(2))];
        switch (pick(3)) {
        case 0:
            handler.inside = [this, &i] {
                if (i.controller && !i.terminated)
                    i.controller->setComponentHandler(handlerChoice(i));
            };
            break;
        case 1: // the editing side removed
            handler.inside = [this, &i] {
                if (i.processorPeer) i.processor->disconnect(i.processorPeer);
                i.processorPeer = nullptr;
                releaseController(i, true);
            };
            break;
        default:
            handler.inside = [this, &i] { releaseController(i, false); };
            break;
        }
    }

    // Processing off, set up again (another rate or layout), and on.
    void reconfigure(Instance& i) {
        stopAudio(i);
        i.processor->setActive(false);
        SpeakerArrangement in = chance(50) ? SpeakerArr::kMono : SpeakerArr::kStereo;
        SpeakerArrangement out = SpeakerArr::kStereo;
        i.processor->setBusArrangements(&in, 1, &out, 1);
        ProcessSetup setup{kRealtime, kSample32, 128, chance(50) ? 44100.0 : 96000.0};
        i.processor->setupProcessing(setup);
        i.processor->setActive(true);
        startAudio(i);
    }

    // Blocks that switch "Latency Notification" (so ask for restarts) and processing switched
    // off and on, as the host's audio thread may.
    void startAudio(Instance& i) {
        i.stopAudio = false;
        Processor* processor = i.processor;
        const unsigned audioSeed = seed * 7919u + static_cast<unsigned>(i.generation++);
        i.audio = std::thread([&i, processor, audioSeed] {
            std::mt19937 audioRng(audioSeed);
            Audio<float> in(2, 128), out(2, 128);
            processor->setProcessing(true);
            while (!i.stopAudio) {
                const unsigned r = audioRng() % 16;
                if (r == 0) {
                    processor->setProcessing(false);
                    processor->setProcessing(true);
                } else if (r < 8) {
                    Changes changes;
                    changes.add(Mirelo::kParamLatencyNotification, {double(r & 1)});
                    runBlock(*processor, in, out, 128, &changes);
                } else {
                    runBlock(*processor, in, out, 128);
                }
            }
            processor->setProcessing(false);
        });
    }

    void stopAudio(Instance& i) {
        i.stopAudio = true;
        if (i.audio.joinable()) i.audio.join();
    }

    std::mt19937 rng;
    unsigned seed;
    int steps;
    std::array<Instance, 2> instances;
    std::unique_ptr<StateStream> stateBytesKept;
};

int fromEnvironment(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : otherwise;
}

TEST(LinkStress, TwoInstancesThroughTheLinksHostCallsInRandomOrder) {
    const int steps = fromEnvironment("MIRELO_LINK_STRESS_STEPS", 3000);
    const int only = fromEnvironment("MIRELO_LINK_STRESS_SEED", 0);
    const int first = only ? only : 1, last = only ? only : 4;
    for (int seed = first; seed <= last; ++seed) {
        SCOPED_TRACE("MIRELO_LINK_STRESS_SEED=" + std::to_string(seed));
        Stress stress(static_cast<unsigned>(seed), steps);
        failIfItHangs(
            "link stress seed " + std::to_string(seed), [&] { stress.run(); }, 120);
        EXPECT_GT(stress.restarts(), 0) << "no restart was asked for";
        for (const Destructions* d : {&stress.processors, &stress.controllers}) {
            EXPECT_EQ(d->count, d->made);
            EXPECT_EQ(d->elsewhere, 0);
        }
    }
}

} // namespace
