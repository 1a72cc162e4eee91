// The shipped kernels against every property they are designed to: sizes, symmetry or minimum
// phase, peak positions (the stage latencies), DC gains, pass-band, transition and stop-band
// levels, and the stored spectrum being the packed DFT of the taps; in both precisions.
#include "dsp/conditioning/stage_fir_tables.h"
#include "test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace Mirelo {
namespace {

using test::kPi;

struct Figures {
    double dcMin, dcMax;        // sum of taps
    double passLow, passHigh;   // dB up to 0.40 fs_lo
    double at042Low, at042High; // dB at 0.42 fs_lo
    double minus3dB;            // fs_lo
    double minus3dBTolerance;
    double at050; // dB at 0.50 fs_lo
    double at050Tolerance;
    double above[5]; // highest dB from 0.50, 0.55, 0.60, 0.65, 0.80 fs_lo up
    double aboveTolerance;
};

constexpr double kAboveFrom[5] = {0.50, 0.55, 0.60, 0.65, 0.80};

// Rate-conversion kernels (types 3 to 6) and oversampling kernels (types 0 to 2). The pass band
// of the rate-conversion kernels lies between their DC level (-0.0203 dB) and +0.005 dB. The
// tolerances are the rounding of the figures.
// clang-format off
const Figures kRateLinear{0.99766, 0.99768, -0.0205, 0.005, -0.05, -0.03, 0.468, 0.001, -10.9, 0.1,
                          {-10.9, -40, -80.3, -84, -89}, 0.05};
const Figures kRateMinimum{0.99768, 0.99773, -0.0205, 0.005, -0.05, -0.03, 0.468, 0.001, -10.9, 0.1,
                           {-10.9, -40, -76.5, -84, -89}, 0.05};
const Figures kOversamplingLinear{0.99541, 0.99543, -0.11, 0.045, -0.05, 0.14, 0.457, 0.001, -40, 0.1,
                                  {-33.7, -34.4, -37.6, -38.8, -39.6}, 0.05};
const Figures kOversamplingMinimum{1.0044, 1.0051, -0.11, 0.045, -0.10, 0.14, 0.457, 0.001, -37.9, 0.1,
                                   {-30.8, -33.8, -37.3, -38.8, -40.0}, 0.05};
// clang-format on

// Group delay at DC of the minimum-phase kernels, types 0 to 6 (samples), and how far the
// shipped kernels may be from it (types 0 and 3: 1.68 and 30.75).
constexpr double kMinimumPhaseDelay[7] = {1.75, 4.1, 8.4, 30.4, 15.0, 7.2, 2.8};
constexpr double kMinimumPhaseDelayTolerance[7] = {0.1, 0.1, 0.1, 0.4, 0.25, 0.1, 0.1};

// Largest tap of each kernel where it differs from the stage latency: the minimum-phase
// oversampling kernel of factor 8 peaks at 11 (tap 10 is 2 % smaller) when its stop band is held
// to the figures; a stage that never converts in this product.
int designedPeak(int type, bool minimum, int latency) {
    if (minimum && type == kResamplerUp8) return 11;
    return latency;
}

struct Response {
    std::vector<double> x;  // frequency in units of the lower rate
    std::vector<double> db; // level
};

// |H| at f (fraction of the kernel's rate) by a rotating phasor: one sine and cosine per
// frequency instead of one per tap.
double magnitude(const std::vector<double>& h, double f) {
    const std::complex<double> step = std::polar(1.0, -2.0 * kPi * f);
    std::complex<double> phasor(1.0, 0.0), sum(0.0, 0.0);
    for (double v : h) {
        sum += v * phasor;
        phasor *= step;
    }
    return std::abs(sum);
}

Response responseOf(const std::vector<double>& h, int factor, double step) {
    Response r;
    const double top = factor / 2.0;
    for (double x = 0; x <= top + 1e-12; x += step) {
        r.x.push_back(x);
        r.db.push_back(test::toDb(std::max(magnitude(h, x / factor), 1e-30)));
    }
    return r;
}

double levelAt(const Response& r, double x) {
    const auto it = std::lower_bound(r.x.begin(), r.x.end(), x - 1e-12);
    return r.db[size_t(it - r.x.begin())];
}

double maxFrom(const Response& r, double x) {
    double m = -1e9;
    for (size_t i = 0; i < r.x.size(); ++i)
        if (r.x[i] >= x - 1e-12) m = std::max(m, r.db[i]);
    return m;
}

double groupDelayAtDc(const std::vector<double>& h) {
    // d(phase)/dw at 0 = -sum(n h[n]) / sum(h[n]) for a real h.
    double s = 0, sn = 0;
    for (size_t n = 0; n < h.size(); ++n) {
        s += h[n];
        sn += double(n) * h[n];
    }
    return sn / s;
}

template <typename T>
std::vector<double> tapsOf(const StageFirKernel& k) {
    std::vector<double> h(k.block);
    for (uint32_t i = 0; i < k.block; ++i)
        h[i] = std::is_same_v<T, float> ? double(k.tapsFloat[i]) : k.taps[i];
    return h;
}

struct KernelCase {
    int type;
    bool minimum;
};

std::vector<KernelCase> allKernels() {
    std::vector<KernelCase> v;
    for (int t = 0; t < kResamplerTypeCount; ++t) {
        v.push_back({t, false});
        v.push_back({t, true});
    }
    return v;
}

std::string kernelName(const testing::TestParamInfo<KernelCase>& info) {
    return "type" + std::to_string(info.param.type) + (info.param.minimum ? "Minimum" : "Linear");
}

class StageKernel : public testing::TestWithParam<KernelCase> {
protected:
    const StageFirKernel& kernel() const {
        return stageFirKernel(GetParam().type, GetParam().minimum);
    }
    const ResamplerTypeInfo& info() const { return kResamplerTypeInfo[GetParam().type]; }
    int latency() const {
        return GetParam().minimum ? info().latencyMinimum : info().latencyLinear;
    }
};

TEST_P(StageKernel, SizeLastTapAndPrecisions) {
    // Kernel block of each type: the oversampling kernels 64, 128, 256, the rate-conversion
    // kernels 512, 256, 128, 64.
    constexpr int kBlockOfType[kResamplerTypeCount] = {64, 128, 256, 512, 256, 128, 64};
    const StageFirKernel& k = kernel();
    ASSERT_EQ(int(k.block), kBlockOfType[GetParam().type]);
    ASSERT_EQ(int(k.block), info().block);
    EXPECT_EQ(k.taps[k.block - 1], 0.0);
    EXPECT_EQ(k.tapsFloat[k.block - 1], 0.0f);
    for (uint32_t i = 0; i < k.block; ++i) EXPECT_EQ(k.tapsFloat[i], float(k.taps[i])) << i;
    for (uint32_t i = 0; i < 2 * k.block; ++i)
        EXPECT_EQ(k.spectrumFloat[i], float(k.spectrum[i])) << i;
}

TEST_P(StageKernel, PeakAtStageLatencyAndPhaseShape) {
    for (const auto& h : {tapsOf<double>(kernel()), tapsOf<float>(kernel())}) {
        const auto peak = std::max_element(
            h.begin(), h.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_EQ(int(peak - h.begin()),
                  designedPeak(GetParam().type, GetParam().minimum, latency()));
        const size_t taps = h.size() - 1;
        if (!GetParam().minimum) {
            for (size_t i = 0; i < taps; ++i) EXPECT_EQ(h[i], h[taps - 1 - i]) << i;
            EXPECT_NEAR(groupDelayAtDc(h), (h.size() - 2) / 2.0, 1e-6);
        } else {
            double total = 0, early = 0;
            for (size_t i = 0; i < taps; ++i) {
                total += h[i] * h[i];
                if (i < taps / 10 + 1) early += h[i] * h[i];
            }
            EXPECT_GE(early / total, 0.72); // about three quarters
            EXPECT_NEAR(groupDelayAtDc(h), kMinimumPhaseDelay[GetParam().type],
                        kMinimumPhaseDelayTolerance[GetParam().type]);
        }
    }
}

TEST_P(StageKernel, StoredSpectrumIsPackedDftOfTaps) {
    const StageFirKernel& k = kernel();
    const uint32_t n = 2 * k.block;
    std::vector<double> packed(n);
    for (uint32_t bin = 0; bin <= n / 2; ++bin) {
        long double re = 0, im = 0;
        for (uint32_t j = 0; j < k.block; ++j) {
            const long double a = -2.0L * kPi * (long double)((uint64_t(j) * bin) % n) / n;
            re += k.taps[j] * std::cos(a);
            im += k.taps[j] * std::sin(a);
        }
        if (bin == 0)
            packed[0] = double(re);
        else if (bin == n / 2)
            packed[1] = double(re);
        else {
            packed[2 * bin] = double(re);
            packed[2 * bin + 1] = double(im);
        }
    }
    for (uint32_t i = 0; i < n; ++i) EXPECT_NEAR(k.spectrum[i], packed[i], 1e-13) << i;
}

TEST_P(StageKernel, ResponseFigures) {
    const bool rate = GetParam().type >= kResamplerRate16;
    const Figures& f = rate ? (GetParam().minimum ? kRateMinimum : kRateLinear)
                            : (GetParam().minimum ? kOversamplingMinimum : kOversamplingLinear);
    for (const auto& h : {tapsOf<double>(kernel()), tapsOf<float>(kernel())}) {
        const int factor = info().factor;
        double dc = 0;
        for (double v : h) dc += v;
        EXPECT_GE(dc, f.dcMin);
        EXPECT_LE(dc, f.dcMax);
        const Response r = responseOf(h, factor, 0.0025);
        double lo = 1e9, hi = -1e9;
        for (size_t i = 0; i < r.x.size() && r.x[i] <= 0.40 + 1e-12; ++i) {
            lo = std::min(lo, r.db[i]);
            hi = std::max(hi, r.db[i]);
        }
        EXPECT_GE(lo, f.passLow);
        EXPECT_LE(hi, f.passHigh);
        EXPECT_GE(levelAt(r, 0.42), f.at042Low);
        EXPECT_LE(levelAt(r, 0.42), f.at042High);
        EXPECT_NEAR(levelAt(r, 0.50), f.at050, f.at050Tolerance);
        // -3 dB point, found on a fine grid.
        double x3 = 0;
        for (double x = 0.40; x < 0.55; x += 0.0002) {
            if (test::toDb(magnitude(h, x / factor)) < -3.0) {
                x3 = x;
                break;
            }
        }
        EXPECT_NEAR(x3, f.minus3dB, f.minus3dBTolerance);
        for (int i = 0; i < 5; ++i)
            EXPECT_LE(maxFrom(r, kAboveFrom[i]), f.above[i] + f.aboveTolerance) << kAboveFrom[i];
    }
}

INSTANTIATE_TEST_SUITE_P(AllKernels, StageKernel, testing::ValuesIn(allKernels()), kernelName);

TEST(StageKernelTellingRows, LinearKernelsKeepTheReferenceTaps) {
    const StageFirKernel& k = stageFirKernel(kResamplerRate2, false);
    const int index[] = {0, 1, 2, 3, 29, 30, 31, 32, 33};
    const double reference[] = {3.601519164e-06,  -1.527337113e-05, -0.0001420344913,
                                -0.0002385273456, 0.01571450306,    0.316641813,
                                0.4839778704,     0.316641813,      0.01571450306};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(k.taps[index[i]], reference[i], 1e-12) << index[i];
    EXPECT_NEAR(stageFirKernel(kResamplerUp2, false).taps[31], 0.4717891828, 1e-12);
}

TEST(StageKernelTellingRows, MinimumKernelsAreNearTheReferenceShape) {
    // Their taps follow from the magnitude (minimum phase), so they can only come close.
    const double rate2[] = {0.009243844555, 0.0599472985, 0.185449348,
                            0.344865687,    0.3934386208, 0.2186706761};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(stageFirKernel(kResamplerRate2, true).taps[i], rate2[i], 0.01) << i;
    const double up2[] = {0.09299281276, 0.2734095095, 0.4122328983, 0.3366121694};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(stageFirKernel(kResamplerUp2, true).taps[i], up2[i], 0.03) << i;
}

TEST(DirectFormThresholds, PerBuildPrecisionAndBlock) {
    // The arm64 code shares the SSE build's row.
    const bool packed = kPackedFftBuild;
    EXPECT_EQ(directFormThreshold<double>(64), packed ? 34 : 43);
    EXPECT_EQ(directFormThreshold<float>(128), packed ? 68 : 37);
    EXPECT_EQ(directFormThreshold<float>(512), packed ? 76 : 90);
    EXPECT_EQ(directFormThreshold<double>(256), packed ? 37 : 40);
    EXPECT_EQ(directFormThreshold<double>(100), 0);
}

} // namespace
} // namespace Mirelo
