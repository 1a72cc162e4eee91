// Calls in any order a careless host might make them: a second initialize, blocks before
// set-up or activation, set-up, precision and bus changes while active, buses switched off,
// parameter flushes without buffers. Nothing may crash, and what comes out is finite.
#include "tools/fuzz_soak/automation.h"
#include "tools/fuzz_soak/battery.h"
#include "tools/fuzz_soak/block_runner.h"
#include "tools/fuzz_soak/signals.h"
#include "tools/fuzz_soak/state_bytes.h"

#include <string>

namespace FuzzSoak {

using namespace Steinberg;

namespace {

// Each value is one kind of host call; the run draws them at random and in any order.
enum class Move {
    Initialize,
    SetActive,
    SetProcessing,
    Setup,
    Arrangement,
    ActivateBus,
    Block,
    Flush,
    State,
    Query,
    Count
};

} // namespace

void lifecycleRun(RunContext& ctx, FUnknown* host) {
    RandomSource& random = ctx.random;
    auto& pair = ctx.pair;
    ++ctx.tally.runs;
    // One block limit for the whole run: a host never sends more than it set up.
    StreamFormat format;
    // Set once, from 1 to 1024, so every set-up and block in the run shares this limit.
    format.maxBlock = static_cast<int>(random.between(1, 1024));
    BlockRunner runner(pair);
    runner.prepare(format);
    ParameterChanges changes;
    SignalState signal;
    const int moves = static_cast<int>(random.between(10, 60));
    std::string trail;
    for (int m = 0; m < moves; ++m) {
        const auto move = static_cast<Move>(random.between(0, static_cast<int>(Move::Count) - 1));
        trail += std::to_string(static_cast<int>(move)) + " ";
        switch (move) {
        case Move::Initialize:
            // This can run again on a component that is already initialized, which is the second
            // initialize the run is meant to test.
            pair.component->initialize(host);
            break;
        case Move::SetActive:
            // Activates 60% of the time and deactivates otherwise, whatever state the component is
            // in.
            pair.component->setActive(random.chance(0.6));
            break;
        case Move::SetProcessing:
            pair.processor->setProcessing(random.chance(0.6));
            break;
        case Move::Setup: {
            format.rate =
                random.chance(0.8) ? random.pick(kSupportedRates) : random.pick(kUnsupportedRates);
            format.sampleSize = random.chance(0.5) ? Vst::kSample32 : Vst::kSample64;
            Vst::ProcessSetup setup{Vst::kRealtime, format.sampleSize, format.maxBlock,
                                    format.rate};
            pair.processor->setupProcessing(setup);
            break;
        }
        case Move::Arrangement: {
            format.inChannels = static_cast<int>(random.between(1, 2));
            format.outChannels = static_cast<int>(random.between(1, 2));
            Vst::SpeakerArrangement in =
                random.chance(0.1) ? Vst::SpeakerArr::k51 : arrangementFor(format.inChannels);
            Vst::SpeakerArrangement out = arrangementFor(format.outChannels);
            // One time in ten it passes zero inputs while the output still gets one arrangement.
            pair.processor->setBusArrangements(&in, random.chance(0.9) ? 1 : 0, &out, 1);
            break;
        }
        case Move::ActivateBus:
            pair.component->activateBus(Vst::kAudio,
                                        random.chance(0.5) ? Vst::kInput : Vst::kOutput,
                                        random.chance(0.9) ? 0 : 3, random.chance(0.7));
            break;
        case Move::Block: {
            // The buffers a host gives follow the arrangement it last asked for.
            runner.prepare(format);
            // Can be 0, so empty blocks go in too, possibly before any set-up or activation.
            const int n = static_cast<int>(random.between(0, format.maxBlock));
            fillInput(runner, random, signal, n, false);
            randomAutomation(ctx, changes, n, true);
            runner.process(n, &changes);
            ++ctx.tally.blocks;
            const double peak = outputPeak(runner, n);
            // Written as a negation so that NaN also fails; outputPeak reports a non-finite sample
            // as infinity.
            if (!(peak <= kOutputBound)) {
                ctx.fail("output peak " + std::to_string(peak) + " after moves " + trail);
                // Ends the run right away, skipping the closing deactivation below.
                return;
            }
            break;
        }
        case Move::Flush: {
            // Parameters only: no samples and no buffers.
            randomAutomation(ctx, changes, 0, true);
            // Zero-initialised: numSamples is 0 and both bus pointers are null, so only the
            // parameter changes reach the processor.
            Vst::ProcessData data{};
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = format.sampleSize;
            data.inputParameterChanges = &changes;
            pair.processor->process(data);
            ++ctx.tally.blocks;
            break;
        }
        case Move::State: {
            tresult result = kResultOk;
            // The result of reading is ignored; a state that failed to read or came back empty
            // still gets loaded.
            const StateBytes state = readState(pair.component, result);
            loadProcessorState(pair.component,
                               random.chance(0.5) ? state : damagedState(random, state));
            ++ctx.tally.states;
            break;
        }
        case Move::Query:
            pair.processor->getLatencySamples();
            pair.processor->getTailSamples();
            // Draws sample-size codes from -1 to 2, which include values outside the two the SDK
            // defines.
            pair.processor->canProcessSampleSize(static_cast<int32>(random.between(-1, 2)));
            break;
        case Move::Count:
            break;
        }
    }
    // Stops processing before deactivating, so the next mode starts from an inactive plug-in.
    pair.processor->setProcessing(false);
    pair.component->setActive(false);
}

} // namespace FuzzSoak
