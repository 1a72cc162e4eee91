// Block processing: the dry line, pass-through, independence of the host's block size,
// precision, silence and bad samples.
#include "tests/unit/engine/engine_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace Mirelo::test {
namespace {

std::vector<double> noise(size_t n, unsigned seed, double level = 0.3) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-level, level);
    std::vector<double> x(n);
    for (auto& v : x) v = u(rng);
    return x;
}

template <typename T>
void expectDelayedDry(double rate, Mode mode) {
    auto e = makeEngine<T>(rate, mode, 7, 512, T(0));
    const int w = e->latency;
    const auto in = noise(size_t(w) * 6 + 333, 1);
    const auto out = run(*e, in, 100);
    for (size_t i = 0; i < in.size(); ++i) {
        const T expected = i < size_t(w) ? T(0) : static_cast<T>(in[i - size_t(w)]);
        ASSERT_EQ(static_cast<T>(out[i]), expected) << "sample " << i;
    }
}

TEST(EngineMix, ZeroIsTheInputDelayedByTheLatency) {
    for (Mode m : {Mode::Responsive, Mode::Stable, Mode::Maximum}) {
        expectDelayedDry<float>(48000, m);
        expectDelayedDry<double>(96000, m);
    }
}

TEST(EngineMix, UnityRatioFullyWetIsTheDelayedInput) {
    // At ratio 1 a freshly reset engine passes its windowed input frames, which add up to the
    // input delayed like the dry line; the filter pair is flat there.
    auto e = makeEngine<double>(48000, Mode::Responsive, 0);
    const auto in = harmonicTone(48000, 0.5);
    const auto out = run(*e, in, 256);
    const int w = e->latency;
    double worst = 0;
    for (size_t i = 4800; i < in.size(); ++i)
        worst = std::max(worst, std::fabs(out[i] - in[i - size_t(w)]));
    EXPECT_LT(worst, 2e-3);
}

TEST(EngineBypass, DisabledEngineIsBitExactAndKeepsTheFlag) {
    auto e = makeEngine<float>(48000, Mode::Stable, 12);
    const auto in = noise(4096, 2);
    e->process(std::vector<float>(in.begin(), in.end()).data(), 4096, false);
    e->flags &= ~uint64_t(kShifterEnabled);
    std::vector<float> x(in.begin(), in.end());
    EXPECT_TRUE(e->process(x.data(), 4096, true));
    EXPECT_FALSE(e->process(x.data(), 4096, false));
    EXPECT_TRUE(std::equal(x.begin(), x.end(), in.begin(),
                           [](float a, double b) { return a == static_cast<float>(b); }));
    EXPECT_TRUE(e->settled);
}

// With the filter gain at 0 dB the peaking filters are exact identities, so the output at
// mix 1 is the wet signal before them.
template <typename T>
std::vector<double> wetSignal(Mode mode, double semitones, int block,
                              const std::vector<double>& in) {
    auto e = makeEngine<T>(48000, mode, 0, 4096);
    e->filterGainDb = 0;
    e->setRatio(static_cast<T>(std::pow(2.0, semitones / 12)));
    e->cutFilter.reset();
    e->boostFilter.reset();
    return run(*e, in, block);
}

TEST(EngineBlocks, WetSignalDoesNotDependOnBlockSize) {
    const auto in = harmonicTone(48000, 0.4);
    for (Mode m : {Mode::Responsive, Mode::Maximum}) {
        const auto reference = wetSignal<double>(m, 5, 512, in);
        for (int block : {1, 7, 64, 4096}) {
            const auto out = wetSignal<double>(m, 5, block, in);
            double worst = 0;
            for (size_t i = 0; i < in.size(); ++i)
                worst = std::max(worst, std::fabs(out[i] - reference[i]));
            EXPECT_LT(worst, 1e-12) << modeName(m) << " block " << block;
        }
    }
}

// The filters' blow-up guard holds the recent peak, so healthy filters are not reset in small
// blocks: the finished output does not depend on the host's block size either.
TEST(EngineBlocks, FilteredOutputDoesNotDependOnBlockSize) {
    const auto in = harmonicTone(48000, 0.4);
    auto reference = makeEngine<double>(48000, Mode::Responsive, 7, 4096);
    const auto expected = run(*reference, in, 512);
    for (int block : {1, 7, 64}) {
        auto e = makeEngine<double>(48000, Mode::Responsive, 7, 4096);
        const auto out = run(*e, in, block);
        double worst = 0;
        for (size_t i = 0; i < in.size(); ++i)
            worst = std::max(worst, std::fabs(out[i] - expected[i]));
        EXPECT_LT(worst, 1e-12) << "block " << block;
    }
}

TEST(EngineBlocks, BlownUpFiltersAreResetAndTheBlockGoesOutUnfiltered) {
    auto e = makeEngine<double>(48000, Mode::Responsive, 7, 512);
    const auto in = harmonicTone(48000, 0.2);
    run(*e, in, 512);
    e->cutFilter.s1 = 1e6; // far beyond anything the signal can drive
    std::vector<double> x(in.begin(), in.begin() + 512);
    e->process(x.data(), 512, false);
    EXPECT_EQ(e->cutFilter.s1, 0.0);
    EXPECT_EQ(e->boostFilter.s1, 0.0);
    for (double v : x) ASSERT_LT(std::fabs(v), 2.0);
}

TEST(EnginePrecision, FloatAndDoubleAgree) {
    const auto in = harmonicTone(48000, 0.5);
    for (double semitones : {-7.0, 12.0}) {
        const auto d = wetSignal<double>(Mode::Responsive, semitones, 512, in);
        const auto f = wetSignal<float>(Mode::Responsive, semitones, 512, in);
        double diff = 0, level = 0;
        for (size_t i = 0; i < in.size(); ++i) {
            diff += (d[i] - f[i]) * (d[i] - f[i]);
            level += d[i] * d[i];
        }
        EXPECT_LT(10 * std::log10(diff / level), -60.0) << semitones << " semitones";
    }
}

TEST(EngineSilence, TailRunsOutThenSettlesAndSoundIsAnAttack) {
    auto e = makeEngine<double>(48000, Mode::Responsive, -5, 512);
    const auto tone = harmonicTone(48000, 0.3);
    run(*e, tone, 512);
    EXPECT_FALSE(e->settled);
    const int tail = e->tailLength;
    EXPECT_GT(tail, 0);

    // Small blocks: the sound has died away before the engine settles, so settling is silent.
    int processed = 0;
    double lastPeak = 0, firstPeak = -1;
    while (!e->settled && processed < 48000) {
        std::vector<double> x(64, 0.0);
        EXPECT_FALSE(e->process(x.data(), 64, true));
        lastPeak = 0;
        for (double v : x) lastPeak = std::max(lastPeak, std::fabs(v));
        if (firstPeak < 0) firstPeak = lastPeak;
        processed += 64;
    }
    EXPECT_TRUE(e->settled);
    EXPECT_GE(processed, tail);
    EXPECT_LT(processed, tail + 64);
    EXPECT_GT(firstPeak, 0.01);
    EXPECT_LT(lastPeak, 1e-4); // only the filters ringing out, far below hearing

    // Settled: silent blocks come back untouched and reported silent.
    std::vector<double> x(512, 0.0);
    x[3] = 1e-30; // untouched, so not even looked at
    EXPECT_TRUE(e->process(x.data(), 512, true));
    EXPECT_EQ(x[3], 1e-30);

    // The first frame with sound after the reset is an attack.
    std::vector<double> sound(tone.begin(), tone.begin() + 64);
    e->flags &= ~uint64_t(kShifterTransient);
    EXPECT_FALSE(e->process(sound.data(), 64, false));
    EXPECT_TRUE(e->flags & kShifterTransient);
    EXPECT_FALSE(e->settled);
}

TEST(EngineSilence, ZeroLengthBlocks) {
    auto e = makeEngine<float>(48000, Mode::Responsive, 3);
    EXPECT_TRUE(e->process(nullptr, 0, true)); // settled and silent
    EXPECT_FALSE(e->process(nullptr, 0, false));
    EXPECT_FALSE(e->settled);
}

TEST(EngineInput, NonFiniteSamplesDoNotPoisonTheEngine) {
    auto e = makeEngine<double>(48000, Mode::Responsive, 7);
    auto in = harmonicTone(48000, 0.5);
    in[5000] = std::nan("");
    in[7000] = INFINITY;
    const auto out = run(*e, in, 128);
    for (double v : out) ASSERT_TRUE(std::isfinite(v));
    double late = 0;
    for (size_t i = in.size() - 4800; i < in.size(); ++i) late = std::max(late, std::fabs(out[i]));
    EXPECT_GT(late, 0.01);
}

TEST(EngineInput, BlocksLargerThanAnnouncedArePiecedUp) {
    const auto in = harmonicTone(48000, 0.2);
    auto small = makeEngine<double>(48000, Mode::Responsive, 4, 256);
    auto large = makeEngine<double>(48000, Mode::Responsive, 4, 8192);
    small->filterGainDb = large->filterGainDb = 0;
    small->setRatio(small->ratio);
    large->setRatio(large->ratio);
    small->cutFilter.reset(), small->boostFilter.reset();
    large->cutFilter.reset(), large->boostFilter.reset();
    const auto a = run(*small, in, 4000);
    const auto b = run(*large, in, 4000);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-12) << i;
}

// A host that automates everything at once: ratio sweeps, mix, modes, odd block sizes,
// silence flags and enabling, on a loud tone. The output stays finite and bounded.
TEST(EngineRobustness, RandomAutomationStaysFiniteAndBounded) {
    for (int precision = 0; precision < 2; ++precision) {
        std::mt19937 rng(99 + unsigned(precision));
        auto d = makeEngine<double>(96000, Mode::Responsive, 0, 1024);
        auto f = makeEngine<float>(96000, Mode::Responsive, 0, 1024);
        const auto tone = harmonicTone(96000, 1.0, 110, 10, 0.9);
        size_t p = 0;
        double worst = 0;
        while (p < tone.size()) {
            const int n = int(std::min<size_t>(1 + rng() % 1500, tone.size() - p));
            const double semitones = double(int(rng() % 97) - 48) + (rng() % 100) * 0.01;
            const auto ratio = std::pow(2.0, semitones / 12);
            const bool silent = rng() % 11 == 0;
            std::vector<double> block(tone.begin() + long(p), tone.begin() + long(p) + n);
            if (silent) std::fill(block.begin(), block.end(), 0.0);
            auto step = [&](auto& e) {
                using T = typename std::decay_t<decltype(e)>::Sample;
                if (rng() % 17 == 0) setMode(e, Mode(rng() % 3));
                e.setRatio(static_cast<T>(ratio));
                e.mix.setTarget(0, static_cast<T>((rng() % 5) * 0.25));
                if (rng() % 23 == 0) e.flags ^= uint64_t(kShifterEnabled);
                std::vector<T> x(block.begin(), block.end());
                e.process(x.data(), n, silent);
                for (T v : x) {
                    ASSERT_TRUE(std::isfinite(v));
                    worst = std::max(worst, double(std::fabs(v)));
                }
            };
            if (precision == 0)
                step(*d);
            else
                step(*f);
            p += size_t(n);
        }
        EXPECT_LT(worst, 40.0); // a 25 dB filter boost of a loud tone at most
    }
}

} // namespace
} // namespace Mirelo::test
