// The transforms run on the audio thread: they must not allocate. Counts every operator new of
// the process while a transform runs.
#include "dsp/fft/real_fft.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {
bool gCounting = false;
int gAllocations = 0;

void* allocate(std::size_t bytes, std::size_t alignment) {
    if (gCounting) ++gAllocations;
    bytes = bytes == 0 ? alignment : (bytes + alignment - 1) / alignment * alignment;
    void* p = alignment <= alignof(std::max_align_t) ? std::malloc(bytes)
                                                     : std::aligned_alloc(alignment, bytes);
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(std::size_t bytes) {
    return allocate(bytes, alignof(std::max_align_t));
}
void* operator new(std::size_t bytes, std::align_val_t a) {
    return allocate(bytes, std::size_t(a));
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

        gAllocations = 0;
        gCounting = true;
        otfft.forward(frame.data(), spectrum.data());
        otfft.inverse(spectrum.data(), frame.data());
        packedFloat.transform(0, af.data());
        packedFloat.transform(1, af.data());
        packedDouble.forward(a.data());
        packedDouble.inverse(a.data());
        gCounting = false;
        EXPECT_EQ(gAllocations, 0) << "n=" << n;
    }
}

TEST(RealFftRealTime, PlanningAllocatesSoTheCounterWorks) {
    gAllocations = 0;
    gCounting = true;
    RealFft<float, kConvTypePacked> fft;
    fft.setup(256);
    gCounting = false;
    EXPECT_GT(gAllocations, 0);
}

} // namespace
} // namespace Mirelo
