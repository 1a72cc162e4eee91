#pragma once
// Host sample rates the processor accepts.
#include <cstdint>

namespace Mirelo {

inline constexpr int32_t kSupportedSampleRates[] = {44100,  48000,  88200,  96000,  176400,
                                                    192000, 352800, 384000, 705600, 768000};

// The host rate truncated to whole hertz, or 0 when it does not fit a 32-bit integer.
inline int32_t truncatedSampleRate(double sampleRate) {
    if (!(sampleRate >= 0.0) || sampleRate >= 2147483648.0) return 0;
    return static_cast<int32_t>(sampleRate);
}

inline bool isSupportedSampleRate(double sampleRate) {
    const int32_t rate = truncatedSampleRate(sampleRate);
    for (int32_t supported : kSupportedSampleRates)
        if (rate == supported) return true;
    return false;
}

} // namespace Mirelo
