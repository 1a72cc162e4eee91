// Nothing on the audio path allocates: blocks, ratio and mix changes, silence and re-enabling.
// Its own executable: it replaces the global allocation functions.
#include "tests/unit/engine/engine_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (counting) ++allocations;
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

namespace Mirelo::test {
namespace {

template <typename T>
void runWithoutAllocating(Mode mode) {
    auto e = makeEngine<T>(96000, mode, 5, 1024);
    const auto tone = harmonicTone(96000, 0.3);
    std::vector<T> x(tone.begin(), tone.end()), silence(1024, T(0));
    counting = true;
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
    counting = false;
    EXPECT_EQ(allocations.exchange(0), 0) << modeName(mode);
}

TEST(EngineRealtime, ProcessingNeverAllocates) {
    for (Mode m : {Mode::Responsive, Mode::Stable, Mode::Maximum}) {
        runWithoutAllocating<float>(m);
        runWithoutAllocating<double>(m);
    }
}

} // namespace
} // namespace Mirelo::test
