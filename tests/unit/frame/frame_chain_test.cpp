// The block path: input mix, the chain end to end, silence and tail accounting, odd blocks.
#include "tests/unit/frame/frame_harness.h"

#include <cmath>
#include <limits>
#include <vector>

namespace Mirelo::test {
namespace {

template <typename T>
class FrameChainTest : public ::testing::Test {
protected:
    CDSP<T>& d() { return *h.dsp; }
    FrameHarness<T> h;
};
TYPED_TEST_SUITE(FrameChainTest, SampleTypes);

TYPED_TEST(FrameChainTest, InputMixBySource) {
    using T = TypeParam;
    this->h.prepare(48000, 64);
    struct Case {
        double source;
        bool stereo;
        T expected;
    };
    // L = 1, R = 0.5
    const Case cases[] = {{0, true, T(1)},    {1, true, T(0.5)},  {2, true, T(0.75)},
                          {3, true, T(1.5)},  {4, true, T(1.5)},  {-2, true, T(1.5)},
                          {-1, true, T(1.5)}, {-0.5, true, T(1)}, {2.5, true, T(0.75)},
                          {1, false, T(1)},   {3, false, T(1)}};
    std::vector<T> left(16, T(1)), right(16, T(0.5)), block(16);
    const T* inputs[2] = {left.data(), right.data()};
    for (const Case& c : cases) {
        this->d().options[kOptionInputSource].applied = c.source;
        std::fill(block.begin(), block.end(), T(-7));
        this->d().mixInput(block.data(), inputs, 16, c.stereo);
        for (T x : block) ASSERT_EQ(x, c.expected) << c.source << " stereo " << c.stereo;
    }
    // In place on the left channel, as when the host shares input and output buffers.
    this->d().options[kOptionInputSource].applied = 0;
    this->d().mixInput(left.data(), inputs, 16, true);
    EXPECT_EQ(left[5], T(1));
}

TYPED_TEST(FrameChainTest, NonFiniteInputEntersAsZero) {
    using T = TypeParam;
    this->h.prepare(48000, 64);
    const T inf = std::numeric_limits<T>::infinity();
    const T nan = std::numeric_limits<T>::quiet_NaN();
    std::vector<T> left = {T(1), nan, inf, -inf, T(0.25)};
    std::vector<T> right = {T(1), T(1), T(1), T(1), inf};
    std::vector<T> block(5);
    const T* inputs[2] = {left.data(), right.data()};
    this->d().options[kOptionInputSource].applied = 3;
    this->d().mixInput(block.data(), inputs, 5, true);
    EXPECT_EQ(block, (std::vector<T>{T(2), T(0), T(0), T(0), T(0)}));
    // Missing channels give silence rather than a crash.
    this->d().mixInput(block.data(), nullptr, 5, true);
    EXPECT_EQ(block[0], T(0));
}

// With the gate and the engines off every element passes the block through, so the output is
// the input exactly, at any block length up to the maximum.
TYPED_TEST(FrameChainTest, TransparentChainPassesBlocksUnchanged) {
    using T = TypeParam;
    for (uint32_t rate : {44100u, 48000u}) {
        FrameHarness<T> h;
        h.makeTransparent();
        h.prepare(rate, 512);
        std::vector<T> out;
        uint32_t seed = 3;
        for (std::size_t n : {512u, 1u, 7u, 64u, 333u, 512u}) {
            const std::vector<T> in = testSignal<T>(n, seed++);
            h.runMono(in, out);
            ASSERT_EQ(out, in) << "rate " << rate << " n " << n;
        }
        EXPECT_EQ(h.dsp->engineLatency(), 0);
        EXPECT_EQ(h.dsp->latency, 0.0f);
    }
}

// The latency the frame reports is the delay the chain has: with the gate off and the working
// engine's mix at 0 the output is the input delayed by exactly that many samples.
TYPED_TEST(FrameChainTest, DryPathDelayMatchesReportedLatency) {
    using T = TypeParam;
    for (double type : {0.0, 1.0}) {
        FrameHarness<T> h;
        h.set(kParamGateType, 0);
        h.set(kParamType, type);
        h.set(kParamMix, 0);
        h.prepare(48000, 256);
        const int32_t delay = h.dsp->engineLatency();
        ASSERT_EQ(delay, 256); // "Responsive" at 48 kHz; the comparison below covers 2816 samples
        const std::vector<T> in = testSignal<T>(256 * 12, 21);
        std::vector<T> all, out;
        for (std::size_t b = 0; b < 12; ++b) {
            h.runMono(std::vector<T>(in.begin() + b * 256, in.begin() + (b + 1) * 256), out);
            all.insert(all.end(), out.begin(), out.end());
        }
        for (std::size_t i = static_cast<std::size_t>(delay); i < all.size(); ++i)
            ASSERT_NEAR(all[i], in[i - delay], T(1e-6)) << "type " << type << " at " << i;
    }
}

// A host that sends more than it announced is served in announced pieces.
TYPED_TEST(FrameChainTest, OversizedBlockIsProcessedInPieces) {
    using T = TypeParam;
    this->h.makeTransparent();
    this->h.prepare(48000, 256);
    const std::vector<T> in = testSignal<T>(1000, 9);
    std::vector<T> out;
    this->h.runMono(in, out);
    EXPECT_EQ(out, in);
}

// The oversampled hook's tail makes the chain report silence one block after the elements
// before it did; a chain that never carried signal is silent at once.
TYPED_TEST(FrameChainTest, SilenceReportedOneBlockLate) {
    using T = TypeParam;
    this->h.makeTransparent();
    this->h.prepare(48000, 128);
    std::vector<T> out;
    const std::vector<T> silent(128, T(0));
    this->h.silence = 0;
    this->h.runMono(silent, out);
    EXPECT_TRUE(this->h.silence & kSilenceTail);

    this->h.runMono(testSignal<T>(128), out);
    EXPECT_FALSE(this->h.silence & kSilenceTail);
    this->h.runMono(silent, out);
    EXPECT_FALSE(this->h.silence & kSilenceTail);
    this->h.runMono(silent, out);
    EXPECT_TRUE(this->h.silence & kSilenceTail);
}

// With the gate and the engine at work the tail runs out within a second of silent input and
// the chain then reports silence; signal clears it again.
TYPED_TEST(FrameChainTest, WorkingChainSettlesAfterItsTail) {
    using T = TypeParam;
    this->h.prepare(48000, 256);
    std::vector<T> out;
    for (int b = 0; b < 20; ++b) this->h.runMono(testSignal<T>(256, b + 1), out);
    EXPECT_FALSE(this->h.silence & kSilenceTail);
    const std::vector<T> silent(256, T(0));
    int blocks = 0;
    while (!(this->h.silence & kSilenceTail) && blocks < 200) {
        this->h.runMono(silent, out);
        ++blocks;
    }
    EXPECT_LT(blocks, 200);
    EXPECT_TRUE(this->d().gate.settled);
    EXPECT_TRUE(this->d().pitchShifter.settled);
    this->h.runMono(testSignal<T>(256, 99), out);
    EXPECT_FALSE(this->h.silence & kSilenceTail);
}

TYPED_TEST(FrameChainTest, ZeroLengthAndUnactivatedBlocks) {
    using T = TypeParam;
    this->h.dsp->setSampleRate(48000);
    this->h.clearCaches();
    std::vector<T> block(32, T(0.5));
    uint64_t silence = kSilenceLeft;
    this->d().processBlock(block.data(), 0, silence);
    EXPECT_EQ(silence, kSilenceLeft);
    this->d().processBlock(nullptr, 32, silence);
    EXPECT_EQ(silence, kSilenceLeft);
    this->d().mixInput(block.data(), nullptr, 0, false);
    EXPECT_EQ(block[0], T(0.5));
    // Not activated: no block buffers, so nothing is processed and the block is silent.
    this->d().processBlock(block.data(), 32, silence);
    for (T x : block) EXPECT_EQ(x, T(0));
    EXPECT_TRUE(silence & kSilenceTail);
}

// Non-finite input through the whole working chain neither crashes nor comes out.
TYPED_TEST(FrameChainTest, NonFiniteInputThroughTheWorkingChain) {
    using T = TypeParam;
    for (double type : {0.0, 1.0}) {
        FrameHarness<T> h;
        h.set(kParamType, type);
        h.prepare(48000, 256);
        std::vector<T> out;
        for (int b = 0; b < 40; ++b) {
            std::vector<T> in = testSignal<T>(256, b + 5);
            in[b % 256] = std::numeric_limits<T>::quiet_NaN();
            in[(b * 7) % 256] = std::numeric_limits<T>::infinity();
            h.runMono(in, out);
            for (T x : out) ASSERT_TRUE(std::isfinite(x)) << "type " << type << " block " << b;
        }
    }
}

} // namespace
} // namespace Mirelo::test
