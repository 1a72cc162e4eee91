// The block path must not allocate: every operator new while a window is open is counted.
#include "tests/unit/frame/frame_harness.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* countedAlloc(std::size_t size, std::size_t align) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
    if (size == 0) size = 1;
    void* p = nullptr;
    if (align <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else {
        size = (size + align - 1) / align * align;
        p = std::aligned_alloc(align, size);
    }
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(std::size_t size) {
    return countedAlloc(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size) {
    return countedAlloc(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t a) {
    return countedAlloc(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return countedAlloc(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace Mirelo::test {
namespace {

template <typename T>
class FrameRealtimeTest : public ::testing::Test {};
TYPED_TEST_SUITE(FrameRealtimeTest, SampleTypes);

// Blocks with signal and silence, parameter changes of every engine kind, the option fade
// with an input-source change and the bypass path's fade and flush: no allocation.
TYPED_TEST(FrameRealtimeTest, BlockPathDoesNotAllocate) {
    using T = TypeParam;
    for (double type : {0.0, 1.0}) {
        FrameHarness<T> h;
        h.set(kParamType, type);
        h.prepare(96000, 512);
        const std::vector<T> signal = testSignal<T>(512, 4);
        const std::vector<T> silent(512, T(0));
        std::vector<T> out(512), right(512);
        gAllocations = 0;
        gCounting = true;
        for (int b = 0; b < 120; ++b) {
            if (b == 10) h.set(kParamControl, 70);
            if (b == 11) h.set(kParamMix, 50);
            if (b == 12) h.set(kParamHarmonyScale, 10);
            if (b == 13) h.set(kParamCustom2nd, 3);
            if (b == 14) h.set(kParamInputSource, 2);
            if (b == 20) h.set(kParamSrcPhase, 1);
            if (b == 40) h.set(kParamGateThreshold, 80);
            if (b == 60) h.set(kParamBypass, 1);
            h.runMono((b / 30) % 2 ? silent : signal, out);
            if (h.dsp->bypassApplied()) {
                T* const channels[2] = {out.data(), right.data()};
                h.dsp->fadeAndApplyOptionsStereo(channels, 512);
                h.dsp->flush();
            }
        }
        gCounting = false;
        EXPECT_EQ(gAllocations.load(), 0) << "type " << type;
    }
}

} // namespace
} // namespace Mirelo::test
