#pragma once
// One converter stage: changes the rate of a block by 2, 4, 8 or 16, up (zero-stuffing and
// FIR low-pass) or down (FIR low-pass and keeping every factor-th sample), with an optional
// second-order output low-pass and its own silent tail.
#include "dsp/conditioning/fir_convolver.h"
#include "dsp/conditioning/resampler_type.h"

#include <cstdint>

namespace Mirelo {

enum ResamplerStageFlags : uint64_t {
    kStageEnabled = 1u << 0,      // the stage converts
    kStageOutputFilter = 1u << 1, // the output low-pass runs
};

template <typename T>
class CResamplerStage {
public:
    bool interpolating;
    int32_t factor = 1;
    int32_t phaseMask = 0;
    uint64_t flags = 0;
    CFirConvolver<T> fir;
    T b0 = 1, b1 = 0, b2 = 0;
    T a1 = 0, a2 = 0;
    T z1 = 0, z2 = 0;
    bool settled = true;
    int32_t tailLength = 0;
    int32_t silentCount = 0;

    explicit CResamplerStage(bool interpolatingStage = true) : interpolating(interpolatingStage) {
        fir.interpolating = interpolatingStage;
    }
    CResamplerStage(const CResamplerStage&) = delete;
    CResamplerStage& operator=(const CResamplerStage&) = delete;

    bool enabled() const { return (flags & kStageEnabled) != 0; }
    bool outputFilterOn() const { return (flags & kStageOutputFilter) != 0; }
    void disable() { flags &= ~uint64_t{kStageEnabled}; }

    // Sets factor, kernel and output low-pass for a type; latency receives the stage's delay
    // in samples of its higher rate. rate: where the output low-pass runs (host rate).
    void configure(int32_t type, bool minimumPhase, float& latency, int32_t rate,
                   int32_t factorOverride = 0);
    void selectKernel(int32_t type, bool minimumPhase);
    void designOutputFilter(int32_t rate);
    // Activation for the host's longest block (samples at the host rate): filtering form and
    // overlap buffer. maxBlock counts samples at the stage's input for an interpolating stage,
    // at its input for a decimating one.
    void allocate(uint64_t maxBlock);
    // Converts one block; returns true when the output is silent. out and in may be the same.
    bool process(T* out, T* in, int32_t count, bool inputSilent, int32_t& outCount, bool zeroOutput,
                 bool countIsOutput);
    void settle();
    // Takes over another stage's configuration (the mirror of the decimation stage).
    void mirror(const CResamplerStage& other);

    // Number of samples at positions p in [0, n) with (phase + p) a multiple of the factor.
    int32_t gridCount(int32_t n) const;
    int32_t gridOffset() const;

private:
    void filterChunks(T* x, int32_t n);
    void runOutputFilter(T* x, int32_t n);
    bool countSilence(bool inputSilent, int32_t count);
};

extern template class CResamplerStage<float>;
extern template class CResamplerStage<double>;

} // namespace Mirelo
