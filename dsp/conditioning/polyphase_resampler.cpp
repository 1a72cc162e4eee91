/*
 * Sets up a rational resampler. init reduces upFactor:downFactor by their greatest common divisor
 * and looks the reduced ratio up in a table of stage kernels, or takes the 147:160 tap class.
 * loadTaps then trims, scales and copies the chosen taps and sizes a zeroed history buffer for
 * them. A ratio that matches nothing leaves the taps and buffers as they were.
 */
#include "dsp/conditioning/polyphase_resampler.h"

#include "dsp/conditioning/polyphase_tables.h"
#include "dsp/conditioning/stage_fir_tables.h"

#include <type_traits>

namespace Mirelo {

namespace {

// Signs are dropped first, so the result is never negative. With (0, 0) it returns 0, and with (a,
// 0) it returns |a|.
int32_t greatestCommonDivisor(int32_t a, int32_t b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        const int32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

} // namespace

template <typename T>
void CPolyphaseResampler<T>::init() {
    const int32_t g = greatestCommonDivisor(upFactor, downFactor);
    // For example, 4:2 has divisor 2, reduces to 2:1 and matches the kResamplerRate2 row, with
    // latency 4.
    if (g == 0) return; // 0:0 has no ratio
    reducedUp = upFactor / g;
    reducedDown = downFactor / g;
    ratio = downFactor != 0 ? static_cast<T>(upFactor) / static_cast<T>(downFactor) : T(0);
    struct Row {
        int32_t up, down, type;
        float latency;
    };
    static constexpr Row kRows[] = {
        {1, 2, kResamplerUp2, 2.0f},   {1, 4, kResamplerUp4, 5.0f},
        {1, 8, kResamplerUp8, 10.0f},  {2, 1, kResamplerRate2, 4.0f},
        {4, 1, kResamplerRate4, 9.0f}, {8, 1, kResamplerRate8, 19.0f},
    };
    for (const Row& row : kRows) {
        if (row.up == reducedUp && row.down == reducedDown) {
            gain = 1;
            latency = row.latency;
            latencySamples = 0;
            loadTaps(stageTaps<T>(stageFirKernel(row.type, true)),
                     static_cast<int32_t>(kResamplerTypeInfo[row.type].block));
            return;
        }
    }
    // This matches any reduced pair whose product is 23520, such as 147:160. That pair gives
    // latency 2351/160 ≈ 14.69 and latencySamples 14.
    if (static_cast<int64_t>(reducedUp) * reducedDown == 23520 && reducedDown > 0) {
        gain = 1;
        latency = 2351.0f / static_cast<float>(reducedDown);
        latencySamples = 2351 / reducedDown;
        if constexpr (std::is_same_v<T, float>)
            loadTaps(kPolyphase147TapsFloat, kPolyphase147Length);
        else
            loadTaps(kPolyphase147Taps, kPolyphase147Length);
    }
}

template <typename T>
void CPolyphaseResampler<T>::loadTaps(const T* table, int32_t n) {
    if (!table || n < 0) return;
    tapCount = n;
    // Trailing zero taps are trimmed only when reducedDown is not 1. An all-zero table leaves
    // tapCount at 0.
    if (reducedDown != 1 && n > 0 && table[n - 1] == T(0)) {
        int32_t last = n - 1;
        while (last >= 0 && table[last] == T(0)) --last;
        tapCount = last + 1;
    }
    taps.resize(static_cast<size_t>(tapCount));
    const T scale = static_cast<T>(reducedUp) * gain;
    for (int32_t i = 0; i < tapCount; ++i) taps[i] = table[i] * scale;
    // With 4703 taps and a down factor of 160, the history length is (4703 + 159) / 160 - 1 = 29.
    if (reducedUp == 1)
        historyLength = tapCount > 0 ? tapCount - 1 : 0;
    else
        historyLength = reducedDown > 0 ? (tapCount + reducedDown - 1) / reducedDown - 1 : 0;
    if (historyLength < 0) historyLength = 0;
    // The buffer holds the history plus one block of new samples, sized with the unreduced factor.
    bufferLength = historyLength + (reducedUp == 1 ? downFactor : upFactor);
    history.reset();
    historyCount = 0;
    if (bufferLength > 0) {
        // The trailing () value-initialises the new buffer, so the history starts as zeros.
        history.reset(new T[static_cast<size_t>(bufferLength)]());
        historyCount = static_cast<size_t>(bufferLength);
    }
}

template class CPolyphaseResampler<float>;
template class CPolyphaseResampler<double>;

} // namespace Mirelo
