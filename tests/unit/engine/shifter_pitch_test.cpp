// A steady harmonic tone comes out at its pitch times the ratio the engine really applies.
#include "tests/unit/engine/engine_harness.h"

#include <gtest/gtest.h>

namespace Mirelo::test {
namespace {

struct PitchCase {
    Mode mode;
    double semitones;
};

void PrintTo(const PitchCase& c, std::ostream* os) {
    *os << modeName(c.mode) << " " << c.semitones << " semitones";
}

class ShiftedTone : public ::testing::TestWithParam<PitchCase> {};

TEST_P(ShiftedTone, FundamentalFollowsEffectiveRatio) {
    const auto [mode, semitones] = GetParam();
    const double rate = 48000;
    auto e = makeEngine<double>(rate, mode, semitones);
    // Low shifts put the fundamental near 14 Hz: listen longer to resolve it.
    const double seconds = semitones < -24 ? 6.0 : 2.0;
    const auto in = harmonicTone(rate, seconds);
    // Attacks are only allowed at the start.
    std::vector<double> out(in.size());
    int attacks = 0;
    using T = double;
    std::vector<T> buffer(in.begin(), in.end());
    const int block = 512;
    for (size_t p = 0; p < buffer.size(); p += block) {
        const int n = int(std::min<size_t>(block, buffer.size() - p));
        e->process(buffer.data() + p, n, false);
        if (p > size_t(rate * 0.2) && (e->flags & kShifterTransient)) ++attacks;
    }
    out.assign(buffer.begin(), buffer.end());
    const double expected = 220 * e->effectiveRatio;
    const size_t begin = size_t(rate * 0.5);
    const double measured = peakFrequency(out, begin, out.size(), expected, expected * 0.02, rate);
    EXPECT_NEAR(cents(measured, expected), 0.0, 0.5)
        << modeName(mode) << " " << semitones << " st: expected " << expected << " Hz, got "
        << measured << " (nominal ratio " << e->ratio << ", effective " << e->effectiveRatio << ")";
    EXPECT_EQ(attacks, 0);
}

std::vector<PitchCase> allCases() {
    std::vector<PitchCase> cases;
    // Under emulation (the arm64 code's tests) a smaller set: every mode an octave down and a
    // fifth up, and the two extremes once each.
    if (kArm64Build) {
        for (Mode m : {Mode::Responsive, Mode::Stable, Mode::Maximum})
            for (double s : {-12.0, 7.0}) cases.push_back({m, s});
        cases.push_back({Mode::Responsive, -48.0});
        cases.push_back({Mode::Maximum, 48.0});
        return cases;
    }
    for (Mode m : {Mode::Responsive, Mode::Stable, Mode::Maximum})
        for (double s : {-48.0, -12.0, -5.0, 3.0, 7.0, 12.0, 48.0}) cases.push_back({m, s});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Engine, ShiftedTone, ::testing::ValuesIn(allCases()),
                         [](const auto& info) {
                             const double s = info.param.semitones;
                             return std::string(modeName(info.param.mode)) +
                                    (s < 0 ? "Down" : "Up") + std::to_string(int(std::fabs(s)));
                         });

} // namespace
} // namespace Mirelo::test
