#pragma once
// The seven converter kernels: their factors, kernel blocks and latencies.
#include <cstdint>

namespace Mirelo {

enum ResamplerType : int32_t {
    kResamplerUp2 = 0,
    kResamplerUp4 = 1,
    kResamplerUp8 = 2,
    kResamplerRate16 = 3,
    kResamplerRate8 = 4,
    kResamplerRate4 = 5,
    kResamplerRate2 = 6,
};

inline constexpr int32_t kResamplerTypeCount = 7;

struct ResamplerTypeInfo {
    int32_t factor;
    int32_t block;          // kernel block B; the kernel has B - 1 taps
    int32_t latencyLinear;  // samples of the higher rate: index of the largest tap
    int32_t latencyMinimum; //
};

inline constexpr ResamplerTypeInfo kResamplerTypeInfo[kResamplerTypeCount] = {
    {2, 64, 31, 2},    {4, 128, 63, 5}, {8, 256, 127, 10}, {16, 512, 255, 38},
    {8, 256, 127, 19}, {4, 128, 63, 9}, {2, 64, 31, 4},
};

inline bool isValidResamplerType(int32_t type) {
    return type >= 0 && type < kResamplerTypeCount;
}

} // namespace Mirelo
