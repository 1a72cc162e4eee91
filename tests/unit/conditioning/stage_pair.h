/*
 * Chains three resampler stages the way the processing frame runs them: an oversampling stage, a
 * decimation stage and an output stage. configure sets them up in that order from the host rate,
 * so each stage's rate and the summed latency feed the next. After configure and allocate, run
 * passes one block in place through all three, handing each stage's silence result to the next.
 */
#pragma once
// The three converter stages wired as the processing frame runs them.
#include "dsp/conditioning/stage_configuration.h"

#include <cstdint>
#include <vector>

namespace Mirelo::test {

template <typename T>
struct StageChain {
    CResamplerStage<T> over{true};
    CResamplerStage<T> dec{false};
    CResamplerStage<T> out{true};
    float latency = 0.0f;
    int32_t oversampledRate = -1;
    int32_t processingRate = -1;

    void configure(int32_t hostRate, bool minimumPhase) {
        // Reset first, since all three configure calls take latency by reference.
        latency = 0.0f;
        configureOversamplingStage(over, 1, hostRate, minimumPhase, oversampledRate, latency);
        configureDecimationStage(dec, over, oversampledRate, hostRate, minimumPhase, processingRate,
                                 latency);
        configureOutputStage(out, hostRate, processingRate, minimumPhase, latency);
    }
    void allocate(uint64_t maxBlock) {
        over.allocate(maxBlock);
        dec.allocate(maxBlock);
        out.allocate(maxBlock);
    }
    bool run(T* block, int32_t n, bool silent) {
        int32_t m = 0, m2 = 0, m3 = 0;
        bool s = over.process(block, block, n, silent, m, over.enabled(), false);
        // The second stage takes the count m written by the first, while the output stage is
        // handed the host count n again.
        s = dec.process(block, block, m, s, m2, over.enabled(), false);
        return out.process(block, block, n, s, m3, true, true);
    }
    // Runs a whole signal in blocks of the given sizes, cycling through them.
    void stream(std::vector<T>& x, const std::vector<int32_t>& sizes) {
        size_t pos = 0, k = 0;
        while (pos < x.size()) {
            // The last block is cut to what remains, so the sizes need not divide the signal
            // length; sizes must hold at least one entry.
            const int32_t n =
                int32_t(std::min<size_t>(size_t(sizes[k++ % sizes.size()]), x.size() - pos));
            run(x.data() + pos, n, false);
            pos += size_t(n);
        }
    }
};

} // namespace Mirelo::test
