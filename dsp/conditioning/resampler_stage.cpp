#include "dsp/conditioning/resampler_stage.h"

#include "dsp/conditioning/stage_fir_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Mirelo {

namespace {

bool isStageFactor(int32_t f) {
    return f == 2 || f == 4 || f == 8 || f == 16;
}

} // namespace

template <typename T>
int32_t CResamplerStage<T>::gridOffset() const {
    const int32_t phase = fir.decimationPhase & phaseMask;
    return phase == 0 ? 0 : factor - phase;
}

template <typename T>
int32_t CResamplerStage<T>::gridCount(int32_t n) const {
    const int32_t off = gridOffset();
    return n > off ? (n - off + factor - 1) / factor : 0;
}

template <typename T>
void CResamplerStage<T>::configure(int32_t type, bool minimumPhase, float& latency, int32_t rate,
                                   int32_t factorOverride) {
    if (!isValidResamplerType(type)) return;
    const ResamplerTypeInfo& info = kResamplerTypeInfo[type];
    factor = isStageFactor(factorOverride) ? factorOverride : info.factor;
    phaseMask = factor - 1;
    latency = static_cast<float>(minimumPhase ? info.latencyMinimum : info.latencyLinear);
    if (type >= kResamplerRate16 && interpolating)
        flags |= kStageOutputFilter;
    else
        flags &= ~uint64_t{kStageOutputFilter};
    selectKernel(type, minimumPhase);
    if (outputFilterOn()) designOutputFilter(rate);
    settle();
}

template <typename T>
void CResamplerStage<T>::selectKernel(int32_t type, bool minimumPhase) {
    if (!isValidResamplerType(type)) return;
    const StageFirKernel& k = stageFirKernel(type, minimumPhase);
    const T gain = interpolating ? static_cast<T>(factor) : T(1);
    using Spectrum = typename CFirConvolver<T>::Spectrum;
    fir.loadKernel(k.block, stageSpectrum<Spectrum>(k), stageTaps<T>(k), 0, gain);
    tailLength = fir.overlapLength;
    silentCount = 0;
    flags |= kStageEnabled;
    if (!settled) {
        settled = true;
        if (outputFilterOn()) z1 = z2 = 0;
        fir.resetStream();
    }
}

// Second-order Butterworth low-pass with its analog corner at 42336 Hz, warped to match at
// 20 kHz: flat to DC, -0.211 dB at 20 kHz at every rate.
template <typename T>
void CResamplerStage<T>::designOutputFilter(int32_t rate) {
    const T limit = T(3.015928947446201);
    const T r = static_cast<T>(rate);
    T g = T(125663.70614359173) / r;
    T l = T(266004.93316475494) / r;
    if (!(g < limit)) g = limit;
    if (!(l < limit)) l = limit;
    const T cg = std::cos(g), sg = std::sin(g);
    const T m = l * l * (1 - cg);
    const T o = g * g * (1 + cg);
    const T p = T(1.4142135623730951) * l * g * sg;
    const T d = 1 / (m + o + p);
    b0 = b2 = d * m;
    b1 = 2 * d * m;
    a1 = 2 * d * (m - o);
    a2 = d * (m + o - p);
}

template <typename T>
void CResamplerStage<T>::allocate(uint64_t maxBlock) {
    const uint64_t f = static_cast<uint64_t>(std::max(factor, 1));
    fir.prepareForChunk(interpolating ? f * maxBlock : maxBlock / f);
}

template <typename T>
void CResamplerStage<T>::settle() {
    // The phase restarts with every settle, settled or not, so that the decimating and the
    // interpolating stage of a pair always share one sample grid.
    fir.resetStream();
    if (settled) return;
    settled = true;
    silentCount = 0;
    if (outputFilterOn()) z1 = z2 = 0;
}

template <typename T>
void CResamplerStage<T>::mirror(const CResamplerStage& other) {
    factor = other.factor;
    phaseMask = other.phaseMask;
    flags = other.flags;
    b0 = other.b0;
    b1 = other.b1;
    b2 = other.b2;
    a1 = other.a1;
    a2 = other.a2;
    z1 = other.z1;
    z2 = other.z2;
    settled = other.settled;
    tailLength = other.tailLength;
    silentCount = other.silentCount;
    fir.copyFrom(other.fir);
    if (factor != 1) {
        if (other.interpolating && !interpolating)
            fir.scaleKernel(T(1) / static_cast<T>(factor));
        else if (!other.interpolating && interpolating)
            fir.scaleKernel(static_cast<T>(factor));
    }
}

template <typename T>
void CResamplerStage<T>::filterChunks(T* x, int32_t n) {
    if (!fir.ready()) return;
    const int32_t chunk = fir.maxChunk;
    const int32_t off = gridOffset();
    for (int32_t start = 0; start < n; start += chunk) {
        const int32_t c = std::min(chunk, n - start);
        // Grid offset of this chunk.
        const int32_t o = ((off - start) % factor + factor) % factor;
        if (!fir.direct)
            fir.processFft(x + start, c);
        else if (interpolating)
            fir.processDirectStrided(x + start, c, factor, o);
        else
            fir.processDirect(x + start, c, factor, o);
    }
}

template <typename T>
void CResamplerStage<T>::runOutputFilter(T* x, int32_t n) {
    // Coefficients in locals (x may alias nothing of ours, but the compiler cannot know), and
    // the feed-forward part of each state summed off the recursion's critical path.
    const T c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
    T s1 = z1, s2 = z2;
    for (int32_t i = 0; i < n; ++i) {
        const T v = x[i];
        const T y = c0 * v + s1;
        const T f1 = c1 * v + s2;
        const T f2 = c2 * v;
        s1 = f1 - d1 * y;
        s2 = f2 - d2 * y;
        x[i] = y;
    }
    // A NaN or infinity would otherwise stay in the recursion for good.
    if (!std::isfinite(s1 + s2)) s1 = s2 = 0;
    z1 = s1;
    z2 = s2;
}

template <typename T>
bool CResamplerStage<T>::countSilence(bool inputSilent, int32_t count) {
    if (!inputSilent) {
        settled = false;
        silentCount = 0;
        return false;
    }
    silentCount += count;
    if (silentCount >= tailLength) {
        settled = true;
        if (outputFilterOn()) z1 = z2 = 0;
        // The tail is out. What the overlap still holds is stale: the decimating direct form
        // leaves old values off its grid, and settled blocks move the grid without moving the
        // overlap, so the next stream would read them back.
        fir.overlapValid = 0;
    }
    return false;
}

template <typename T>
bool CResamplerStage<T>::process(T* out, T* in, int32_t count, bool inputSilent, int32_t& outCount,
                                 bool zeroOutput, bool countIsOutput) {
    outCount = count;
    if (!enabled()) {
        settle();
        return inputSilent;
    }
    if (count < 0) count = 0;
    // Samples at the higher rate in this block, and samples at the lower rate.
    const int32_t high = interpolating ? (countIsOutput ? count : count * factor) : count;
    const int32_t low = gridCount(high);
    outCount = interpolating ? high : low;
    if (inputSilent && settled) {
        if (zeroOutput && outCount > 0) std::memset(out, 0, sizeof(T) * outCount);
        fir.decimationPhase = (fir.decimationPhase + high) & phaseMask;
        return true;
    }
    const int32_t off = gridOffset();
    if (!interpolating) {
        filterChunks(in, count);
        for (int32_t k = 0; k < low; ++k) out[k] = in[off + k * factor];
    } else {
        // Zero-stuff from the back, so that in == out reads every input before overwriting it.
        for (int32_t k = low - 1; k >= 0; --k) {
            const int32_t p = off + k * factor;
            const T v = in[k];
            std::fill(out + p + 1, out + std::min(p + factor, high), T(0));
            out[p] = v;
        }
        std::fill(out, out + std::min(off, high), T(0));
        filterChunks(out, high);
        if (outputFilterOn()) runOutputFilter(out, high);
    }
    fir.decimationPhase = (fir.decimationPhase + high) & phaseMask;
    return countSilence(inputSilent, high);
}

template class CResamplerStage<float>;
template class CResamplerStage<double>;

} // namespace Mirelo
