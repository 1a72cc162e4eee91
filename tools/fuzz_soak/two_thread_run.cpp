// A host's two threads at once: the audio thread starts processing and plays noise with
// automation while the main thread loads presets (and now and then a damaged state), sends
// "Clear", reads the state and the latency, makes and releases editor views and hands the
// state to the controller, as a musician browsing presets during playback makes it do. Partway
// through, right after the audio thread asked for a restart, the host swaps or drops its
// component handler and closes the controller while the processor plays on.
#include "tools/fuzz_soak/automation.h"
#include "tools/fuzz_soak/battery.h"
#include "tools/fuzz_soak/block_runner.h"
#include "tools/fuzz_soak/controller_side.h"
#include "tools/fuzz_soak/signals.h"
#include "tools/fuzz_soak/state_bytes.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace FuzzSoak {

using namespace Steinberg;

namespace {

void sendClear(Vst::IComponent* component) {
    Vst::IConnectionPoint* point = nullptr;
    if (component->queryInterface(Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&point)) !=
            kResultOk ||
        point == nullptr)
        return;
    auto* message = new Vst::HostMessage();
    message->setMessageID("Clear");
    point->notify(message);
    message->release();
    point->release();
}

constexpr Vst::ParamID kBypassId = 1;
constexpr Vst::ParamID kLatencyNotificationId = 48;

// Waits (bounded) for the audio thread to ask for a restart: the host answers the last request
// and loads a preset with "Latency Notification" switched over from what the processor has
// now, so that a following block reports a new latency. Only relaxed reads while waiting, so
// that nothing orders the request before what the host does next.
void awaitRestart(Vst3Probe::PluginPair& pair, const ControllerSide& side, RandomSource& random,
                  const std::vector<StateBytes>& presets, const std::atomic<bool>& audioDone) {
    const long before = side.restartsSeen();
    for (int attempt = 0; attempt < 4; ++attempt) {
        pair.processor->getLatencySamples();
        tresult result = kResultOk;
        double notifyNow = 0;
        plainValueIn(readState(pair.component, result), kLatencyNotificationId, notifyNow);
        StateBytes state = presets[random.next() % presets.size()];
        putPlainValue(state, kLatencyNotificationId, notifyNow != 0 ? 0.0 : 1.0);
        putPlainValue(state, kBypassId, 0.0);
        loadProcessorState(pair.component, state);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < deadline) {
            if (side.restartsSeen() != before || audioDone.load(std::memory_order_relaxed)) return;
            std::this_thread::yield();
        }
    }
}

} // namespace

void twoThreadRun(RunContext& ctx) {
    RandomSource& random = ctx.random;
    auto& pair = ctx.pair;
    ++ctx.tally.runs;
    ++ctx.tally.threadRuns;

    tresult result = kResultOk;
    const StateBytes base = readState(pair.component, result);
    std::vector<StateBytes> presets;
    // Each preset as the processor keeps it, to compare with after playback.
    for (int i = 0; i < 8; ++i) {
        loadProcessorState(pair.component, randomValidState(ctx, base));
        presets.push_back(readState(pair.component, result));
    }

    StreamFormat format;
    format.rate = random.chance(0.5) ? 44100 : random.pick(kSupportedRates);
    format.sampleSize = random.chance(0.5) ? Vst::kSample32 : Vst::kSample64;
    format.maxBlock = static_cast<int>(random.pick({64, 256, 512, 1024}));
    BlockRunner runner(pair);
    if (!runner.start(format)) {
        ctx.fail("set-up refused at " + std::to_string(format.rate) + " Hz");
        return;
    }

    // Linked only now, so that the audio thread's own setProcessing(true) below is the call
    // that hands the processor's words to the controller.
    ControllerSide side(ctx);
    side.link(readState(pair.component, result));
    // In turn by seed, so that any few seeds in a row try every kind.
    const auto teardown = static_cast<Teardown>(ctx.seed % static_cast<uint64_t>(Teardown::Count));

    // The audio thread draws from its own source, so the main thread's draws stay its own.
    RandomSource audioRandom(random.next());
    const int blocks = static_cast<int>(random.between(1000, 2500));
    const auto teardownAt = static_cast<uint64_t>(random.between(blocks / 10, blocks / 2));
    std::atomic<bool> audioDone{false};
    std::atomic<uint64_t> audioBlocks{0};
    std::string audioFailure;
    std::thread audio([&] {
        // Hosts may switch processing on from the audio thread when playback starts.
        pair.processor->setProcessing(true);
        ParameterChanges changes;
        SignalState signal;
        signal.level = 0.5;
        for (int b = 0; b < blocks && audioFailure.empty(); ++b) {
            const int n = static_cast<int>(audioRandom.between(1, format.maxBlock));
            fillInput(runner, audioRandom, signal, n, false);
            changes.clear();
            if (audioRandom.chance(0.2)) {
                const auto& info = ctx.parameters[audioRandom.next() % ctx.parameters.size()];
                changes.add(info.id, static_cast<int32>(audioRandom.between(0, n - 1)),
                            randomNormalized(audioRandom, info));
            }
            runner.process(n, &changes);
            audioBlocks.fetch_add(1, std::memory_order_relaxed);
            const double peak = outputPeak(runner, n);
            if (!(peak <= kOutputBound))
                audioFailure = "output peak " + std::to_string(peak) + " in block " +
                               std::to_string(b) + " at " + std::to_string(format.rate) + " Hz";
        }
        audioDone.store(true);
    });

    // First, while the audio thread may be handing the words over: the controller's readers.
    side.toggleView();
    side.handOverState(presets[random.next() % presets.size()]);
    bool tornDown = false;
    uint64_t loads = 0;
    while (!audioDone.load()) {
        if (!tornDown && audioBlocks.load(std::memory_order_relaxed) >= teardownAt) {
            awaitRestart(pair, side, random, presets, audioDone);
            side.tearDown(teardown);
            tornDown = true;
            continue;
        }
        switch (random.between(0, 7)) {
        case 0:
        case 1: {
            const StateBytes& preset = presets[random.next() % presets.size()];
            loadProcessorState(pair.component,
                               random.chance(0.9) ? preset : damagedState(random, preset));
            ++loads;
            break;
        }
        case 2:
            sendClear(pair.component);
            break;
        case 3:
            readState(pair.component, result);
            break;
        case 4:
            pair.processor->getLatencySamples();
            break;
        case 5:
            side.toggleView();
            break;
        case 6:
            side.handOverState(presets[random.next() % presets.size()]);
            break;
        default:
            std::this_thread::yield();
            break;
        }
    }
    audio.join();
    side.finish();
    ctx.tally.blocks += audioBlocks.load();
    ctx.tally.states += loads;
    if (!audioFailure.empty()) ctx.fail(audioFailure + " while the main thread loaded states");
    runner.stop();

    // Once processing stops, the last state loaded is what the processor holds.
    const StateBytes& last = presets[random.next() % presets.size()];
    loadProcessorState(pair.component, last);
    if (readState(pair.component, result) != last)
        ctx.fail("the processor does not hold the last preset loaded after playback");
}

} // namespace FuzzSoak
