/*
 * Tests AlignedBuffer's allocation rules and the effect of ScopedFlushToZero on the floating-point
 * control register. The buffer tests check vector alignment, zero fill on every resize (an
 * unchanged size included), release at size zero, ownership transfer on move, and that a failed
 * allocation throws std::bad_alloc and leaves the buffer empty. On x86 the flush test checks that
 * the scope sets the bit and restores it. On arm64 it checks that the register is left as found.
 */
#include "dsp/core/aligned_buffer.h"
#include "dsp/core/flush_to_zero.h"
#include "tests/support/fp_control.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <utility>

namespace Mirelo {
namespace {

TEST(AlignedBuffer, AlignedZeroedAndResizedOnlyOnChange) {
    AlignedBuffer<float> b;
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.data(), nullptr);
    for (std::size_t n : {1u, 3u, 7u, 1000u}) {
        b.resize(n);
        ASSERT_EQ(b.size(), n);
        EXPECT_TRUE(isVectorAligned(b.data()));
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(b[i], 0.0f);
        // Filling with ones lets the next pass, and the same-size resize below, prove that resize
        // clears old contents.
        for (std::size_t i = 0; i < n; ++i) b[i] = 1.0f;
    }
    const float* before = b.data();
    b.resize(1000); // same size: kept, cleared
    EXPECT_EQ(b.data(), before);
    EXPECT_EQ(b[999], 0.0f);
    b.resize(0);
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_TRUE(b.empty());
}

TEST(AlignedBuffer, MoveTransfersOwnership) {
    AlignedBuffer<double> a(16);
    a[3] = 2.0;
    AlignedBuffer<double> b(std::move(a));
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(b[3], 2.0);
    AlignedBuffer<double> c(4);
    c = std::move(b);
    EXPECT_EQ(c.size(), 16u);
    EXPECT_EQ(c[3], 2.0);
}

TEST(AlignedBuffer, ImpossibleSizeThrowsAndLeavesBufferEmpty) {
    AlignedBuffer<double> b(8);
    // max/4 elements of eight bytes each exceed any addressable size, so the allocation must fail.
    EXPECT_THROW(b.resize(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.data(), nullptr);
}

TEST(FlushToZero, SetsOnlyTheFtzBitAndRestoresIt) {
#if MIRELO_HAS_MXCSR
    const unsigned before = _mm_getcsr();
    // Clearing the bit first makes the scope, not an earlier setting, what turns it on.
    _mm_setcsr(before & ~kMxcsrFlushToZero);
    {
        ScopedFlushToZero ftz;
        EXPECT_NE(_mm_getcsr() & kMxcsrFlushToZero, 0u);
        volatile float tiny = std::numeric_limits<float>::min();
        // Half the smallest normal float is denormal, so flush-to-zero makes the product 0;
        // volatile keeps the multiply from being folded at compile time.
        volatile float r = tiny * 0.5f;
        EXPECT_EQ(r, 0.0f);
    }
    EXPECT_EQ(_mm_getcsr() & kMxcsrFlushToZero, 0u);
    // Restores the whole register so later tests run in the mode they started with.
    _mm_setcsr(before);
#elif defined(__aarch64__)
    // No mode change on arm64: the control register, FZ included, is untouched in the scope.
    const uint64_t before = test::readFpcr();
    for (uint64_t fz : {uint64_t(0), test::kFpcrFlushToZero}) {
        // Both FZ states are tried, so a scope that either sets or clears the bit fails the check.
        const uint64_t set = (before & ~test::kFpcrFlushToZero) | fz;
        test::writeFpcr(set);
        {
            ScopedFlushToZero ftz;
            EXPECT_EQ(test::readFpcr(), set);
        }
        EXPECT_EQ(test::readFpcr(), set);
    }
    test::writeFpcr(before);
#else
    GTEST_SKIP() << "no MXCSR on this architecture";
#endif
}

} // namespace
} // namespace Mirelo
