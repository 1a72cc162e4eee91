#pragma once
// Rational L/M FIR resampler set-up: reduces the ratio, picks a tap table, and holds the
// scaled taps and a history buffer sized for them.
#include "dsp/core/aligned_buffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Mirelo {

template <typename T>
class CPolyphaseResampler {
public:
    int32_t upFactor;
    int32_t downFactor;
    int32_t reducedUp = 0;
    int32_t reducedDown = 0;
    int32_t latencySamples = 0;
    float latency = 0.0f;
    T ratio = 0;
    int32_t bufferLength = 0;
    int32_t tapCount = 0;
    int32_t historyLength = 0;
    T gain = 1;
    std::unique_ptr<T[]> history;
    size_t historyCount = 0;
    AlignedBuffer<T> taps;

    explicit CPolyphaseResampler(int32_t up = 4, int32_t down = 2)
        : upFactor(up), downFactor(down) {
        init();
    }

    // Reduces upFactor:downFactor and loads the matching taps; other ratios load nothing.
    void init();
    // Copies and scales a table of n values and sizes the buffers.
    void loadTaps(const T* table, int32_t n);
};

extern template class CPolyphaseResampler<float>;
extern template class CPolyphaseResampler<double>;

} // namespace Mirelo
