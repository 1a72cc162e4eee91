#pragma once
// Refines the input-silence bits of a block by looking at the samples. A sample is silent when
// it is 0 or NaN.
#include "model/processor_words.h"

#include <cstdint>

namespace Mirelo {

template <typename T>
bool channelHasSignal(const T* channel, int32_t numSamples) {
    if (!channel) return false;
    for (int32_t i = 0; i < numSamples; ++i)
        if (channel[i] > T(0) || channel[i] < T(0)) return true; // false for 0 and NaN
    return false;
}

// inputs: the input bus's channels (channel 1 read only when numChannels > 1; a missing channel
// counts as silent). inputSource: 0 left, 1 right, other values both channels on their own.
template <typename T>
void scanInputSilence(uint64_t& silence, T* const* inputs, int32_t numChannels, int32_t numSamples,
                      int32_t inputSource) {
    constexpr uint64_t both = kSilenceLeft | kSilenceRight;
    if ((silence & both) == both) return;
    const T* left = numChannels > 0 ? inputs[0] : nullptr;
    const T* right = numChannels > 1 ? inputs[1] : nullptr;
    switch (inputSource) {
    case 0:
        if (silence & kSilenceLeft)
            silence |= kSilenceRight;
        else if (channelHasSignal(left, numSamples))
            silence &= ~both;
        else
            silence |= both;
        break;
    case 1:
        if (silence & kSilenceRight)
            silence |= kSilenceLeft;
        else if (channelHasSignal(right, numSamples))
            silence &= ~both;
        else
            silence |= both;
        break;
    default:
        if (!(silence & kSilenceLeft) && !channelHasSignal(left, numSamples))
            silence |= kSilenceLeft;
        if (!(silence & kSilenceRight) && !channelHasSignal(right, numSamples))
            silence |= kSilenceRight;
        break;
    }
}

} // namespace Mirelo
