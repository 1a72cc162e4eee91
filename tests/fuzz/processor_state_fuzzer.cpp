// Any bytes as a state for a processor that is processing: the next block stays finite and
// bounded, and what the processor then holds survives a round trip byte for byte.
#include "tests/fuzz/fuzz_pair.h"
#include "tools/fuzz_soak/block_runner.h"
#include "tools/fuzz_soak/signals.h"
#include "tools/fuzz_soak/state_bytes.h"

#include <cstddef>
#include <cstdint>

using namespace FuzzSoak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& pair = MireloFuzz::fuzzPair();
    static BlockRunner* runner = [&] {
        auto* r = new BlockRunner(pair);
        StreamFormat format; // as the pair was set up: 48 kHz, float, stereo, 256
        format.maxBlock = 256;
        r->prepare(format);
        return r;
    }();
    static RandomSource random(1);
    static SignalState signal;

    const StateBytes bytes(reinterpret_cast<const char*>(data),
                           reinterpret_cast<const char*>(data) + size);
    loadProcessorState(pair.component, bytes);
    fillInput(*runner, random, signal, 64, false);
    runner->process(64, nullptr);
    if (!(outputPeak(*runner, 64) <= 8.0))
        MireloFuzz::fuzzFailure("output not finite or beyond 8 after a state load");

    Steinberg::tresult result = Steinberg::kResultOk;
    const StateBytes held = readState(pair.component, result);
    if (result != Steinberg::kResultOk) MireloFuzz::fuzzFailure("getState failed");
    loadProcessorState(pair.component, held);
    runner->process(0, nullptr);
    if (readState(pair.component, result) != held)
        MireloFuzz::fuzzFailure("state round trip changed the bytes");
    return 0;
}
