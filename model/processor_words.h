#pragma once
// Bits of the processor's status, bus-layout and silence words. The controller and the editor
// read the first two through pointers; the processing frame rewrites the tail bit of the third.
#include <cstdint>

namespace Mirelo {

// Processor::status: a set bit means all is well; any clear bit stops audio processing.
inline constexpr uint64_t kStatusSampleRateOk = 1u << 0;

// Processor::busLayout
inline constexpr uint64_t kLayoutStereoIn = 1u << 0;
inline constexpr uint64_t kLayoutStereoOut = 1u << 1;

// Processor::silence
inline constexpr uint64_t kSilenceLeft = 1u << 0;  // input channel 0 of this block is silent
inline constexpr uint64_t kSilenceRight = 1u << 1; // input channel 1 of this block is silent
inline constexpr uint64_t kSilenceTail = 1u << 2;  // the chain's output is silent, tails ended

} // namespace Mirelo
