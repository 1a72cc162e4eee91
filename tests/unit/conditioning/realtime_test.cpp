// Nothing on the audio path allocates: block processing of the gate and the converter stages,
// and the "SRC Phase" reconfiguration that the frame runs on the audio thread.
#include "dsp/conditioning/noise_gate.h"
#include "stage_pair.h"
#include "test_signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
    ++gAllocations;
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace Mirelo {
namespace {

template <typename T>
class RealtimeTest : public testing::Test {};
using SampleTypes = testing::Types<float, double>;
TYPED_TEST_SUITE(RealtimeTest, SampleTypes);

TYPED_TEST(RealtimeTest, BlockProcessingAndPhaseSwitchDoNotAllocate) {
    using T = TypeParam;
    const long start = gAllocations.load();
    auto probe = std::make_unique<int>(1); // the counter sees allocations
    EXPECT_GT(gAllocations.load(), start);
    for (int32_t rate : {48000, 96000, 384000, 768000}) {
        test::StageChain<T> chain;
        chain.configure(rate, false);
        chain.allocate(512);
        CNoiseGate<T> gate;
        gate.setSampleRate(T(rate));
        gate.applyGateType(2.0, T(rate));
        gate.setThreshold(T(-105));
        auto x = test::noise<T>(512, 2);
        const long before = gAllocations.load();
        for (int32_t n : {512, 1, 7, 300}) {
            gate.process(x.data(), n, false);
            chain.run(x.data(), n, false);
        }
        chain.configure(rate, true); // same kernel sizes: no new buffers
        chain.run(x.data(), 512, false);
        chain.run(x.data(), 512, true);
        EXPECT_EQ(gAllocations.load(), before) << rate;
    }
}

} // namespace
} // namespace Mirelo
