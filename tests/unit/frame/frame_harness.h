#pragma once
// A processing frame driven the way the processor drives it: parameter values in one array,
// every value handed over at construction, rate set-up, cache clearing and activation.
#include "dsp/frame/dsp_frame.h"
#include "model/parameters.h"
#include "model/processor_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Mirelo::test {

template <typename T>
struct FrameHarness {
    double values[kParamCount] = {};
    std::unique_ptr<CDSP<T>> dsp;
    uint64_t silence = 0;

    // handOver: tell the frame every value at once, as the processor's constructor does.
    explicit FrameHarness(bool handOver = true) {
        for (int32_t i = 1; i < kParamCount; ++i) values[i] = kParamSpecs[i].defaultValue;
        dsp = std::make_unique<CDSP<T>>(values, values + kFirstSettingParam);
        if (handOver)
            for (uint32_t i = 1; i < static_cast<uint32_t>(kParamCount); ++i) dsp->setParameter(i);
    }

    void set(int32_t index, double value) {
        values[index] = value;
        dsp->setParameter(static_cast<uint32_t>(index));
    }

    // What the processor's cache clearing does to the frame.
    void clearCaches() {
        dsp->applyPendingOptions();
        dsp->reset();
        dsp->clearLatencyChanged();
        silence |= kSilenceTail;
    }

    void prepare(uint32_t rate, uint64_t maxBlock) {
        dsp->setSampleRate(rate);
        clearCaches();
        dsp->allocate(maxBlock);
    }

    // Gate off and engines off: every element of the chain passes the block through.
    void makeTransparent() {
        set(kParamGateType, 0);
        set(kParamEffectOn, 0);
    }

    // One mono block the processor's way: mix, chain, option fade. in is the input channel.
    void runMono(const std::vector<T>& in, std::vector<T>& out) {
        out.assign(in.size(), T(0));
        const T* inputs[1] = {in.data()};
        const uint32_t n = static_cast<uint32_t>(in.size());
        silence &= ~(kSilenceLeft | kSilenceRight);
        bool allZero = true;
        for (T x : in) allZero = allZero && x == T(0);
        if (allZero) silence |= kSilenceLeft | kSilenceRight;
        dsp->mixInput(out.data(), inputs, n, false);
        dsp->processBlock(out.data(), n, silence);
        dsp->fadeAndApplyOptionsMono(out.data(), static_cast<int32_t>(n));
    }
};

template <typename T>
std::vector<T> testSignal(std::size_t n, uint32_t seed = 1) {
    std::vector<T> v(n);
    uint32_t s = seed;
    for (auto& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<T>(static_cast<int32_t>(s >> 8) - (1 << 23)) / static_cast<T>(1 << 24);
    }
    return v;
}

using SampleTypes = ::testing::Types<float, double>;

} // namespace Mirelo::test
