/*
 * Carries one block from the host inputs through the processing chain and then through the option
 * fade. mixInput builds a mono work block from one or both inputs according to the applied
 * input-source option. processBlock cuts the block into pieces no longer than the allocated
 * capacity and hands each to runChain, which runs the gate, both engines, the three resampling
 * stages and the effect hooks in order, rewriting the tail bit of the shared silence word after
 * every step. fadeAndApplyOptions ramps the output to zero when an option change is requested,
 * runs the option pass once the ramp is silent, then ramps back up. flush settles every stage and
 * clears all hook state.
 */
#pragma once
// The block path of the processing frame: input mix, the chain with its silence flag, the
// option fades and the flush. Included only by dsp_frame.cpp.
#include "dsp/frame/dsp_frame.h"
#include "model/processor_words.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Mirelo {

namespace frame_detail {
// Non-finite samples would poison every recursive state down the chain; they enter as 0.
template <typename T>
inline T finiteOrZero(T x) {
    // NaN and infinities fail this comparison, so both become 0; any finite value passes
    // unchanged.
    return std::abs(x) <= std::numeric_limits<T>::max() ? x : T(0);
}
} // namespace frame_detail

template <typename T>
void CDSP<T>::mixInput(T* block, const T* const* inputs, uint32_t n, bool stereoInput) {
    using frame_detail::finiteOrZero;
    if (!block || n == 0) return;
    const T* left = inputs ? inputs[0] : nullptr;
    const T* right = (inputs && stereoInput) ? inputs[1] : nullptr;
    if (!left) {
        // No input channel: the work signal is silence.
        std::memset(static_cast<void*>(block), 0, sizeof(T) * n);
        return;
    }
    // With no right channel the source stays 0, so the left signal is copied whatever the option
    // says.
    int32_t source = 0;
    if (right) {
        const double applied = options[kOptionInputSource].applied;
        // Truncated as the processor's silence scan truncates it; -1 (never applied) sums.
        source = (applied > -1.0 && applied < 3.0) ? static_cast<int32_t>(applied) : 3;
    }
    // The applied value is truncated: 2.7 gives 2 (average). 3 or above, NaN, or -1 falls to the
    // default branch (plain sum).
    switch (source) {
    case 0:
        for (uint32_t i = 0; i < n; ++i) block[i] = finiteOrZero(left[i]);
        break;
    case 1:
        for (uint32_t i = 0; i < n; ++i) block[i] = finiteOrZero(right[i]);
        break;
    case 2:
        // Halving keeps a signal present equally on both channels at its original level.
        for (uint32_t i = 0; i < n; ++i) block[i] = finiteOrZero((right[i] + left[i]) * T(0.5));
        break;
    default:
        for (uint32_t i = 0; i < n; ++i) block[i] = finiteOrZero(right[i] + left[i]);
        break;
    }
}

// One hook with its silence tail: a hook keeps working on silent input until its tail has
// run out, and reports signal for that time.
template <typename T>
template <typename Hook>
bool CDSP<T>::hookStep(bool silent, int32_t tailIndex, Hook&& hook, int32_t count) {
    HookTail& tail = fx.tails[tailIndex];
    if (!silent) {
        tail.done = false;
        tail.count = 0;
        hook();
        return false;
    }
    // A finished tail skips the hook and lets the silence through.
    if (tail.done) return true;
    hook();
    // The count is in the hook's own samples. With limit 0, the first silent block after signal
    // still runs the hook and reports signal; only the next silent block reports silence.
    tail.count += count;
    if (tail.count >= tail.limit) {
        tail.done = true;
        // The end notice comes before the state is cleared.
        fx.onTailEnded(tailIndex);
        fx.clearHookState(tailIndex);
    }
    return false;
}

template <typename T>
void CDSP<T>::runChain(T* block, int32_t n, bool inputSilent, uint64_t& silence) {
    // Writing after every step leaves the silence word matching the last step reached, which
    // matters for the early return below.
    auto store = [&silence](bool s) {
        silence = s ? (silence | kSilenceTail) : (silence & ~kSilenceTail);
    };
    bool s = inputSilent;
    store(s);
    // Each stage gets the previous silence and returns its own, so a stage that is still ringing
    // can turn silence back into signal.
    s = gate.process(block, n, s);
    store(s);
    s = pitchShifter.process(block, n, s);
    store(s);
    s = harmonizer.process(block, n, s);
    store(s);

    if (fx.flags & kFxHostRateHook) {
        s = hookStep(
            s, kFxHookHostRate, [&] { fx.processHostRate(block, n); }, n);
        store(s);
    }

    CResamplerStage<T>& over = stages[kStageOversampling];
    const bool overEnabled = over.enabled();
    // When enabled, the oversampled signal goes into workBuffer, which allocate sized to maxBlock
    // times the oversampling factor. Otherwise the block is processed in place, and m reports the
    // sample count that was produced.
    T* out = overEnabled ? workBuffer.data() : block;
    int32_t m = n;
    s = over.process(out, block, n, s, m, overEnabled, false);
    store(s);

    // This hook has no enable flag; it runs at the oversampled count m.
    s = hookStep(
        s, kFxHookOversampled, [&] { fx.processOversampled(out, m); }, m);
    store(s);

    int32_t m2 = m;
    // Decimation reads the oversampled buffer back into block and reports its own count in m2.
    s = stages[kStageDecimation].process(block, out, m, s, m2, overEnabled, false);
    store(s);

    if (fx.flags & kFxProcessingRateHook) {
        s = hookStep(
            s, kFxHookProcessingRate, [&] { fx.processAtProcessingRate(block, m2); }, m2);
        store(s);
    }

    int32_t m3 = n;
    s = stages[kStageOutput].process(block, block, n, s, m3, true, true);
    store(s);

    // The output sections keep their own tail. Signal restarts it. Silence after the tail has
    // ended returns early and keeps the stored silence.
    if (fx.flags & kFxOutputFilters) {
        HookTail& tail = fx.tails[kFxOutputFilterTail];
        if (!s) {
            tail.done = false;
            tail.count = 0;
        } else if (tail.done) {
            return;
        }
        fx.outputFilters[0].run(block, n);
        fx.outputFilters[1].run(block, n);
        // Only silent blocks count toward the limit.
        if (s) {
            tail.count += n;
            tail.done = tail.count >= tail.limit;
        }
        // While the sections run, the block reports signal even on silent input.
        store(false);
    }
}

template <typename T>
void CDSP<T>::processBlock(T* block, uint32_t n, uint64_t& silence) {
    if (!block || n == 0) return;
    // The input counts as silent only when both channel bits are set.
    const bool inputSilent = (silence & kSilenceLeft) && (silence & kSilenceRight);
    if (blockCapacity_ == 0 || !isPrepared()) {
        // Not activated: the engines have no block buffers. Nothing is processed.
        std::memset(static_cast<void*>(block), 0, sizeof(T) * n);
        silence |= kSilenceTail;
        return;
    }
    // A host that sends more than the block size it announced gets it in announced pieces.
    const uint32_t chunk =
        static_cast<uint32_t>(std::min<uint64_t>(blockCapacity_, static_cast<uint64_t>(INT32_MAX)));
    // For example, a capacity of 512 and n = 1200 give pieces of 512, 512 and 176. Every piece
    // shares the same input-silence value.
    for (uint32_t done = 0; done < n;) {
        const uint32_t len = std::min(chunk, n - done);
        runChain(block + done, static_cast<int32_t>(len), inputSilent, silence);
        done += len;
    }
}

template <typename T>
template <int Channels>
void CDSP<T>::fadeAndApplyOptions(T* const (&channels)[Channels], int32_t n) {
    // A silent state left over from an earlier block means the fade already reached zero, so the
    // pending options are applied before any sample is touched.
    if (optionFadeState & kFadeSilent) applyPendingOptions();
    // A request starts a fade to zero unless one is already under way. If the ramp does not become
    // active, the fade-out bit is left clear.
    if (optionFadeState & kFadeRequested) {
        optionFadeState &= ~kFadeRequested;
        if (!(optionFadeState & kFadeOut)) {
            optionFade.setTarget(0, T(0));
            if (optionFade.isActive())
                optionFadeState |= kFadeOut;
            else
                optionFadeState &= ~kFadeOut;
        }
    }
    if (n < 1 || !optionFade.isActive()) return;
    for (int32_t i = 0; i < n; ++i) {
        if (optionFade.isActive()) {
            // The silent bit is set only when the ramp has stopped while fading out.
            const bool moving = optionFade.step();
            if (!moving && (optionFadeState & kFadeOut))
                optionFadeState |= kFadeSilent;
            else
                optionFadeState &= ~kFadeSilent;
        }
        const T gain = optionFade.current[0];
        for (int c = 0; c < Channels; ++c)
            if (channels[c]) channels[c][i] *= gain;
        // At silence the ramp heads back to 1 and the options are applied in the middle of the
        // block.
        if (optionFadeState & kFadeSilent) {
            optionFade.setTarget(0, T(1));
            optionFadeState &= ~kFadeOut;
            // A changed bypass zeroes the rest of the block so that no samples from the old path
            // follow the fade.
            if (applyPendingOptions()) {
                // The rest of this block belongs to the path that is no longer current.
                const int32_t rest = n - i - 1;
                for (int c = 0; c < Channels; ++c)
                    if (channels[c] && rest > 0)
                        std::memset(static_cast<void*>(channels[c] + i + 1), 0, sizeof(T) * rest);
                return;
            }
        }
    }
}

template <typename T>
void CDSP<T>::fadeAndApplyOptionsStereo(T* const* channels, int32_t n) {
    // Individual null channels are skipped in the sample loop; only a null array is rejected here.
    if (!channels) return;
    T* const pair[2] = {channels[0], channels[1]};
    fadeAndApplyOptions<2>(pair, n);
}

template <typename T>
void CDSP<T>::fadeAndApplyOptionsMono(T* channel, int32_t n) {
    T* const one[1] = {channel};
    fadeAndApplyOptions<1>(one, n);
}

template <typename T>
void CDSP<T>::flush() {
    for (auto& stage : stages) stage.settle();
    fx.clearHookState(kFxHookHostRate);
    fx.clearHookState(kFxHookOversampled);
    fx.clearHookState(kFxHookProcessingRate);
    HookTail& tail = fx.tails[kFxOutputFilterTail];
    // The output-section tail is reset only if it was still running. Only the first section's
    // state is cleared, and only when the flush flag is set.
    if (!tail.done) {
        tail.done = true;
        tail.count = 0;
        if (fx.flags & kFxFlushOutputFilter) fx.outputFilters[0].z = 0;
    }
    gate.settle();
    // settleEngine resets an engine only if it is not already settled.
    settleEngine(pitchShifter);
    settleEngine(harmonizer);
}

} // namespace Mirelo
