#pragma once
// The effect-hook object of the processing frame: optional processing points between the
// chain's stages and two first-order output sections. In this product every hook is empty and
// every enable bit is clear; only the oversampled hook runs, and its silence tail delays the
// chain's silence report by one block.
#include <cstdint>
#include <vector>

namespace Mirelo {

// y = b0*x + z, then z = b1*x - a1*y. Constructed as the identity.
template <typename T>
struct FirstOrderSection {
    T b0 = 1;
    T b1 = 0;
    T a1 = 0;
    T z = 0;

    void run(T* block, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            const T x = block[i];
            const T y = b0 * x + z;
            z = b1 * x - a1 * y;
            block[i] = y;
        }
    }
};

// Silent samples a hook still handles after its input went silent.
struct HookTail {
    bool done = true;
    int32_t limit = 0;
    int32_t count = 0;
};

// Values that configure the hooks; nothing in this product reads them.
using FxConfig = std::vector<double>;

enum FxFlag : uint64_t {
    kFxHostRateHook = 1u << 0,
    kFxProcessingRateHook = 1u << 1,
    kFxOutputFilters = 1u << 2,
    kFxFlushOutputFilter = 1u << 3,
};

enum FxHookIndex : int32_t {
    kFxHookHostRate = 0,
    kFxHookOversampled = 1,
    kFxHookProcessingRate = 2,
    kFxOutputFilterTail = 3,
};

template <typename T>
class CFX {
public:
    CFX(const int32_t* hostRate, const int32_t* oversampledRate, const int32_t* processingRate,
        FxConfig fxConfig)
        : rateRefs{hostRate, oversampledRate, processingRate}, config(std::move(fxConfig)) {}
    virtual ~CFX() = default;

    CFX(const CFX&) = delete;
    CFX& operator=(const CFX&) = delete;

    // Reserved extension points; never called.
    virtual void reservedHook0() {}
    virtual void reservedHook1() {}
    virtual bool reservedHook2() { return true; }
    virtual void reservedHook3() {}
    virtual void reservedHook4() {}
    virtual void reservedHook5() {}

    virtual void processHostRate(T* /*block*/, int32_t /*count*/) {}
    virtual void processOversampled(T* /*block*/, int32_t /*count*/) {}
    virtual void processAtProcessingRate(T* /*block*/, int32_t /*count*/) {}
    virtual void onTailEnded(int32_t /*hookIndex*/) {}
    virtual void clearHookState(int32_t /*hookIndex*/) {}

    const int32_t* rateRefs[3];
    FxConfig config;
    FirstOrderSection<T> outputFilters[2];
    uint64_t flags = 0;
    HookTail tails[4];
};

} // namespace Mirelo
