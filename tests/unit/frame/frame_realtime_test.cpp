// The block path must not allocate: every operator new while a window is open is counted.
#include "tests/support/allocation_counter.h"
#include "tests/unit/frame/frame_harness.h"

#include <vector>

namespace Mirelo::test {
namespace {

template <typename T>
class FrameRealtimeTest : public ::testing::Test {};
TYPED_TEST_SUITE(FrameRealtimeTest, SampleTypes);

// Blocks with signal and silence, parameter changes of every engine kind, option fades with
// input-source, mode, type and SRC-phase changes, and the bypass path's fade and flush: no
// allocation.
TYPED_TEST(FrameRealtimeTest, BlockPathDoesNotAllocate) {
    using T = TypeParam;
    for (double type : {0.0, 1.0}) {
        FrameHarness<T> h;
        h.set(kParamType, type);
        h.prepare(96000, 512);
        const std::vector<T> signal = testSignal<T>(512, 4);
        const std::vector<T> silent(512, T(0));
        std::vector<T> out(512), right(512);
        AllocationScope scope;
        for (int b = 0; b < 120; ++b) {
            if (b == 10) h.set(kParamControl, 70);
            if (b == 11) h.set(kParamMix, 50);
            if (b == 12) h.set(kParamHarmonyScale, 10);
            if (b == 13) h.set(kParamCustom2nd, 3);
            if (b == 14) h.set(kParamInputSource, 2);
            if (b == 16) h.set(kParamProcessMode, 1);
            if (b == 20) h.set(kParamSrcPhase, 1);
            if (b == 24) h.set(kParamProcessMode, 2);
            if (b == 27) {
                EXPECT_EQ(h.dsp->options[kOptionProcessMode].applied, 2.0);
            }
            if (b == 28) h.set(kParamType, 1 - type);
            if (b == 31) {
                EXPECT_EQ(h.dsp->options[kOptionEffectType].applied, 1 - type);
            }
            if (b == 32) h.set(kParamProcessMode, 0);
            if (b == 40) h.set(kParamGateThreshold, 80);
            if (b == 60) h.set(kParamBypass, 1);
            h.runMono((b / 30) % 2 ? silent : signal, out);
            if (h.dsp->bypassApplied()) {
                T* const channels[2] = {out.data(), right.data()};
                h.dsp->fadeAndApplyOptionsStereo(channels, 512);
                h.dsp->flush();
            }
        }
        EXPECT_EQ(scope.count(), 0) << "type " << type;
    }
}

} // namespace
} // namespace Mirelo::test
