// Nothing on the audio path allocates: blocks, ratio and mix changes, silence, re-enabling and
// mode changes.
// Its own executable: it links the allocation counter, which replaces operator new/delete.
#include "tests/support/allocation_counter.h"
#include "tests/unit/engine/engine_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Mirelo::test {
namespace {

template <typename T>
void runWithoutAllocating(Mode mode) {
    auto e = makeEngine<T>(96000, mode, 5, 1024);
    const auto tone = harmonicTone(96000, 0.3);
    std::vector<T> x(tone.begin(), tone.end()), silence(1024, T(0));
    AllocationScope scope;
    for (size_t p = 0; p + 1024 <= x.size(); p += 1024) {
        e->process(x.data() + p, 1024, false);
        e->setRatio(static_cast<T>(0.5 + double(p % 7) * 0.4)); // includes unity and shift-up
        e->mix.setTarget(0, static_cast<T>(double(p % 3) / 2));
    }
    for (int i = 0; i < 100; ++i) e->process(silence.data(), 1024, true);
    e->flags &= ~uint64_t(kShifterEnabled);
    e->process(x.data(), 1024, false);
    e->flags |= kShifterEnabled;
    e->process(x.data(), 1024, false);
    EXPECT_EQ(scope.count(), 0) << modeName(mode);
}

// The frame applies a "Process Mode" or "Type" change on the audio thread: setupSizes must then
// only re-slice what the rate set-up reserved, in both engine variants.
template <typename Engine>
void changeModesWithoutAllocating() {
    using T = typename Engine::Sample;
    Engine e(600, T(0.1), 25, 0.5, 1);
    e.setSampleRate(T(96000));
    e.allocate(1024);
    e.flags |= kShifterEnabled;
    e.mix.jumpTo(0, T(1));
    e.setRatio(T(1.5));
    const auto tone = harmonicTone(96000, 0.2);
    const std::vector<T> x(tone.begin(), tone.begin() + 1024);
    std::vector<T> block(x.size());
    AllocationScope scope;
    for (Mode m : {Mode::Stable, Mode::Maximum, Mode::Responsive, Mode::Maximum, Mode::Stable,
                   Mode::Stable, Mode::Responsive, Mode::Responsive}) {
        setMode(e, m);
        for (int i = 0; i < 3; ++i) {
            std::copy(x.begin(), x.end(), block.begin());
            e.process(block.data(), 1024, false);
        }
    }
    EXPECT_EQ(scope.count(), 0) << (Engine::kMonophonic ? "monophonic" : "polyphonic");
    // The sizes still follow the mode.
    EXPECT_EQ(e.fftSize, 4096);
    EXPECT_EQ(static_cast<int64_t>(e.fft.size()), 4096);
    if constexpr (Engine::kMonophonic) {
        EXPECT_EQ(static_cast<int64_t>(e.detectorFft.size()), 2048);
    }
}

TEST(EngineRealtime, ModeChangesNeverAllocate) {
    changeModesWithoutAllocating<CPitchShifter<float, kDetectPitchPolyphonic>>();
    changeModesWithoutAllocating<CPitchShifter<double, kDetectPitchPolyphonic>>();
    changeModesWithoutAllocating<CPitchShifter<float, kDetectPitchMonophonic>>();
    changeModesWithoutAllocating<CPitchShifter<double, kDetectPitchMonophonic>>();
}

TEST(EngineRealtime, ProcessingNeverAllocates) {
    for (Mode m : {Mode::Responsive, Mode::Stable, Mode::Maximum}) {
        runWithoutAllocating<float>(m);
        runWithoutAllocating<double>(m);
    }
}

} // namespace
} // namespace Mirelo::test
