// Nothing on the audio path allocates: block processing of the gate and the converter stages,
// and the "SRC Phase" reconfiguration that the frame runs on the audio thread.
#include "dsp/conditioning/noise_gate.h"
#include "stage_pair.h"
#include "test_signals.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <memory>

namespace Mirelo {
namespace {

template <typename T>
class RealtimeTest : public testing::Test {};
using SampleTypes = testing::Types<float, double>;
TYPED_TEST_SUITE(RealtimeTest, SampleTypes);

TYPED_TEST(RealtimeTest, BlockProcessingAndPhaseSwitchDoNotAllocate) {
    using T = TypeParam;
    {
        test::AllocationScope scope;
        auto probe = std::make_unique<int>(1); // the counter sees allocations
        EXPECT_GT(scope.count(), 0);
    }
    for (int32_t rate : {48000, 96000, 384000, 768000}) {
        test::StageChain<T> chain;
        chain.configure(rate, false);
        chain.allocate(512);
        CNoiseGate<T> gate;
        gate.setSampleRate(T(rate));
        gate.applyGateType(2.0, T(rate));
        gate.setThreshold(T(-105));
        auto x = test::noise<T>(512, 2);
        test::AllocationScope scope;
        for (int32_t n : {512, 1, 7, 300}) {
            gate.process(x.data(), n, false);
            chain.run(x.data(), n, false);
        }
        chain.configure(rate, true); // same kernel sizes: no new buffers
        chain.run(x.data(), 512, false);
        chain.run(x.data(), 512, true);
        EXPECT_EQ(scope.count(), 0) << rate;
    }
}

} // namespace
} // namespace Mirelo
