// The processor's small block helpers: cyclic-clearing clock and input-silence scan.
#include "plugin/cyclic_clear_clock.h"
#include "plugin/sample_rates.h"
#include "plugin/silence_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Mirelo;

namespace {

constexpr int64_t kMs = 1000000; // host clock in nanoseconds

TEST(CyclicClearClock, DivisorFollowsTheFirstClockValue) {
    struct Case {
        int64_t first;
        int64_t divisor;
    };
    // The cases give the smallest power of ten that brings the first value to at most 1,000,000
    // ticks. 1,000,001 needs 10. 10,000,009 / 10 = 1,000,000 still fits, but 10,000,010 needs 100.
    // One hour is 3.6e12 ns, which needs 1e7 for 360,000 ticks.
    const Case cases[] = {{5, 1},
                          {1000000, 1},
                          {1000001, 10},
                          {10000009, 10},
                          {10000010, 100},
                          {3600000 * kMs, 10000000},    // one hour: 10 ms ticks
                          {5000000 * kMs, 10000000},    // about 83 minutes: 10 ms ticks
                          {36000000 * kMs, 100000000}}; // ten hours: 100 ms ticks
    for (const auto& c : cases) {
        CyclicClearClock clock;
        clock.check(c.first);
        EXPECT_EQ(clock.tickDivisor, c.divisor) << c.first;
        // Checked for every case: the first clock value, expressed in ticks, never exceeds one
        // million.
        EXPECT_LE(c.first / clock.tickDivisor, 1000000);
    }
}

TEST(CyclicClearClock, ClearsOnlyWhenTheGapJumps) {
    CyclicClearClock clock;
    int64_t t = 5000000 * kMs;
    // The first call only fixes the divisor and does not ask for a clear.
    EXPECT_FALSE(clock.check(t));
    // Regular blocks every 10.7 ms: gaps of 1 or 2 ticks.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(clock.check(t += 10700000)) << i;
    // 150 ms is 15 ticks of 10 ms, far above the regular 1 or 2, so this one call reports true and
    // the next normal gap reports false again.
    EXPECT_TRUE(clock.check(t += 150 * kMs)); // a pause
    EXPECT_FALSE(clock.check(t += 10700000)); // back to normal
    EXPECT_FALSE(clock.check(t += 10700000));
    // Two seconds without measured blocks (silent input), then input again.
    EXPECT_TRUE(clock.check(t += 2000 * kMs));
}

TEST(CyclicClearClock, WildClockValuesDoNotBreakIt) {
    CyclicClearClock clock;
    // Jumping between the int64 extremes gives the largest possible differences. The negative and
    // tiny values probe the divisor's lower end. Only a divisor of at least 1 is required
    // afterwards.
    for (int64_t t : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                      int64_t{-5}, int64_t{1}, std::numeric_limits<int64_t>::max()})
        clock.check(t); // no overflow trap, no division by zero
    EXPECT_GE(clock.tickDivisor, 1);
}

TEST(SampleRates, TruncatedAndChecked) {
    // 44100.9 is accepted, and that holds if the rate is truncated to 44100 before the check.
    // 44099.99 then truncates to 44099 and is rejected.
    for (double r : {44100.0, 44100.9, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0,
                     384000.0, 705600.0, 768000.0})
        EXPECT_TRUE(isSupportedSampleRate(r)) << r;
    // Zero, negative, absurdly large and NaN rates are all rejected.
    for (double r : {22050.0, 32000.0, 44099.99, 0.0, -44100.0, 1e300,
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(isSupportedSampleRate(r)) << r;
}

struct ScanCase {
    const char* what;
    uint64_t before;
    std::vector<float> left, right;
    int32_t channels;
    int32_t source;
    // Silence bits after the scan; before is the mask the host set on entry.
    uint64_t after;
};

TEST(SilenceScan, Cases) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> silent{0, 0, 0, 0}, signal{0, 0, 0.5f, 0}, nans{nan, 0, nan, 0};
    const uint64_t L = kSilenceLeft, R = kSilenceRight, T = kSilenceTail;
    // Source 0 reads only the left channel and source 1 only the right. For sources 2 and 3 each
    // channel is flagged on its own. A silent source sets both L and R. A channel already flagged
    // by the host counts as silent. NaN samples count as silent. T is never changed.
    const ScanCase cases[] = {
        {"left source, signal", 0, signal, silent, 2, 0, 0},
        {"left source, silent", 0, silent, signal, 2, 0, L | R},
        {"left source, host said left silent", L, signal, signal, 2, 0, L | R},
        {"right source, signal", 0, silent, signal, 2, 1, 0},
        {"right source, silent", 0, signal, silent, 2, 1, L | R},
        {"avg, right silent only", 0, signal, silent, 2, 2, R},
        {"sum, both silent", 0, silent, silent, 2, 3, L | R},
        {"NaN counts as silent", 0, nans, nans, 2, 0, L | R},
        {"tail bit untouched", T, silent, silent, 2, 0, L | R | T},
        {"mono: no channel 1 read", R, signal, {}, 1, 2, R},
        {"both set: nothing changes", L | R, signal, signal, 2, 2, L | R},
    };
    for (const auto& c : cases) {
        uint64_t bits = c.before;
        // The mono case passes a null second pointer, so any read of channel 1 would fault. Every
        // case scans 4 frames.
        float* channels[2] = {const_cast<float*>(c.left.data()),
                              c.right.empty() ? nullptr : const_cast<float*>(c.right.data())};
        scanInputSilence(bits, channels, c.channels, 4, c.source);
        EXPECT_EQ(bits, c.after) << c.what;
    }
}

} // namespace
