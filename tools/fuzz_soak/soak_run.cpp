// Random automation and signals at a random format, then silence: the output must stay
// finite and bounded while the input is, and fall silent within latency and tail after
// the input stops. A damaged state now and then goes in between blocks.
#include "tools/fuzz_soak/automation.h"
#include "tools/fuzz_soak/battery.h"
#include "tools/fuzz_soak/block_runner.h"
#include "tools/fuzz_soak/signals.h"
#include "tools/fuzz_soak/state_bytes.h"

#include <cmath>
#include <string>

namespace FuzzSoak {

using namespace Steinberg;

namespace {

StreamFormat randomFormat(RandomSource& random) {
    StreamFormat format;
    format.rate =
        random.chance(0.9) ? random.pick(kSupportedRates) : random.pick(kUnsupportedRates);
    format.sampleSize = random.chance(0.5) ? Vst::kSample32 : Vst::kSample64;
    format.inChannels = static_cast<int>(random.between(1, 2));
    format.outChannels = static_cast<int>(random.between(1, 2));
    // Block sizes spread evenly over their powers of two, up to 4096.
    format.maxBlock = static_cast<int>(std::exp2(random.unit() * 12.0));
    format.inPlace = random.chance(0.3);
    return format;
}

std::string describe(const StreamFormat& f) {
    return std::to_string(f.rate) + " Hz, " + (f.sampleSize == Vst::kSample64 ? "64" : "32") +
           " bit, " + std::to_string(f.inChannels) + "->" + std::to_string(f.outChannels) +
           " ch, max block " + std::to_string(f.maxBlock) + (f.inPlace ? ", in place" : "");
}

// FFT frame plus latency of the longest processing mode at 44.1 and 48 kHz.
constexpr double kLongestFrame = 4096 + 512;

int randomBlockLength(RandomSource& random, int maxBlock) {
    if (random.chance(0.05)) return 0;
    if (random.chance(0.3)) return maxBlock;
    return static_cast<int>(random.between(1, maxBlock));
}

} // namespace

void soakRun(RunContext& ctx) {
    RandomSource& random = ctx.random;
    const StreamFormat format = randomFormat(random);
    BlockRunner runner(ctx.pair);
    ++ctx.tally.runs;
    if (!runner.start(format)) {
        // Refusing an unsupported rate is fine; refusing a supported one is not.
        for (double rate : kSupportedRates)
            if (rate == format.rate) ctx.fail("set-up refused at " + describe(format));
        return;
    }
    ParameterChanges changes;
    SignalState signal;
    signal.kind = static_cast<SignalKind>(random.between(0, 3));
    signal.step = 0.001 + 0.2 * random.unit();
    signal.level = random.chance(0.5) ? 1.0 : random.unit();
    const bool hostile = random.chance(0.5);
    bool bounded = true;
    bool loadedDamage = false;
    StateBytes validState;
    tresult result = kResultOk;
    if (hostile) validState = readState(ctx.pair.component, result);

    const int mainBlocks = static_cast<int>(random.between(20, 120));
    for (int b = 0; b < mainBlocks; ++b) {
        const int n = randomBlockLength(random, format.maxBlock);
        if (!fillInput(runner, random, signal, n, hostile)) bounded = false;
        randomAutomation(ctx, changes, n, hostile);
        if (hostile && !validState.empty() && random.chance(0.01)) {
            loadProcessorState(ctx.pair.component, damagedState(random, validState));
            ++ctx.tally.states;
            loadedDamage = true;
        }
        runner.process(n, &changes);
        ++ctx.tally.blocks;
        const double peak = outputPeak(runner, n);
        if (bounded && !(peak <= kOutputBound)) {
            ctx.fail("output peak " + std::to_string(peak) + " for bounded input in block " +
                     std::to_string(b) + " at " + describe(format) +
                     (loadedDamage ? " (after a damaged state)" : ""));
            runner.stop();
            return;
        }
    }

    // Silence: after latency and tail (and an option fade each way) the output is silent.
    // The reported latency may be 0 (the user can switch its report off), and the reported
    // tail is the same at every rate while the chain's tails and frames grow with the rate:
    // both are counted at the rate's multiple of 48 kHz.
    const double latency = ctx.pair.processor->getLatencySamples();
    const double tail = ctx.pair.processor->getTailSamples();
    const double rate = format.rate > 0 && format.rate < 1e7 ? format.rate : 48000;
    const double rateMultiple = std::fmax(1.0, std::round(rate / 48000.0));
    const double settle =
        latency + (tail + kLongestFrame) * rateMultiple + 0.05 * rate + format.maxBlock;
    changes.clear();
    double silent = 0;
    int checked = 0;
    while (checked < 2) {
        const int n = format.maxBlock;
        fillSilence(runner, n);
        runner.process(n, &changes);
        ++ctx.tally.blocks;
        silent += n;
        if (silent < settle) continue;
        ++checked;
        const double peak = outputPeak(runner, n);
        if (!(peak <= kSilenceLevel)) {
            ctx.fail("output peak " + std::to_string(peak) + " after " + std::to_string(silent) +
                     " silent samples (latency " + std::to_string(latency) + ", tail " +
                     std::to_string(tail) + ") at " + describe(format));
            break;
        }
    }

    // After any burst, bounded input again gives bounded output.
    if (!bounded) {
        signal.kind = SignalKind::Noise;
        for (int b = 0; b < 20; ++b) {
            const int n = randomBlockLength(random, format.maxBlock);
            fillInput(runner, random, signal, n, false);
            runner.process(n, nullptr);
            ++ctx.tally.blocks;
            const double peak = outputPeak(runner, n);
            if (!(peak <= kOutputBound)) {
                ctx.fail("output peak " + std::to_string(peak) +
                         " for bounded input after a burst at " + describe(format));
                break;
            }
        }
    }
    runner.stop();

    // What the processor holds survives a round trip byte for byte.
    const StateBytes state = readState(ctx.pair.component, result);
    loadProcessorState(ctx.pair.component, state);
    if (readState(ctx.pair.component, result) != state)
        ctx.fail("state round trip changed the bytes after processing at " + describe(format));
    ++ctx.tally.states;
}

} // namespace FuzzSoak
