#pragma once
// "Cyclic Clear Caches (during no input)": watches the host's system time at each processed
// block and says when the time between blocks has jumped, i.e. after a pause in the input or in
// the host's calls, so that stale caches are cleared before the audio resumes.
#include <cstdint>

namespace Mirelo {

struct CyclicClearClock {
    static constexpr int64_t kDirectTickLimit = 1000001; // below: one tick per time unit
    static constexpr int64_t kReductionLimit = 10000009; // stop dividing at this dividend
    static constexpr int64_t kGapThreshold = 11;         // ticks of growth that clear

    int64_t tickDivisor = 0; // chosen once, at the first check
    bool hasLastTicks = false;
    int64_t lastTicks = 0;
    int64_t lastTickGap = 0;

    // One measured block at system time t (not 0). True when the caches should be cleared.
    bool check(int64_t systemTime);
};

namespace detail {
// Differences of clock values a host may send at random: wrap instead of overflowing.
inline int64_t wrappingSub(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
} // namespace detail

inline bool CyclicClearClock::check(int64_t systemTime) {
    if (!hasLastTicks) {
        // The tick length follows the magnitude of the first clock value: T / divisor <= 10^6.
        int64_t divisor = 1;
        if (systemTime >= kDirectTickLimit) {
            int64_t dividend = systemTime;
            for (;;) {
                divisor *= 10;
                const bool last = dividend <= kReductionLimit;
                dividend /= 10;
                if (last) break;
            }
        }
        tickDivisor = divisor;
        lastTicks = systemTime / tickDivisor;
        hasLastTicks = true;
    }
    const int64_t ticks = systemTime / tickDivisor;
    const int64_t gap = detail::wrappingSub(ticks, lastTicks);
    const bool clear = detail::wrappingSub(gap, lastTickGap) >= kGapThreshold;
    lastTicks = ticks;
    lastTickGap = gap;
    return clear;
}

} // namespace Mirelo
