// Option fades: 10 ms down, options applied at the silent point, 10 ms up.
#include "tests/unit/frame/frame_harness.h"

#include <vector>

namespace Mirelo::test {
namespace {

template <typename T>
class FrameFadeTest : public ::testing::Test {
protected:
    FrameFadeTest() { h.prepare(48000, 512); }
    CDSP<T>& d() { return *h.dsp; }
    static T tolerance() { return std::is_same_v<T, float> ? T(2e-5) : T(1e-12); }
    FrameHarness<T> h;
};
TYPED_TEST_SUITE(FrameFadeTest, SampleTypes);

// At 48 kHz an option change in a block of 512 multiplies sample k by 1 - k/480 up to the
// 480th, applies the options there at gain 0 and rises again from 1/480.
TYPED_TEST(FrameFadeTest, FadeOutApplyFadeIn) {
    using T = TypeParam;
    this->h.set(kParamInputSource, 1);
    std::vector<T> block(512, T(1));
    this->d().fadeAndApplyOptionsMono(block.data(), 512);
    for (int k = 1; k < 480; ++k)
        ASSERT_NEAR(block[k - 1], T(1) - T(k) / T(480), this->tolerance()) << k;
    EXPECT_EQ(block[479], T(0));
    EXPECT_EQ(this->d().inputSourceApplied(), 1.0);
    for (int k = 1; k <= 32; ++k)
        ASSERT_NEAR(block[479 + k], T(k) / T(480), this->tolerance()) << k;

    std::vector<T> next(512, T(1));
    this->d().fadeAndApplyOptionsMono(next.data(), 512);
    for (int k = 33; k < 480; ++k) ASSERT_NEAR(next[k - 33], T(k) / T(480), this->tolerance()) << k;
    for (int i = 447; i < 512; ++i) ASSERT_EQ(next[i], T(1)) << i;
    EXPECT_FALSE(this->d().optionFade.isActive());

    // At rest the fade leaves the samples alone.
    std::vector<T> rest(64, T(0.5));
    this->d().fadeAndApplyOptionsMono(rest.data(), 64);
    for (T x : rest) EXPECT_EQ(x, T(0.5));
}

TYPED_TEST(FrameFadeTest, EngineParametersWaitForTheSilentPoint) {
    using T = TypeParam;
    this->h.set(kParamInputSource, 2);
    std::vector<T> block(100, T(1));
    this->d().fadeAndApplyOptionsMono(block.data(), 100);
    this->h.set(kParamMix, 40);
    EXPECT_EQ(this->d().pitchShifter.mix.target[0], T(1));
    block.assign(400, T(1));
    this->d().fadeAndApplyOptionsMono(block.data(), 400);
    EXPECT_EQ(this->d().pitchShifter.mix.target[0], T(0.4));
    EXPECT_EQ(this->d().inputSourceApplied(), 2.0);
}

// A change that arrives during the fade-out joins it.
TYPED_TEST(FrameFadeTest, ChangeDuringFadeOutJoinsIt) {
    using T = TypeParam;
    this->h.set(kParamInputSource, 2);
    std::vector<T> block(200, T(1));
    this->d().fadeAndApplyOptionsMono(block.data(), 200);
    this->h.set(kParamProcessMode, 1);
    block.assign(280, T(1));
    this->d().fadeAndApplyOptionsMono(block.data(), 280);
    EXPECT_EQ(block[279], T(0));
    EXPECT_EQ(this->d().inputSourceApplied(), 2.0);
    EXPECT_EQ(this->d().options[kOptionProcessMode].applied, 1.0);
}

// One that arrives during the fade-in starts a full-length fade-out from the present gain.
TYPED_TEST(FrameFadeTest, ChangeDuringFadeInFadesOutFromPresentGain) {
    using T = TypeParam;
    this->h.set(kParamInputSource, 2);
    std::vector<T> block(580, T(1));
    this->d().fadeAndApplyOptionsMono(block.data(), 580);
    const T gain = this->d().optionFade.current[0];
    EXPECT_NEAR(gain, T(100) / T(480), this->tolerance());
    this->h.set(kParamInputSource, 3);
    std::vector<T> next(4, T(1));
    this->d().fadeAndApplyOptionsMono(next.data(), 4);
    EXPECT_NEAR(next[0], gain - gain / T(480), this->tolerance());
    EXPECT_NEAR(next[3], gain - T(4) * gain / T(480), this->tolerance());
}

// A bypass change at the silent point zeroes the rest of the block; the bypass path then
// fades its copy in.
TYPED_TEST(FrameFadeTest, BypassAtSilentPointZeroesTheRest) {
    using T = TypeParam;
    this->h.set(kParamBypass, 1);
    std::vector<T> block(512, T(1));
    this->d().fadeAndApplyOptionsMono(block.data(), 512);
    EXPECT_TRUE(this->d().bypassApplied());
    for (int i = 479; i < 512; ++i) ASSERT_EQ(block[i], T(0)) << i;
    std::vector<T> left(8, T(1)), right(8, T(-1));
    T* const channels[2] = {left.data(), right.data()};
    this->d().fadeAndApplyOptionsStereo(channels, 8);
    EXPECT_NEAR(left[0], T(1) / T(480), this->tolerance());
    EXPECT_NEAR(right[7], T(-8) / T(480), this->tolerance());
}

TYPED_TEST(FrameFadeTest, ZeroLengthCallsOnlyAdvanceTheRequest) {
    using T = TypeParam;
    this->h.set(kParamInputSource, 1);
    this->d().fadeAndApplyOptionsMono(nullptr, 0);
    EXPECT_TRUE(this->d().optionFade.isActive());
    EXPECT_EQ(this->d().optionFade.current[0], T(1));
    T* const none[2] = {nullptr, nullptr};
    this->d().fadeAndApplyOptionsStereo(none, 0);
    this->d().fadeAndApplyOptionsStereo(nullptr, 16);
    EXPECT_EQ(this->d().optionFade.current[0], T(1));
}

} // namespace
} // namespace Mirelo::test
