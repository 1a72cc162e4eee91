#pragma once
// Tap table of the 147:160 class of the polyphase resampler: a linear-phase low-pass designed
// at 147 times the input rate, symmetric about entry 2351, last entry 0.
#include <cstdint>

namespace Mirelo {

inline constexpr int32_t kPolyphase147Length = 4704;
extern const double kPolyphase147Taps[kPolyphase147Length];
extern const float kPolyphase147TapsFloat[kPolyphase147Length];

} // namespace Mirelo
