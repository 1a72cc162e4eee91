// Block processing and the saved state.
#include "processor_fixture.h"

#include "model/state_stream.h"
#include "tests/support/fp_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ProcessorTesting;
using namespace Mirelo;

namespace {

// Steady signal for a few blocks so that every fade and settling has passed.
template <typename T>
void settle(Processor& p, Audio<T>& in, Audio<T>& out, int32 frames, int blocks = 20) {
    // Each iteration is one whole host block of the given frame count, so the default 20 blocks of
    // 512 cover well over ten thousand samples of steady input.
    for (int i = 0; i < blocks; ++i) runBlock(p, in, out, frames);
}

// Fills every channel with a small positive ramp that repeats every 200 samples and is offset by
// 0.1 per channel, so no sample is zero and the channels differ. For example, channel 1, sample
// 250 gives 0.001 * 50 + 0.1 + 0.01 = 0.16.
template <typename T>
void fillRamp(Audio<T>& a) {
    for (size_t c = 0; c < a.data.size(); ++c)
        for (size_t i = 0; i < a.data[c].size(); ++i)
            a.data[c][i] = static_cast<T>(0.001 * static_cast<double>(i % 200) + 0.1 * c + 0.01);
}

// Only the last point of the mix queue counts: 0.9 is read back as 90. The unknown ID 77 and the
// empty queue must not stop the other queues from being applied.
TEST(ProcessorParameters, LastPointOfEachQueueHolds) {
    ProcessorPtr p = startedProcessor();
    Changes changes;
    changes.add(kParamMix, {0.2, 0.5, 0.9});
    changes.add(kParamGateType, {0.0}); // N/A: stays at its default
    changes.add(kParamIdReset, {1.0});  // the reset action is not a parameter here
    changes.add(77, {0.5});             // unknown IDs are ignored
    changes.add(kParamHarmonyKey, {});  // empty queue
    Audio<float> in(2, 32, 0.1f), out(2, 32);
    runBlock(*p, in, out, 32, &changes);
    EXPECT_EQ(p->paramValue(kParamMix), 90);
    EXPECT_EQ(p->paramValue(kParamGateType), 2);
    EXPECT_EQ(p->paramValue(kParamHarmonyKey), 0);
}

// Each case sets the language first so the last checks can prove a preset load leaves settings
// alone. A preset value of k/23 is expected to load row k of the preset table. The value 8/23, the
// ends 0 and 1, a negative value and NaN must change nothing and leave the factory-preset index at
// 0.
TEST(ProcessorParameters, FactoryPresets) {
    struct Case {
        double value;
        int32 row; // -1: nothing changes
    };
    const Case cases[] = {{3.0 / 23, 3}, {7.0 / 23, 7}, {1.0 / 23, 1}, {8.0 / 23, -1},
                          {1.0, -1},     {0.0, -1},     {-0.5, -1},    {std::nan(""), -1}};
    for (const auto& c : cases) {
        ProcessorPtr p = startedProcessor();
        Changes level;
        level.add(kParamLanguage, {1.0});
        Audio<float> in(2, 32, 0.1f), out(2, 32);
        runBlock(*p, in, out, 32, &level);
        Changes preset;
        preset.add(kParamIdPreset, {c.value});
        runBlock(*p, in, out, 32, &preset);
        // Parameters 1 through kParamCustomDefault are compared. The input level keeps its default
        // even when a row is loaded.
        for (int32 i = 1; i <= kParamCustomDefault; ++i) {
            const double expected = c.row < 0 || i == kParamInputLevel ? kParamSpecs[i].defaultValue
                                                                       : presetValue(c.row, i);
            EXPECT_EQ(p->paramValue(i), expected) << "value " << c.value << " index " << i;
        }
        EXPECT_EQ(p->paramValue(kParamLanguage), 1); // settings untouched
        EXPECT_EQ(p->paramValue(kParamFactoryPreset), c.row < 0 ? 0 : c.row);
    }
}

// The processor's output is the frame's output for the mono mix of the input, on every output
// channel: compared with a frame of the same precision driven directly.
template <typename T>
void expectFrameOutput(int32 sampleSize, int32 inChannels, int32 outChannels, int32 frames,
                       int32 maxBlock) {
    // Set up by hand rather than with startedProcessor, so that the bus shape, sample size and
    // announced maximum block can vary per call.
    ProcessorPtr p = makeProcessor();
    p->initialize(nullptr);
    SpeakerArrangement in = inChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    SpeakerArrangement out = outChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    p->setBusArrangements(&in, 1, &out, 1);
    ProcessSetup s = setupFor(44100, sampleSize, maxBlock);
    ASSERT_EQ(p->setupProcessing(s), kResultOk);
    p->setActive(true);
    p->setProcessing(true);

    // The reference frame reads its values from a copy of the processor's current parameters, with
    // the settings part starting at kFirstSettingParam, so both run with identical values.
    double values[kParamCount];
    for (int32 i = 0; i < kParamCount; ++i) values[i] = p->paramValue(i);
    CDSP<T> frame(&values[0], &values[kFirstSettingParam]);
    frame.setSampleRate(44100);
    // Prepared before use: pending options applied, state reset, and buffers sized for the
    // announced maximum block.
    frame.applyPendingOptions();
    frame.reset();
    frame.allocate(static_cast<uint64_t>(maxBlock));
    // The reference keeps its own silence word across pieces and blocks, and only its tail bit is
    // carried from one piece to the next.
    uint64_t silence = kSilenceTail;

    Audio<T> input(inChannels, frames), output(outChannels, frames);
    fillRamp(input);
    std::vector<T> expected(static_cast<size_t>(frames));
    for (int block = 0; block < 6; ++block) {
        runBlock(*p, input, output, frames);
        // The host block is cut into pieces of at most maxBlock. With 1000 frames and 128, that is
        // seven pieces of 128 and a last one of 104.
        for (int32 done = 0; done < frames; done += maxBlock) {
            const int32 n = std::min(maxBlock, frames - done);
            // A mono input passes a null second channel pointer to mixInput.
            const T* channels[2] = {input.data[0].data() + done,
                                    inChannels > 1 ? input.data[1].data() + done : nullptr};
            silence &= kSilenceTail;
            frame.mixInput(expected.data() + done, channels, static_cast<uint32_t>(n), false);
            frame.processBlock(expected.data() + done, static_cast<uint32_t>(n), silence);
            frame.fadeAndApplyOptionsMono(expected.data() + done, n);
        }
        // Exact equality: every output channel must hold bit-identical copies of the reference's
        // single mono result.
        for (int32 c = 0; c < outChannels; ++c)
            for (int32 i = 0; i < frames; ++i)
                ASSERT_EQ(output.data[c][i], expected[i])
                    << "block " << block << " channel " << c << " sample " << i;
    }
}

TEST(ProcessorBlocks, OutputIsTheFramesOutputInEveryShape) {
    expectFrameOutput<float>(kSample32, 2, 2, 256, 256);
    expectFrameOutput<float>(kSample32, 1, 1, 256, 256);
    expectFrameOutput<float>(kSample32, 1, 2, 256, 256);
    expectFrameOutput<double>(kSample64, 2, 2, 256, 256);
    expectFrameOutput<double>(kSample64, 1, 2, 256, 256);
    // Blocks longer than the announced maximum run in pieces of that size.
    expectFrameOutput<float>(kSample32, 2, 2, 1000, 128);
}

TEST(ProcessorBlocks, BypassFadesTenMillisecondsEachWay) {
    // Two processors see the same input; only one of them is switched to bypass.
    ProcessorPtr p = startedProcessor(48000, kSample32, 512);
    // The twin, never bypassed, supplies the unfaded chain output that the fading processor is
    // scaled against.
    ProcessorPtr twin = startedProcessor(48000, kSample32, 512);
    Audio<float> in(2, 512, 1.0f), out(2, 512), twinOut(2, 512);
    fillRamp(in);
    settle(*p, in, out, 512);
    settle(*twin, in, twinOut, 512);
    Changes on;
    on.add(kParamBypass, {1.0});
    runBlock(*p, in, out, 512, &on);
    // In the fading block, sample k (counting from 1) must equal the twin's sample times 1 -
    // k/480, since 10 ms at 48 kHz is 480 samples. For example, k = 120 keeps 0.75 of it and k =
    // 480 reaches zero.
    runBlock(*twin, in, twinOut, 512);
    // Down over 480 samples to the silent point at the 480th; the rest of the block belongs to
    // the other path.
    for (int32 k = 1; k <= 480; ++k)
        ASSERT_NEAR(out.data[0][k - 1], twinOut.data[0][k - 1] * (1.0 - k / 480.0), 1e-5) << k;
    // Exact zeros, not merely small values, fill the last 32 samples of the block.
    for (int32 i = 480; i < 512; ++i) ASSERT_EQ(out.data[1][i], 0.0f) << i;
    // The bypass counts as applied once the fade down has completed within the block.
    EXPECT_TRUE(p->dspFloat.bypassApplied());
    // Up again over 480 samples through the bypass path, which copies the input.
    runBlock(*p, in, out, 512);
    // In the next block the bypass copy rises linearly, with sample k scaled by k/480, and then
    // passes the input unchanged.
    for (int32 k = 1; k <= 480; ++k)
        ASSERT_NEAR(out.data[1][k - 1], in.data[1][k - 1] * (k / 480.0), 1e-5) << k;
    for (int32 i = 480; i < 512; ++i) ASSERT_EQ(out.data[1][i], in.data[1][i]) << i;
    // And back: the bypass path fades out, the chain fades in.
    Changes off;
    off.add(kParamBypass, {0.0});
    // Turning bypass off first fades the copied input down over the same 480 samples.
    // bypassApplied already reads false after this block.
    runBlock(*p, in, out, 512, &off);
    for (int32 k = 1; k <= 480; ++k)
        ASSERT_NEAR(out.data[0][k - 1], in.data[0][k - 1] * (1.0 - k / 480.0), 1e-5) << k;
    EXPECT_FALSE(p->dspFloat.bypassApplied());
}

// A single input channel, once bypassed, must appear unchanged on both output channels. Four
// settle blocks of 512 are more than the 441-sample fade at 44.1 kHz.
TEST(ProcessorBlocks, BypassCopiesMonoInputToBothOutputs) {
    ProcessorPtr p = makeProcessor();
    p->initialize(nullptr);
    SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo;
    p->setBusArrangements(&mono, 1, &stereo, 1);
    ProcessSetup s = setupFor(44100);
    p->setupProcessing(s);
    p->setActive(true);
    Changes on;
    on.add(kParamBypass, {1.0});
    Audio<float> in(1, 512, 0.5f), out(2, 512);
    runBlock(*p, in, out, 512, &on);
    settle(*p, in, out, 512, 4);
    for (int32 i = 0; i < 512; ++i) {
        ASSERT_EQ(out.data[0][i], 0.5f);
        ASSERT_EQ(out.data[1][i], 0.5f);
    }
}

TEST(ProcessorBlocks, SilentInputGivesSilence) {
    ProcessorPtr p = startedProcessor();
    // The output starts at 3.0 so that any sample the processor leaves unwritten shows up.
    Audio<float> loud(2, 256, 0.5f), quiet(2, 256, 0.0f), out(2, 256, 3.0f);
    settle(*p, loud, out, 256, 5);
    // While the chain still sounds after the input stopped, the output is not flagged silent.
    bool flaggedSilent = false;
    // The chain keeps sounding after the input goes quiet. Silence flags may appear only once the
    // processor's tail bit is set, and they must appear within 40 blocks of 256.
    for (int i = 0; i < 40; ++i) {
        runBlock(*p, quiet, out, 256);
        if (!(p->silence & kSilenceTail)) {
            EXPECT_EQ(out.bus.silenceFlags, 0u) << i;
        }
        flaggedSilent = flaggedSilent || out.bus.silenceFlags != 0;
    }
    EXPECT_TRUE(flaggedSilent);
    // By now the left, right and tail bits of the processor's silence word are all set.
    EXPECT_EQ(p->silence & (kSilenceLeft | kSilenceRight | kSilenceTail),
              kSilenceLeft | kSilenceRight | kSilenceTail);
    // Refilled with 3.0 so the next check proves a silent block writes zeros instead of leaving
    // the buffer alone.
    for (auto& c : out.data) std::fill(c.begin(), c.end(), 3.0f);
    runBlock(*p, quiet, out, 256);
    for (int32 i = 0; i < 256; ++i) ASSERT_EQ(out.data[1][i], 0.0f);
    // Bit 0 of the output bus flags marks channel 0 silent.
    EXPECT_EQ(out.bus.silenceFlags & 1, 1u);
    // Signal again: the chain runs and the output is not flagged silent.
    runBlock(*p, loud, out, 256);
    EXPECT_EQ(out.bus.silenceFlags, 0u);
}

// A mixed source sounds when either channel does: the silent channel is marked, the output not,
// whether the host flags that channel or the scan finds it.
TEST(ProcessorBlocks, MixedSourceWithOneSilentChannel) {
    struct Case {
        double source; // normalized: 2/3 "Avg L+R", 1 "Sum L+R"
        uint64 hostFlags;
    };
    // A host flag value of 2 is bit 1, the right channel. Two cases have the host report the
    // silent right channel, and two leave it to the processor's own scan.
    for (const Case c : {Case{2.0 / 3.0, 0}, Case{1.0, 0}, Case{2.0 / 3.0, 2}, Case{1.0, 2}}) {
        ProcessorPtr p = startedProcessor();
        Changes mixed;
        mixed.add(kParamInputSource, {c.source});
        Audio<float> in(2, 256, 0.5f), out(2, 256);
        // The right input channel is zeroed while the left carries 0.5.
        std::fill(in.data[1].begin(), in.data[1].end(), 0.0f);
        in.bus.silenceFlags = c.hostFlags;
        runBlock(*p, in, out, 256, &mixed);
        settle(*p, in, out, 256);
        // Only the right bit is set in the processor's word, yet the output, mixed from both
        // channels, carries no silence flag.
        EXPECT_EQ(p->silence & (kSilenceLeft | kSilenceRight), kSilenceRight) << c.source;
        EXPECT_EQ(out.bus.silenceFlags, 0u) << c.source << " host flags " << c.hostFlags;
    }
}

TEST(ProcessorBlocks, MonoInputIgnoresARightSourceLeftOver) {
    ProcessorPtr p = startedProcessor();
    Changes right;
    // A normalized 1/3 input source, read back below as applied value 1.0. Here the right channel
    // carries 0.5 while the left is silent.
    right.add(kParamInputSource, {1.0 / 3.0});
    Audio<float> stereoIn(2, 256, 0.0f), out(2, 256);
    std::fill(stereoIn.data[1].begin(), stereoIn.data[1].end(), 0.5f);
    runBlock(*p, stereoIn, out, 256, &right);
    settle(*p, stereoIn, out, 256, 4);
    ASSERT_EQ(p->dspFloat.inputSourceApplied(), 1.0);
    // Now mono: channel 0 is the signal, whatever the option says.
    p->setActive(false);
    SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo;
    p->setBusArrangements(&mono, 1, &stereo, 1);
    p->setActive(true);
    Audio<float> monoIn(1, 256, 0.5f);
    runBlock(*p, monoIn, out, 256);
    // With its single channel at 0.5, the mono input sets neither silence bit, so the right-source
    // option left over from the stereo run has no effect.
    EXPECT_EQ(p->silence & (kSilenceLeft | kSilenceRight), 0u);
    std::fill(monoIn.data[0].begin(), monoIn.data[0].end(), 0.0f);
    runBlock(*p, monoIn, out, 256);
    // Silencing the one channel sets both bits.
    EXPECT_EQ(p->silence & (kSilenceLeft | kSilenceRight), kSilenceLeft | kSilenceRight);
}

TEST(ProcessorBlocks, CyclicClearingAfterAGapInTheClock) {
    // A type change waits for its 10 ms fade; a clearing applies it at once.
    struct Case {
        const char* what;
        double cyclic;
        int64 step; // clock advance before the last block
        bool context;
        double applied;
    };
    // systemTime is in nanoseconds in VST3. So 1333333 is one 64-sample block at 48 kHz, and
    // 200000000 is a jump of 150 such blocks.
    const Case cases[] = {{"regular blocks", 1.0, 1333333, true, 0.0},
                          {"a gap clears", 1.0, 200000000, true, 1.0},
                          {"setting off", 0.0, 200000000, true, 0.0},
                          {"no process context", 1.0, 200000000, false, 0.0}};
    for (const auto& c : cases) {
        ProcessorPtr p = startedProcessor(48000, kSample32, 64);
        Changes cyclic;
        cyclic.add(kParamCyclicClear, {c.cyclic});
        ProcessContext context{};
        context.systemTime = 5000000000000;
        // Without a context the processor has no clock to compare.
        ProcessContext* ctx = c.context ? &context : nullptr;
        Audio<float> in(2, 64, 0.5f), out(2, 64);
        runBlock(*p, in, out, 64, &cyclic, ctx);
        for (int i = 0; i < 20; ++i) {
            context.systemTime += 1333333; // 64 samples at 48 kHz
            runBlock(*p, in, out, 64, nullptr, ctx);
        }
        Changes type;
        type.add(kParamType, {1.0});
        context.systemTime += 1333333;
        runBlock(*p, in, out, 64, &type, ctx);
        // One block after the type change its fade is still running, so the applied value is still
        // 0.
        ASSERT_EQ(p->dspFloat.options[kOptionEffectType].applied, 0.0) << c.what;
        context.systemTime += c.step;
        runBlock(*p, in, out, 64, nullptr, ctx);
        // Only the cyclic setting together with a visible clock jump applies the pending type at
        // once; the other cases still wait for the fade.
        EXPECT_EQ(p->dspFloat.options[kOptionEffectType].applied, c.applied) << c.what;
    }
}

TEST(ProcessorBlocks, BadBlocksAreHarmless) {
    ProcessorPtr p = startedProcessor(44100, kSample32, 256);
    // The output is prefilled with 9.0 to show whether a call wrote anything.
    Audio<float> in(2, 256, 0.5f), out(2, 256, 9.0f);
    // Zero-length and negative-length blocks write nothing.
    EXPECT_EQ(runBlock(*p, in, out, 0), kResultOk);
    EXPECT_EQ(runBlock(*p, in, out, -5), kResultOk);
    EXPECT_EQ(out.data[0][0], 9.0f);
    // No bus on one side, null channel arrays, fewer channels than the layout says.
    ProcessData d{};
    d.numSamples = 64;
    d.symbolicSampleSize = kSample32;
    d.numInputs = 0;
    d.numOutputs = 1;
    d.outputs = &out.bus;
    EXPECT_EQ(p->process(d), kResultOk);
    d.numInputs = 1;
    d.inputs = nullptr;
    EXPECT_EQ(p->process(d), kResultOk);
    Audio<float> nullIn(2, 64), oneChannel(1, 64, 0.5f);
    // The second channel pointer is null while the buffer still claims two channels.
    nullIn.pointers[1] = nullptr;
    nullIn.setPointers();
    EXPECT_EQ(runBlock(*p, nullIn, out, 64), kResultOk);
    // A one-channel input is fed against the stereo layout.
    EXPECT_EQ(runBlock(*p, oneChannel, out, 64), kResultOk);
    // A block in the other precision than the set-up is not run.
    Audio<double> in64(2, 64, 0.5), out64(2, 64, 9.0);
    // The set-up was 32-bit, so a 64-bit block returns kResultOk but leaves its output at 9.0.
    EXPECT_EQ(runBlock(*p, in64, out64, 64), kResultOk);
    EXPECT_EQ(out64.data[0][0], 9.0);
    // NaN and infinite samples pass without harm.
    Audio<float> wild(2, 256), wildOut(2, 256);
    // Channel 0 alternates NaN and +inf, and channel 1 is all -inf.
    for (int32 i = 0; i < 256; ++i) {
        wild.data[0][i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                     : std::numeric_limits<float>::infinity();
        wild.data[1][i] = -std::numeric_limits<float>::infinity();
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(runBlock(*p, wild, wildOut, 256), kResultOk);
    Audio<float> calm(2, 256, 0.25f);
    // Eighty calm blocks of 0.25 follow, and only the final output sample is checked for being
    // finite.
    settle(*p, calm, wildOut, 256, 80);
    EXPECT_TRUE(std::isfinite(wildOut.data[0][255])) << "the chain recovers after bad samples";
}

TEST(ProcessorBlocks, FlushToZeroBitIsRestored) {
#if defined(__x86_64__)
    ProcessorPtr p = startedProcessor();
    Audio<float> in(2, 128, 0.5f), out(2, 128);
    const unsigned before = _mm_getcsr();
    // 0x8000 is the MXCSR flush-to-zero bit. It is cleared, a block runs, and it must still be
    // clear; then it is set and must survive a block. The caller's register is restored at the
    // end.
    _mm_setcsr(before & ~0x8000u);
    runBlock(*p, in, out, 128);
    EXPECT_EQ(_mm_getcsr() & 0x8000u, 0u);
    _mm_setcsr(before | 0x8000u);
    runBlock(*p, in, out, 128);
    EXPECT_EQ(_mm_getcsr() & 0x8000u, 0x8000u);
    _mm_setcsr(before);
#elif defined(__aarch64__)
    // The arm64 code changes no floating-point mode: FZ stays as the host set it, either way.
    ProcessorPtr p = startedProcessor();
    Audio<float> in(2, 128, 0.5f), out(2, 128);
    const uint64_t before = Mirelo::test::readFpcr();
    // Both FZ states are tried, and each time the whole FPCR must read back exactly as written.
    for (uint64_t fz : {uint64_t(0), Mirelo::test::kFpcrFlushToZero}) {
        const uint64_t set = (before & ~Mirelo::test::kFpcrFlushToZero) | fz;
        Mirelo::test::writeFpcr(set);
        runBlock(*p, in, out, 128);
        EXPECT_EQ(Mirelo::test::readFpcr(), set);
    }
    Mirelo::test::writeFpcr(before);
#else
    GTEST_SKIP() << "no floating-point control register check for this processor";
#endif
}

// ---- State ----

std::vector<unsigned char> stateOf(const std::vector<double>& values) {
    // The state layout as the tests build it: eight zero header bytes, then each value as eight
    // little-endian bytes in index order.
    std::vector<unsigned char> bytes(8, 0);
    for (double v : values) {
        unsigned char b[8];
        encodeLittleEndian(v, b);
        bytes.insert(bytes.end(), b, b + 8);
    }
    return bytes;
}

// Builds one value per state parameter starting at index 1, so parameter i sits at position i - 1.
// The given pairs overwrite those defaults.
std::vector<double> defaultsWith(std::initializer_list<std::pair<int32, double>> changes) {
    std::vector<double> v;
    for (int32 i = 1; i <= kStateParamCount; ++i) v.push_back(kParamSpecs[i].defaultValue);
    for (auto [i, value] : changes) v[static_cast<size_t>(i - 1)] = value;
    return v;
}

TEST(ProcessorState, FreshStateBytes) {
    ProcessorPtr p = makeProcessor();
    ByteStream s;
    ASSERT_EQ(p->getState(&s), kResultOk);
    // 400 bytes is the 8-byte header plus 49 records of 8 bytes.
    ASSERT_EQ(s.bytes.size(), 400u);
    // Expected values of parameters 1 to 42 in order, each read from offset 8 + 8 * i.
    const double expected[] = {0, 0, 0, 0, 0, 2, 1, 50, 1, 0, 0, 25, 13, 0, 0, 0, 0, 50, 100, 8, 8,
                               8, 9, 9, 9, 8, 8, 9, 9,  9, 8, 8, 0,  0,  0, 0, 0, 0, 0,  0,   0, 0};
    for (size_t i = 0; i < std::size(expected); ++i) {
        unsigned char b[8];
        std::memcpy(b, s.bytes.data() + 8 + 8 * i, 8);
        EXPECT_EQ(decodeLittleEndian(b), expected[i]) << "parameter " << i + 1;
    }
    unsigned char b[8];
    std::memcpy(b, s.bytes.data() + 8 + 8 * 43, 8); // parameter 44, "Shows Tooltips"
    EXPECT_EQ(decodeLittleEndian(b), 1.0);
    // A null stream and a stream that accepts only 100 bytes both make getState fail.
    EXPECT_EQ(p->getState(nullptr), kResultFalse);
    ByteStream full;
    full.writeLimit = 100;
    EXPECT_EQ(p->getState(&full), kResultFalse);
}

TEST(ProcessorState, RoundTrip) {
    ProcessorPtr a = startedProcessor();
    Changes changes;
    changes.add(kParamMix, {0.33}).add(kParamHarmonyKey, {5.0 / 11}).add(kParamZoom, {0.75});
    changes.add(kParamLatencyNotification, {1.0});
    Audio<float> in(2, 32), out(2, 32);
    // The values reach the processor as host changes inside a normal block before getState reads
    // them.
    runBlock(*a, in, out, 32, &changes);
    ByteStream s;
    ASSERT_EQ(a->getState(&s), kResultOk);
    ProcessorPtr b = makeProcessor();
    ASSERT_EQ(b->setState(&s), kResultOk);
    // b never ran a block, so setState alone must reproduce every parameter a holds from index 1
    // up.
    for (int32 i = 1; i < kParamCount; ++i) EXPECT_EQ(b->paramValue(i), a->paramValue(i)) << i;
}

TEST(ProcessorState, DamagedStates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        tresult result;
        std::vector<std::pair<int32, double>> expected; // (index, value) after loading
    };
    // 200 bytes is 8 header bytes plus 24 records of 8, so mix lies inside the cut and zoom beyond
    // it.
    std::vector<unsigned char> half = stateOf(defaultsWith({{kParamMix, 40}, {kParamZoom, 3}}));
    half.resize(200); // header and parameters 1..24
    // Empty and too-short streams fail and change nothing. A truncated state fails but keeps the
    // records read before the end (mix 40), while later ones stay at their defaults (zoom 0). N/A
    // records ignore the stored value. Out-of-range values go to their limits, and a NaN mix falls
    // back to 100, its default.
    const Case cases[] = {
        {"empty", {}, kResultFalse, {{kParamMix, 100}}},
        {"short header", {1, 2, 3}, kResultFalse, {{kParamMix, 100}}},
        {"half a state", half, kResultFalse, {{kParamMix, 40}, {kParamZoom, 0}}},
        {"N/A records keep their defaults",
         stateOf(defaultsWith({{kParamGateType, 3}, {kParamEffectOn, 0}, {kParamReserve03, 1}})),
         kResultOk,
         {{kParamGateType, 2}, {kParamEffectOn, 1}, {kParamReserve03, 0}}},
        {"values outside their range are clamped",
         stateOf(defaultsWith({{kParamHarmonyKey, 40},
                               {kParamCustom2nd, -7},
                               {kParamZoom, 9},
                               {kParamMix, nan},
                               {kParamControl, 1e300}})),
         kResultOk,
         {{kParamHarmonyKey, 11},
          {kParamCustom2nd, 0},
          {kParamZoom, 4},
          {kParamMix, 100},
          {kParamControl, 100}}},
        {"bypass stays pending",
         stateOf(defaultsWith({{kParamBypass, 1}})),
         kResultOk,
         {{kParamBypass, 1}}},
    };
    for (const auto& c : cases) {
        ProcessorPtr p = makeProcessor();
        ByteStream s;
        s.bytes = c.bytes;
        EXPECT_EQ(p->setState(&s), c.result) << c.what;
        for (auto [i, v] : c.expected) EXPECT_EQ(p->paramValue(i), v) << c.what << " " << i;
    }
    ProcessorPtr p = makeProcessor();
    EXPECT_EQ(p->setState(nullptr), kResultFalse);
    ByteStream s;
    s.bytes = stateOf(defaultsWith({{kParamBypass, 1}}));
    p->setState(&s);
    // A state with bypass on leaves the float frame's bypass option pending rather than applied.
    EXPECT_EQ(p->dspFloat.options[kOptionBypass].pending, 1.0);
}

} // namespace
