// A note that starts abruptly keeps the level of its shifted fundamental once the engine has
// started up: the phases carried from the attack must not cancel it for the rest of the note.
#include "tests/unit/engine/engine_harness.h"

#include <gtest/gtest.h>

#include <utility>

namespace Mirelo::test {
namespace {

struct OnsetCase {
    Mode mode;
    double semitones;
    int harmonics; // 1: a sine
};

void PrintTo(const OnsetCase& c, std::ostream* os) {
    *os << modeName(c.mode) << " " << c.semitones << " st, " << c.harmonics << " harmonic(s)";
}

// Level of the shifted fundamental over the input's, in dB, and what the filters give there.
template <typename T>
std::pair<double, double> onsetLevels(const OnsetCase& c) {
    const double rate = 48000;
    auto e = makeEngine<T>(rate, c.mode, c.semitones, 512);
    // Silence, then the tone at full level from its first sample.
    const size_t lead = size_t(rate * 0.1);
    const auto tone = harmonicTone(rate, 1.0, 220, c.harmonics);
    std::vector<double> in(lead, 0.0);
    in.insert(in.end(), tone.begin(), tone.end());
    const auto out = run(*e, in, 512);

    const double shifted = 220 * e->effectiveRatio;
    const size_t begin = lead + size_t(rate * 0.4), end = in.size();
    const double levelDb = 20 * std::log10(windowedAmplitude(out, begin, end, shifted, rate) /
                                           windowedAmplitude(in, begin, end, 220, rate));
    // The output filters as the engine designs them: cut at 600 eff Hz, boost at 600 sqrt(eff) Hz.
    const double eff = e->effectiveRatio;
    return {levelDb, filterPairGainDb(600 * eff, 600 * std::sqrt(eff), shifted, rate)};
}

class AbruptOnset : public ::testing::TestWithParam<OnsetCase> {};

TEST_P(AbruptOnset, ShiftedFundamentalKeepsItsLevel) {
    const auto [levelDb, expectedDb] = onsetLevels<double>(GetParam());
    EXPECT_NEAR(levelDb, expectedDb, 3.0)
        << "fundamental: " << levelDb << " dB, the output filters give " << expectedDb << " dB";
}

TEST_P(AbruptOnset, ShiftedFundamentalKeepsItsLevelInFloat) {
    const auto [levelDb, expectedDb] = onsetLevels<float>(GetParam());
    EXPECT_NEAR(levelDb, expectedDb, 3.0)
        << "fundamental: " << levelDb << " dB, the output filters give " << expectedDb << " dB";
}

std::vector<OnsetCase> onsetCases() {
    std::vector<OnsetCase> cases;
    for (Mode m : {Mode::Responsive, Mode::Stable, Mode::Maximum})
        for (double s : {7.0, 12.0, -5.0, -12.0})
            for (int h : {1, 10}) cases.push_back({m, s, h});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Engine, AbruptOnset, ::testing::ValuesIn(onsetCases()),
                         [](const auto& info) {
                             const double s = info.param.semitones;
                             return std::string(modeName(info.param.mode)) +
                                    (s < 0 ? "Down" : "Up") + std::to_string(int(std::fabs(s))) +
                                    (info.param.harmonics == 1 ? "Sine" : "Harmonic");
                         });

} // namespace
} // namespace Mirelo::test
