// The period decision on synthetic frames analysed like the monophonic engine does at 48 kHz.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "dsp/core/build_config.h"
#include "tests/unit/engine/reference_front_end.h"

namespace Mirelo {
namespace {

using test::ReferenceFrontEnd;

struct Tone {
    double f0 = 220;
    int firstHarmonic = 1, lastHarmonic = 20; // sawtooth-like, as voices and leads
    double noise = 0;                         // rms of white noise relative to the tone's rms
    int32_t start = 0; // first sounding sample of the frame (an attack when > 0)
};

template <typename T>
std::vector<T> render(const Tone& tone, int64_t offset, uint32_t seed = 1) {
    const int32_t n = ReferenceFrontEnd<T>::kN;
    std::vector<T> out(n);
    std::mt19937 rng(seed + uint32_t(offset));
    std::normal_distribution<double> gauss;
    const int last = std::min(tone.lastHarmonic, int(20000.0 / tone.f0)); // no aliasing
    double toneRms = 0;
    for (int h = tone.firstHarmonic; h <= last; ++h) toneRms += 0.5 / (h * h);
    toneRms = std::sqrt(toneRms);
    for (int32_t i = 0; i < n; ++i) {
        if (i < tone.start) continue;
        const double t = double(offset + i) / 48000.0;
        double v = 0;
        for (int h = tone.firstHarmonic; h <= last; ++h)
            v += std::sin(2 * 3.14159265358979323846 * tone.f0 * h * t + 0.7 * h) / h;
        out[i] = T(0.5 * (v + tone.noise * toneRms * gauss(rng)));
    }
    return out;
}

template <typename T>
class PeriodDecisionTest : public ::testing::Test {
protected:
    ReferenceFrontEnd<T> fe;
    PeriodState state;
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(PeriodDecisionTest, SampleTypes);

// Under emulation (the arm64 code's tests) every other tone, the lowest and highest kept.
const std::vector<double> kTones = {100.0, 147.0, 220.0, 331.0, 440.0, 700.0, 1013.0, 1500.0};
const std::vector<double> kEmulatedTones = {100.0, 220.0, 700.0, 1500.0};

TYPED_TEST(PeriodDecisionTest, SteadyTonesGiveTheirPeriod) {
    using T = TypeParam;
    struct Case {
        const char* name;
        int firstHarmonic, lastHarmonic;
        double noise;
    };
    const Case variants[] = {
        {"harmonic", 1, 20, 0.0},
        {"missing fundamental", 2, 20, 0.0},
        {"noisy (-14 dB)", 1, 20, 0.2},
    };
    for (const Case& v : variants) {
        for (double f0 : kArm64Build ? kEmulatedTones : kTones) {
            const Tone tone{f0, v.firstHarmonic, v.lastHarmonic, v.noise, 0};
            this->state = PeriodState{};
            const double truth = 48000.0 / f0;
            for (int frame = 0; frame < 3; ++frame) {
                const auto x = render<T>(tone, frame * 256);
                this->fe.run(x.data(), false, this->state);
                if (frame == 0) continue; // the first frame may still be unconfirmed
                EXPECT_LE(std::fabs(this->state.lastLag - truth), 1.0)
                    << v.name << " " << f0 << " Hz, frame " << frame;
                if (v.noise == 0 && v.firstHarmonic == 1) {
                    EXPECT_TRUE(this->state.pitchValid) << v.name << " " << f0 << " Hz";
                }
            }
        }
    }
}

TYPED_TEST(PeriodDecisionTest, AnAttackDecidesWithoutConfirming) {
    using T = TypeParam;
    const Tone attack{330, 1, 8, 0.0, 1024};
    auto x = render<T>(attack, 0);
    EXPECT_EQ(this->fe.run(x.data(), true, this->state), PeriodOutcome::kDecided);
    EXPECT_NEAR(this->state.lastLag, 48000.0 / 330, 1.0);
    EXPECT_FALSE(this->state.pitchValid);

    const Tone steady{330, 1, 8, 0.0, 0};
    x = render<T>(steady, 4096);
    this->fe.run(x.data(), false, this->state);
    EXPECT_NEAR(this->state.lastLag, 48000.0 / 330, 1.0);
    EXPECT_TRUE(this->state.pitchValid);
}

TYPED_TEST(PeriodDecisionTest, SilenceAndDcGiveNoPitch) {
    using T = TypeParam;
    const std::vector<T> silence(ReferenceFrontEnd<T>::kN, T(0));
    auto dc = render<T>(Tone{440, 1, 3, 0.0, 0}, 0);
    for (T& v : dc) v = T(0.02) * v + T(0.8);

    for (const std::vector<T>* x : std::vector<const std::vector<T>*>{&silence, &dc}) {
        this->state = PeriodState{200, true};
        EXPECT_EQ(this->fe.run(x->data(), false, this->state), PeriodOutcome::kNoPitch);
        EXPECT_EQ(this->state.lastLag, 200); // the last pitch goes on steering
        EXPECT_FALSE(this->state.pitchValid);
        EXPECT_EQ(this->fe.run(x->data(), true, this->state), PeriodOutcome::kNoPitch);
        EXPECT_EQ(this->state.lastLag, 0); // an attack without pitch forgets it
    }
}

TYPED_TEST(PeriodDecisionTest, ContinuityKeepsACloseCandidate) {
    using T = TypeParam;
    // A 200 Hz tone has maxima at 240 and 480; with a confirmed previous period of 470 the
    // second-strongest candidate is taken at once and stays confirmed.
    const auto x = render<T>(Tone{200, 1, 8, 0.0, 0}, 0);
    this->state = PeriodState{470, true};
    EXPECT_EQ(this->fe.run(x.data(), false, this->state), PeriodOutcome::kDecided);
    EXPECT_NEAR(this->state.lastLag, 480, 1);
    EXPECT_TRUE(this->state.pitchValid);

    // Without confirmation the same frame gives the true period.
    this->state = PeriodState{470, false};
    this->fe.run(x.data(), false, this->state);
    EXPECT_NEAR(this->state.lastLag, 240, 1);
}

TYPED_TEST(PeriodDecisionTest, PitchAboveTheRangeIsNeverConfirmed) {
    using T = TypeParam;
    const auto x = render<T>(Tone{3700, 1, 1, 0.0, 0}, 0); // period 13 < minLag 16
    this->fe.run(x.data(), false, this->state);
    EXPECT_FALSE(this->state.pitchValid);
}

TYPED_TEST(PeriodDecisionTest, HandMadeAutocorrelations) {
    using T = TypeParam;
    auto& r = this->fe.r;
    const int32_t n = int32_t(r.size());
    this->fe.peakCount = 0;

    // Never negative: no lobe ends, no pitch.
    for (int32_t k = 0; k < n; ++k) r[k] = T(1) + T(0.5) * std::cos(k * T(0.1));
    this->state = PeriodState{100, true};
    EXPECT_EQ(this->fe.decide(false, this->state), PeriodOutcome::kNoPitch);
    EXPECT_EQ(this->state.lastLag, 100);

    // Non-positive energy: no pitch.
    for (T& v : r) v = T(0);
    EXPECT_EQ(this->fe.decide(false, this->state), PeriodOutcome::kNoPitch);

    // A lone strong maximum (no octave partner, nothing at twice its lag) is decided only when it
    // reaches 0.8 of the energy.
    auto lone = [&](T height) {
        for (T& v : r) v = T(-0.01);
        r[0] = T(1);
        r[1] = T(0.2);
        r[100] = height;
        r[101] = T(0); // the end of the first lobe comes before
        r[10] = T(0);
    };
    lone(T(0.9));
    this->state = PeriodState{};
    EXPECT_EQ(this->fe.decide(false, this->state), PeriodOutcome::kDecided);
    EXPECT_EQ(this->state.lastLag, 100);
    EXPECT_FALSE(this->state.pitchValid);
    lone(T(0.7));
    this->state = PeriodState{};
    EXPECT_EQ(this->fe.decide(false, this->state), PeriodOutcome::kNoDecision);
    EXPECT_EQ(this->state.lastLag, 0);
}

TEST(OctavePartners, PowersOfTwoWithinTolerance) {
    using period_detail::octavePartners;
    struct Case {
        int32_t a, b;
        bool partners;
    };
    const Case cases[] = {
        {100, 100, true}, {100, 200, true}, {100, 201, true},  {100, 202, false},
        {100, 401, true}, {100, 403, true}, {100, 404, false}, {100, 150, false},
        {33, 67, true},   {121, 61, true},  {241, 120, true},  {240, 121, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(octavePartners(c.a, c.b), c.partners) << c.a << " " << c.b;
}

} // namespace
} // namespace Mirelo

namespace Mirelo {
namespace {

template <typename T>
class LocalMaximaTest : public ::testing::Test {};
TYPED_TEST_SUITE(LocalMaximaTest, SampleTypes);

// The grouped scan finds exactly the maxima a lag-by-lag scan finds, at every alignment of the
// range and with plateaus (equal neighbours are no maximum).
TYPED_TEST(LocalMaximaTest, GroupedScanMatchesTheDefinition) {
    using T = TypeParam;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> level(0, 5);
    std::vector<T> r(300);
    for (T& v : r) v = T(level(rng));
    for (int32_t from = 1; from < 12; ++from) {
        for (int32_t to : {from, from + 6, 200, 298}) {
            std::vector<int32_t> expected, found;
            for (int32_t j = from; j <= to; ++j)
                if (r[j] > r[j - 1] && r[j] > r[j + 1]) expected.push_back(j);
            period_detail::forEachLocalMaximum(r.data(), from, to,
                                               [&](int32_t j) { found.push_back(j); });
            EXPECT_EQ(found, expected) << from << " .. " << to;
        }
    }
}

} // namespace
} // namespace Mirelo
