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
    double at050;               // dB at 0.50 fs_lo
    double above[5];            // highest dB from 0.50, 0.55, 0.60, 0.65, 0.80 fs_lo up
};

constexpr double kAboveFrom[5] = {0.50, 0.55, 0.60, 0.65, 0.80};

// Rate-conversion kernels (types 3 to 6) and oversampling kernels (types 0 to 2). The
// minimum-phase rate-conversion kernels keep the largest tap at the stage latency; their stop
// band is equiripple from 0.60 fs_lo on at factors 4 to 16 (-85.6, -82.3, -79.0 dB).
const Figures kRateLinear{
    0.99762, 0.99772, -0.025, 0.005, -0.10, -0.02, 0.468, -10.9, {-10.4, -40, -80.3, -83, -87}};
const Figures kRateMinimum{
    0.99763, 0.99778, -0.026, 0.005, -0.10, -0.02, 0.468, -10.9, {-9.5, -40, -78.7, -78.7, -78.7}};
const Figures kOversamplingLinear{
    0.99537, 0.99547, -0.15, 0.045, -0.05, 0.2, 0.457, -40, {-30, -33, -37, -38, -39}};
// The minimum-phase oversampling kernels: -3 dB at 0.454 fs_lo, -35 to -37.6 dB at 0.50 fs_lo,
// an equiripple stop band of -39.7 dB or lower above.
const Figures kOversamplingMinimum{1.0040, 1.0055, -0.15, 0.05, -0.10, 0.14, 0.454, -36.5,
                                   {-34.5, -39.4, -39.4, -39.4, -39.4}};

// Group delay at DC of the minimum-phase kernels, types 0 to 6 (samples), and how far the
// shipped kernels may be from it (the oversampling kernels of factor 4 and 8: 5.0 and 10.6).
constexpr double kMinimumPhaseDelay[7] = {1.75, 4.1, 8.4, 30.4, 15.0, 7.2, 2.8};
constexpr double kMinimumPhaseDelayTolerance[7] = {0.8, 1.0, 2.3, 0.8, 0.8, 0.8, 0.8};

// Largest tap of each kernel where it differs from the stage latency: the minimum-phase
// oversampling kernels of factor 4 and 8 (a stage that never converts in this product).
int designedPeak(int type, bool minimum, int latency) {
    if (minimum && type == kResamplerUp4) return 6;
    if (minimum && type == kResamplerUp8) return 13;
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
    const StageFirKernel& k = kernel();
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
        EXPECT_NEAR(levelAt(r, 0.50), f.at050, 1.7);
        // -3 dB point, found on a fine grid.
        double x3 = 0;
        for (double x = 0.40; x < 0.55; x += 0.0002) {
            if (test::toDb(magnitude(h, x / factor)) < -3.0) {
                x3 = x;
                break;
            }
        }
        EXPECT_NEAR(x3, f.minus3dB, 0.004);
        for (int i = 0; i < 5; ++i)
            EXPECT_LE(maxFrom(r, kAboveFrom[i]), f.above[i] + 0.3) << kAboveFrom[i];
    }
}

INSTANTIATE_TEST_SUITE_P(AllKernels, StageKernel, testing::ValuesIn(allKernels()), kernelName);

TEST(StageKernelTellingRows, RateTwoLinearIsNearTheReferenceShape) {
    // The exact taps are a design choice; these show the kernel is the same kind of filter.
    const StageFirKernel& k = stageFirKernel(kResamplerRate2, false);
    const int index[] = {0, 1, 2, 3, 29, 30, 31, 32, 33};
    const double reference[] = {3.601519164e-06,  -1.527337113e-05, -0.0001420344913,
                                -0.0002385273456, 0.01571450306,    0.316641813,
                                0.4839778704,     0.316641813,      0.01571450306};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(k.taps[index[i]], reference[i], 2e-3) << index[i];
}

TEST(DirectFormThresholds, PerBuildPrecisionAndBlock) {
    const bool sse = kSseBuild;
    EXPECT_EQ(directFormThreshold<double>(64), sse ? 34 : 43);
    EXPECT_EQ(directFormThreshold<float>(128), sse ? 68 : 37);
    EXPECT_EQ(directFormThreshold<float>(512), sse ? 76 : 90);
    EXPECT_EQ(directFormThreshold<double>(256), sse ? 37 : 40);
    EXPECT_EQ(directFormThreshold<double>(100), 0);
}

} // namespace
} // namespace Mirelo
