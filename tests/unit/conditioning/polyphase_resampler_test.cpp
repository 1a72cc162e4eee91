// Polyphase resampler set-up: ratio reduction, table choice, trimming, scaling and buffer
// sizes, and the 147:160 table's shape.
#include "dsp/conditioning/polyphase_resampler.h"
#include "dsp/conditioning/polyphase_tables.h"
#include "dsp/conditioning/stage_fir_tables.h"
#include "test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Mirelo {
namespace {

// Typed fixture with no state of its own; every TYPED_TEST here runs once for float and once for
// double.
template <typename T>
class PolyphaseResamplerTest : public testing::Test {};
using SampleTypes = testing::Types<float, double>;
TYPED_TEST_SUITE(PolyphaseResamplerTest, SampleTypes);

// Expected set-up for one up:down pair as passed to the constructor; type picks the minimum-phase
// stage kernel whose taps the resampler must hold.
struct RatioCase {
    int32_t up, down;
    int32_t taps, historyLength, bufferLength;
    float latency;
    int32_t latencySamples;
    int type; // minimum-phase table, or -1 for the 147:160 table
};

// The 4:2 row expects the same taps and latency as 2:1, so the ratio is reduced before the table
// is chosen. In the last row the latency is 2351/160 ≈ 14.69, and latencySamples is its whole
// part, 14.
const RatioCase kCases[] = {
    {4, 2, 64, 63, 67, 4.0f, 0, kResamplerRate2},
    {2, 1, 64, 63, 65, 4.0f, 0, kResamplerRate2},
    {4, 1, 128, 127, 131, 9.0f, 0, kResamplerRate4},
    {8, 1, 256, 255, 263, 19.0f, 0, kResamplerRate8},
    {1, 2, 63, 62, 64, 2.0f, 0, kResamplerUp2},
    {1, 4, 127, 126, 130, 5.0f, 0, kResamplerUp4},
    {1, 8, 255, 254, 262, 10.0f, 0, kResamplerUp8},
    {147, 160, 4703, 29, 176, 2351.0f / 160.0f, 14, -1},
};

TYPED_TEST(PolyphaseResamplerTest, RatiosTablesAndSizes) {
    using T = TypeParam;
    for (const RatioCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.up << ":" << c.down);
        CPolyphaseResampler<T> r(c.up, c.down);
        EXPECT_EQ(r.tapCount, c.taps);
        EXPECT_EQ(r.historyLength, c.historyLength);
        EXPECT_EQ(r.bufferLength, c.bufferLength);
        // Right after construction the history count already equals the buffer length.
        EXPECT_EQ(int32_t(r.historyCount), r.bufferLength);
        EXPECT_FLOAT_EQ(r.latency, c.latency);
        EXPECT_EQ(r.latencySamples, c.latencySamples);
        EXPECT_EQ(r.gain, T(1));
        // The ratio comes from the values as passed: 4/2 gives 2, the same as 2/1.
        EXPECT_EQ(r.ratio, T(c.up) / T(c.down));
        EXPECT_TRUE(isVectorAligned(r.taps.data()));
        for (int32_t i = 0; i < r.tapCount; ++i) {
            double table;
            if (c.type >= 0) {
                const StageFirKernel& k = stageFirKernel(c.type, true);
                table = std::is_same_v<T, float> ? double(k.tapsFloat[i]) : k.taps[i];
            } else {
                table = std::is_same_v<T, float> ? double(kPolyphase147TapsFloat[i])
                                                 : kPolyphase147Taps[i];
            }
            // Each tap must be the table entry times reducedUp, multiplied in T, so that float
            // rounding matches exactly. ASSERT stops at the first tap that differs.
            ASSERT_EQ(double(r.taps[size_t(i)]), double(T(table) * T(r.reducedUp))) << i;
        }
    }
}

TYPED_TEST(PolyphaseResamplerTest, UnknownRatioLoadsNothing) {
    using T = TypeParam;
    // 3:1 has no table, so nothing is loaded and no history is set up.
    CPolyphaseResampler<T> r(3, 1);
    EXPECT_EQ(r.tapCount, 0);
    EXPECT_EQ(r.taps.size(), 0u);
    EXPECT_EQ(r.history, nullptr);
    // 0:0 likewise ends with no taps.
    CPolyphaseResampler<T> zero(0, 0);
    EXPECT_EQ(zero.tapCount, 0);
}

TEST(Polyphase147Table, ShapeAndResponse) {
    const double* h = kPolyphase147Taps;
    EXPECT_EQ(h[kPolyphase147Length - 1], 0.0);
    // The first 4703 taps mirror about index 2351, which is also the peak and so the 2351-sample
    // latency.
    for (int i = 0; i < 4703; ++i) ASSERT_EQ(h[i], h[4702 - i]) << i;
    const auto peak = std::max_element(h, h + kPolyphase147Length);
    EXPECT_EQ(peak - h, 2351);
    double sum = 0;
    for (int i = 0; i < kPolyphase147Length; ++i) sum += h[i];
    EXPECT_NEAR(sum, 0.9977, 1e-7);
    // Response relative to the output rate (160 times below the design rate).
    auto level = [&](double f) {
        // magnitudeAt takes a fraction of the design rate, so f, given relative to the output
        // rate, is divided by 160.
        return test::toDb(test::magnitudeAt(h, size_t(kPolyphase147Length), f / 160.0));
    };
    // Pass band up to 0.4 of the output rate: at most +0.006 dB, at least -0.1 dB, loosened to
    // -0.13 dB from 0.386 up.
    for (double f : {0.0, 0.1, 0.2, 0.3, 0.38, 0.386, 0.39, 0.4}) {
        EXPECT_LE(level(f), 0.006) << f;
        EXPECT_GE(level(f), f < 0.386 ? -0.1 : -0.13) << f;
    }
    EXPECT_NEAR(level(0.464), -3.0, 0.1);
    EXPECT_NEAR(level(0.475), -6.0, 0.1);
    EXPECT_NEAR(level(0.5), -22.0, 0.5);
    // Stop-band ceilings fall in steps (-39, -53, -88, -124 dB) up to 79.9, just below the design
    // rate's Nyquist.
    for (double f : {0.544, 0.56, 0.6}) EXPECT_LE(level(f), -39.0) << f;
    for (double f : {0.64, 0.7, 0.8, 1.0, 1.3}) EXPECT_LE(level(f), -53.0) << f;
    for (double f : {1.6, 2.5, 4.0, 6.0}) EXPECT_LE(level(f), -88.0) << f;
    for (double f : {8.3, 10.0, 20.0, 40.0, 79.9}) EXPECT_LE(level(f), -124.0) << f;
}

} // namespace
} // namespace Mirelo
