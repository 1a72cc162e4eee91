// Converter stages: configuration and latency per host rate, bit-exact pass-through below
// 65536 Hz, and at every high rate the decimation/interpolation pair's pass band, stop band,
// delay and independence of the block split, in both precisions and both phases.
#include "dsp/conditioning/stage_fir_tables.h"
#include "stage_pair.h"
#include "test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace Mirelo {
namespace {

using test::StageChain;

template <typename T>
class ResamplerStageTest : public testing::Test {};
using SampleTypes = testing::Types<float, double>;
TYPED_TEST_SUITE(ResamplerStageTest, SampleTypes);

struct RateRow {
    int32_t host;
    int32_t processing;
    int32_t factor; // 1: disabled
    int32_t latencyLinear, latencyMinimum;
};

const RateRow kRates[] = {
    {44100, 44100, 1, 0, 0},     {48000, 48000, 1, 0, 0},      {65535, 65535, 1, 0, 0},
    {65536, 32768, 2, 62, 8},    {88200, 44100, 2, 62, 8},     {96000, 48000, 2, 62, 8},
    {176400, 44100, 4, 126, 18}, {192000, 48000, 4, 126, 18},  {352800, 44100, 8, 254, 38},
    {384000, 48000, 8, 254, 38}, {705600, 44100, 16, 510, 76}, {768000, 48000, 16, 510, 76},
};

TYPED_TEST(ResamplerStageTest, ConfigurationAndLatencySumPerHostRate) {
    for (const RateRow& row : kRates) {
        for (bool minimum : {false, true}) {
            StageChain<TypeParam> c;
            c.configure(row.host, minimum);
            SCOPED_TRACE(testing::Message() << row.host << (minimum ? " minimum" : " linear"));
            EXPECT_FALSE(c.over.enabled());
            EXPECT_EQ(c.oversampledRate, row.host);
            EXPECT_EQ(c.processingRate, row.processing);
            EXPECT_EQ(c.dec.enabled(), row.factor > 1);
            EXPECT_EQ(c.out.enabled(), row.factor > 1);
            const int32_t samples = minimum ? row.latencyMinimum : row.latencyLinear;
            if (row.factor > 1) {
                EXPECT_EQ(c.dec.factor, row.factor);
                EXPECT_EQ(c.out.factor, row.factor);
                EXPECT_FALSE(c.dec.outputFilterOn());
                EXPECT_TRUE(c.out.outputFilterOn());
                // One single-precision term per stage.
                const float half = float(samples / 2) / float(row.host);
                EXPECT_EQ(c.latency, half + half);
            } else {
                EXPECT_EQ(c.latency, 0.0f);
            }
            EXPECT_NEAR(double(c.latency) * row.host, samples, 1e-3);
        }
    }
}

TYPED_TEST(ResamplerStageTest, SwitchingPhaseResumsFromZero) {
    StageChain<TypeParam> c;
    c.configure(96000, false);
    EXPECT_NEAR(double(c.latency) * 96000, 62, 1e-3);
    c.configure(96000, true);
    EXPECT_NEAR(double(c.latency) * 96000, 8, 1e-3);
    EXPECT_EQ(c.dec.fir.overlapValid, 0);
    EXPECT_EQ(c.out.fir.decimationPhase, 0);
}

// With an oversampling factor the decimation stage mirrors the oversampling stage below 65536 Hz:
// same factor, its kernel copied at unity gain, and the latency counted twice.
TYPED_TEST(ResamplerStageTest, DecimationMirrorsAnOversamplingStage) {
    using T = TypeParam;
    CResamplerStage<T> over(true), dec(false);
    float latency = 0.0f;
    int32_t oversampled = 0, processing = 0;
    configureOversamplingStage(over, 2, 22050, false, oversampled, latency);
    EXPECT_EQ(oversampled, 44100);
    EXPECT_TRUE(over.enabled());
    EXPECT_EQ(latency, 31.0f / 44100.0f);
    configureDecimationStage(dec, over, oversampled, 22050, false, processing, latency);
    EXPECT_EQ(processing, 22050);
    EXPECT_EQ(latency, 2.0f * (31.0f / 44100.0f));
    EXPECT_TRUE(dec.enabled());
    EXPECT_EQ(dec.factor, 2);
    double sum = 0;
    for (int i = 0; i < dec.fir.tapCount; ++i) sum += double(dec.fir.taps[size_t(i)]);
    EXPECT_NEAR(sum, 0.99542, 1e-4);
    // Unsupported factors leave the stage alone.
    float unchanged = 0.0f;
    configureOversamplingStage(over, 3, 48000, false, oversampled, unchanged);
    EXPECT_EQ(unchanged, 0.0f);
    EXPECT_EQ(over.factor, 2);
}

TEST(SrcPhase, ZeroAndUnorderedMeanMinimumPhase) {
    EXPECT_TRUE(srcPhaseIsMinimum(0.0));
    EXPECT_TRUE(srcPhaseIsMinimum(std::nan("")));
    EXPECT_FALSE(srcPhaseIsMinimum(1.0));
    EXPECT_FALSE(srcPhaseIsMinimum(-1.0));
}

TYPED_TEST(ResamplerStageTest, BelowConversionRatesTheBlockPassesBitExact) {
    for (int32_t rate : {44100, 48000, 65535}) {
        StageChain<TypeParam> c;
        c.configure(rate, false);
        c.allocate(512);
        auto x = test::noise<TypeParam>(512, 7);
        const auto before = x;
        EXPECT_TRUE(c.run(x.data(), 512, true));
        EXPECT_FALSE(c.run(x.data(), 512, false));
        EXPECT_EQ(x, before);
    }
}

TEST(ResamplerStage, OutputLowPassCheckValues) {
    CResamplerStage<double> s(true);
    float latency = 0;
    s.configure(kResamplerRate2, false, latency, 96000);
    EXPECT_NEAR(s.b0, 0.444502266, 1e-9);
    EXPECT_NEAR(s.b1, 0.889004533, 1e-9);
    EXPECT_NEAR(s.b2, 0.444502266, 1e-9);
    EXPECT_NEAR(s.a1, 0.552040633, 1e-9);
    EXPECT_NEAR(s.a2, 0.225968432, 1e-9);
    s.configure(kResamplerRate4, false, latency, 192000);
    EXPECT_NEAR(s.b0, 0.203877773, 1e-9);
    EXPECT_NEAR(s.b1, 0.407755546, 1e-9);
    EXPECT_NEAR(s.a1, -0.381972750, 1e-9);
    EXPECT_NEAR(s.a2, 0.197483842, 1e-9);
    EXPECT_EQ(latency, 63.0f);
}

// Activation picks a direct form when the chunk length (factor x the host's longest block when
// interpolating, that block / factor when decimating) is at most the build's threshold for the
// kernel block and precision.
TYPED_TEST(ResamplerStageTest, DirectFormChosenByThreshold) {
    using T = TypeParam;
    const bool isFloat = std::is_same_v<T, float>;
    const bool packed = kPackedFftBuild; // the SSE build and the arm64 code
    const int32_t expected[4] = {packed ? 34 : (isFloat ? 50 : 43),
                                 packed ? (isFloat ? 68 : 39) : 37,
                                 packed ? (isFloat ? 80 : 37) : (isFloat ? 80 : 40),
                                 packed ? (isFloat ? 76 : 43) : (isFloat ? 90 : 87)};
    const int32_t blocks[4] = {64, 128, 256, 512};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(directFormThreshold<T>(uint64_t(blocks[i])), expected[i]);
    for (int32_t type : {kResamplerRate2, kResamplerRate4, kResamplerRate8, kResamplerRate16}) {
        const ResamplerTypeInfo& info = kResamplerTypeInfo[type];
        const uint64_t threshold = uint64_t(directFormThreshold<T>(uint64_t(info.block)));
        const uint64_t f = uint64_t(info.factor);
        for (bool interpolating : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "type " << type << (interpolating ? " up" : " down"));
            CResamplerStage<T> s(interpolating);
            float latency = 0;
            s.configure(type, true, latency, 768000);
            const uint64_t longestDirect = interpolating ? threshold / f : threshold * f + f - 1;
            s.allocate(longestDirect);
            EXPECT_TRUE(s.fir.direct);
            s.allocate(longestDirect + 1);
            EXPECT_FALSE(s.fir.direct);
            EXPECT_EQ(s.fir.overlap.size(), size_t(info.block - 1));
        }
    }
    // Without a kernel the threshold is 0.
    CResamplerStage<T> empty(false);
    empty.allocate(512);
    EXPECT_FALSE(empty.fir.direct);
}

TYPED_TEST(ResamplerStageTest, DecimatingBlockContinuesTheSampleGrid) {
    CResamplerStage<TypeParam> s(false);
    float latency = 0;
    s.configure(kResamplerRate2, false, latency, 96000);
    s.allocate(64);
    int32_t outCount = 0;
    std::vector<TypeParam> x(8, TypeParam(0));
    s.process(x.data(), x.data(), 3, false, outCount, false, false); // odd count so far
    EXPECT_EQ(outCount, 2);
    EXPECT_EQ(s.fir.decimationPhase, 1);
    EXPECT_EQ(s.gridOffset(), 1);
    s.process(x.data(), x.data(), 5, false, outCount, false, false);
    EXPECT_EQ(outCount, 2); // positions 1 and 3 are the kept ones
    EXPECT_EQ(s.fir.decimationPhase, 0);
}

// The interpolating output stage places its inputs at positions 0, 2, 4, 6 of a 7-sample block
// and filters them with the kernel (gain 2) and its output low-pass.
TYPED_TEST(ResamplerStageTest, InterpolatingOutputStageStuffsAndFilters) {
    using T = TypeParam;
    CResamplerStage<T> s(true);
    float latency = 0;
    s.configure(kResamplerRate2, false, latency, 96000);
    s.allocate(7);
    std::vector<T> x = {T(1), T(-0.5), T(0.25), T(0.75), T(9), T(9), T(9)};
    int32_t outCount = 0;
    s.process(x.data(), x.data(), 7, false, outCount, true, true);
    EXPECT_EQ(outCount, 7);
    const StageFirKernel& k = stageFirKernel(kResamplerRate2, false);
    const double in[4] = {1, -0.5, 0.25, 0.75};
    double z1 = 0, z2 = 0;
    for (int p = 0; p < 7; ++p) {
        double v = 0;
        for (int j = 0; j < 4; ++j)
            if (p - 2 * j >= 0) v += in[j] * 2 * k.taps[p - 2 * j];
        const double y = double(s.b0) * v + z1;
        z1 = double(s.b1) * v - double(s.a1) * y + z2;
        z2 = double(s.b2) * v - double(s.a2) * y;
        EXPECT_NEAR(double(x[size_t(p)]), y, 1e-6) << p;
    }
}

TYPED_TEST(ResamplerStageTest, SilentTailThenSettled) {
    CResamplerStage<TypeParam> s(false);
    float latency = 0;
    s.configure(kResamplerRate2, false, latency, 96000);
    s.allocate(16);
    std::vector<TypeParam> x(16, TypeParam(0.5));
    int32_t outCount = 0;
    EXPECT_FALSE(s.process(x.data(), x.data(), 16, false, outCount, false, false));
    // Tail 63 samples at the higher rate: blocks of 16 reach it on the fourth.
    for (int i = 0; i < 4; ++i) {
        std::fill(x.begin(), x.end(), TypeParam(0));
        EXPECT_FALSE(s.process(x.data(), x.data(), 16, true, outCount, false, false)) << i;
    }
    EXPECT_TRUE(s.settled);
    std::fill(x.begin(), x.end(), TypeParam(3));
    EXPECT_TRUE(s.process(x.data(), x.data(), 16, true, outCount, true, false));
    ASSERT_EQ(outCount, 8); // 16 samples brought down by 2
    for (int i = 0; i < outCount; ++i) EXPECT_EQ(x[size_t(i)], TypeParam(0));
    EXPECT_FALSE(s.process(x.data(), x.data(), 16, false, outCount, false, false));
    EXPECT_FALSE(s.settled);
}

TYPED_TEST(ResamplerStageTest, DisabledStageKeepsFlagAndBuffer) {
    CResamplerStage<TypeParam> s(true);
    std::vector<TypeParam> x = {TypeParam(1), TypeParam(2)};
    int32_t outCount = 0;
    EXPECT_TRUE(s.process(x.data(), x.data(), 2, true, outCount, true, false));
    EXPECT_FALSE(s.process(x.data(), x.data(), 2, false, outCount, true, false));
    EXPECT_EQ(outCount, 2);
    EXPECT_EQ(x[0], TypeParam(1));
    EXPECT_EQ(x[1], TypeParam(2));
}

TYPED_TEST(ResamplerStageTest, RecoversFromNonFiniteInput) {
    StageChain<TypeParam> c;
    c.configure(96000, false);
    c.allocate(256);
    std::vector<TypeParam> x(256, TypeParam(0.1));
    x[10] = std::numeric_limits<TypeParam>::quiet_NaN();
    c.run(x.data(), 256, false);
    for (int i = 0; i < 4; ++i) {
        std::fill(x.begin(), x.end(), TypeParam(0.1));
        c.run(x.data(), 256, false);
    }
    for (TypeParam v : x) ASSERT_TRUE(std::isfinite(v));
}

// A burst of huge but finite samples, then silence long enough for every stage to settle
// (settled blocks move the sample grid on), then ordinary input: the output is that of the
// ordinary input alone, whatever the block length and form.
TYPED_TEST(ResamplerStageTest, SettlesAfterAHugeBurst) {
    struct Case {
        int32_t host;
        int32_t block;
    };
    const Case cases[] = {{48000, 37},  {96000, 37},  {192000, 61},  {384000, 37},
                          {705600, 37}, {768000, 37}, {768000, 562}, {768000, 4096}};
    for (const Case& k : cases) {
        for (bool minimum : {false, true}) {
            StageChain<TypeParam> c;
            c.configure(k.host, minimum);
            c.allocate(uint64_t(k.block));
            std::vector<TypeParam> x(size_t(k.block), TypeParam(1e30));
            c.run(x.data(), k.block, false);
            for (int b = 0; b < 400; ++b) {
                std::fill(x.begin(), x.end(), TypeParam(0));
                c.run(x.data(), k.block, true);
            }
            std::mt19937 gen(7);
            std::uniform_real_distribution<double> noise(-1.0, 1.0);
            double peak = 0;
            for (int b = 0; b < 40; ++b) {
                for (TypeParam& v : x) v = TypeParam(noise(gen));
                c.run(x.data(), k.block, false);
                for (TypeParam v : x)
                    peak = std::isfinite(double(v)) ? std::max(peak, std::fabs(double(v)))
                                                    : std::numeric_limits<double>::infinity();
            }
            EXPECT_LE(peak, 4.0) << k.host << " Hz, blocks of " << k.block
                                 << (minimum ? ", minimum phase" : ", linear phase");
        }
    }
}

// The pair at every high host rate.
struct HighRateCase {
    int32_t host;
    bool minimum;
};

class StagePairTest : public testing::TestWithParam<HighRateCase> {};

template <typename T>
void checkPair(const HighRateCase& p) {
    const RateRow* row = nullptr;
    for (const RateRow& r : kRates)
        if (r.host == p.host) row = &r;
    ASSERT_NE(row, nullptr);
    const double fsLow = row->processing;
    const int32_t latency = p.minimum ? row->latencyMinimum : row->latencyLinear;
    const size_t length = size_t(row->factor) * 4096;
    const size_t skip = size_t(row->factor) * 1024;

    auto runSignal = [&](std::vector<T> x, std::vector<int32_t> sizes, uint64_t maxBlock,
                         bool firOnly = false) {
        StageChain<T> c;
        c.configure(p.host, p.minimum);
        if (firOnly) c.out.flags &= ~uint64_t{kStageOutputFilter};
        c.allocate(maxBlock);
        c.stream(x, sizes);
        return x;
    };
    auto gainDb = [&](double frequency) {
        const auto in = test::sine<T>(frequency, p.host, length, 0.5);
        const auto out = runSignal(in, {512}, 512);
        // Whole periods only, so that the delay does not bias the level.
        const double period = p.host / frequency;
        const size_t end = skip + size_t(std::floor(double(length - skip) / period) * period);
        return test::toDb(test::rms(out, skip, end) / test::rms(in, skip, end));
    };
    // Pass band: two kernels, each within -0.020 and +0.005 dB, and the output low-pass (flat at
    // 1 kHz, -0.211 dB at 20 kHz).
    const double low = gainDb(1000.0);
    EXPECT_LE(low, 0.012);
    EXPECT_GE(low, -0.045);
    const double high = gainDb(17000.0);
    EXPECT_LE(high, 0.02);
    EXPECT_GE(high, -0.30);
    // Stop band: content above the processing rate's Nyquist.
    EXPECT_LE(gainDb(0.56 * fsLow), -40.0);
    EXPECT_LE(gainDb(0.62 * fsLow), p.minimum ? -68.0 : -79.0);
    EXPECT_LE(gainDb(0.85 * fsLow), p.minimum ? -76.0 : -86.0);

    // Delay: the impulse response of the two kernels peaks at the tabled latency (the output
    // low-pass adds its own few microseconds, which the latency does not count). Two
    // minimum-phase kernels together peak a little before the sum of their peaks (71 for 76).
    std::vector<T> impulse(size_t(row->factor) * 256, T(0));
    impulse[0] = T(1);
    const auto response = runSignal(impulse, {int32_t(impulse.size())}, impulse.size(), true);
    const auto peak = std::max_element(response.begin(), response.end(),
                                       [](T a, T b) { return std::fabs(a) < std::fabs(b); });
    const double at = double(peak - response.begin());
    if (p.minimum) {
        EXPECT_LE(at, latency + 1.0);
        EXPECT_GE(at, 0.92 * latency - 1.0);
    } else {
        EXPECT_EQ(at, latency);
    }

    // Same samples for any block split.
    const auto input = test::noise<T>(size_t(row->factor) * 700, 3);
    const auto reference = runSignal(input, {int32_t(input.size())}, input.size());
    std::mt19937 gen(5);
    std::vector<int32_t> randomSizes;
    for (int i = 0; i < 64; ++i) randomSizes.push_back(int32_t(gen() % 700));
    const std::vector<std::vector<int32_t>> splits = {{1}, {7}, {63}, {511}, randomSizes};
    const double tolerance = std::is_same_v<T, float> ? 2e-5 : 1e-11;
    for (const auto& sizes : splits) {
        const uint64_t maxBlock = uint64_t(*std::max_element(sizes.begin(), sizes.end()));
        const auto out = runSignal(input, sizes, maxBlock);
        double worst = 0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, std::fabs(double(out[i]) - double(reference[i])));
        EXPECT_LE(worst, tolerance) << "blocks of " << sizes[0];
    }
}

TEST_P(StagePairTest, Double) {
    checkPair<double>(GetParam());
}
TEST_P(StagePairTest, Float) {
    checkPair<float>(GetParam());
}

std::vector<HighRateCase> highRates() {
    std::vector<HighRateCase> v;
    for (int32_t r : {88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000})
        for (bool m : {false, true}) v.push_back({r, m});
    return v;
}

INSTANTIATE_TEST_SUITE_P(HighRates, StagePairTest, testing::ValuesIn(highRates()),
                         [](const testing::TestParamInfo<HighRateCase>& i) {
                             return std::to_string(i.param.host) +
                                    (i.param.minimum ? "Minimum" : "Linear");
                         });

} // namespace
} // namespace Mirelo
