// The transforms run on the audio thread: they must not allocate. Counts every operator new of
// the process while a transform runs.
#include "dsp/fft/real_fft.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace Mirelo {
namespace {

TEST(RealFftRealTime, TransformsDoNotAllocate) {
    for (std::size_t n : {4u, 64u, 2048u, 65536u}) {
        RealFft<double, kConvTypeOtfft> otfft;
        RealFft<float, kConvTypePacked> packedFloat;
        RealFft<double, kConvTypePacked> packedDouble;
        otfft.setup(n);
        packedFloat.setup(std::int32_t(n));
        packedDouble.setup(std::int32_t(n));
        std::vector<double> frame(n, 0.5), spectrum(2 * n), a(n, 0.5);
        std::vector<float> af(n, 0.5f);

        test::AllocationScope scope;
        otfft.forward(frame.data(), spectrum.data());
        otfft.inverse(spectrum.data(), frame.data());
        packedFloat.transform(0, af.data());
        packedFloat.transform(1, af.data());
        packedDouble.forward(a.data());
        packedDouble.inverse(a.data());
        EXPECT_EQ(scope.count(), 0) << "n=" << n;
    }
}

TEST(RealFftRealTime, PlanningAllocatesSoTheCounterWorks) {
    test::AllocationScope scope;
    RealFft<float, kConvTypePacked> fft;
    fft.setup(256);
    EXPECT_GT(scope.count(), 0);
}

} // namespace
} // namespace Mirelo
