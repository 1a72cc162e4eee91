// A host's two threads at once: the audio thread processes noise with automation while the
// main thread loads presets (and now and then a damaged state), sends "Clear" and reads the
// state and the latency, as a musician browsing presets during playback makes it do.
#include "tools/fuzz_soak/automation.h"
#include "tools/fuzz_soak/battery.h"
#include "tools/fuzz_soak/block_runner.h"
#include "tools/fuzz_soak/signals.h"
#include "tools/fuzz_soak/state_bytes.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <atomic>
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

    // The audio thread draws from its own source, so the main thread's draws stay its own.
    RandomSource audioRandom(random.next());
    const int blocks = static_cast<int>(random.between(1000, 2500));
    std::atomic<bool> audioDone{false};
    std::atomic<uint64_t> audioBlocks{0};
    std::string audioFailure;
    std::thread audio([&] {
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

    uint64_t loads = 0;
    while (!audioDone.load()) {
        switch (random.between(0, 5)) {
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
        default:
            std::this_thread::yield();
            break;
        }
    }
    audio.join();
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
