// A reference count that other threads hold on to while its owner lets go.
#include "sdk/reference_count.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Another thread keeps taking and dropping holds while the owner lets go of the last
// reference: exactly one release finds zero (one destruction), and once it has, no hold is
// taken any more (none brings the object back).
TEST(ReferenceCount, NoHoldIsTakenOnceTheCountReachedZero) {
    for (int round = 0; round < 200; ++round) {
        Mirelo::ReferenceCount count;
        std::atomic<int> lastReleases{0};
        std::atomic<bool> started{false};
        std::thread holder([&] {
            for (int i = 0; i < 2000; ++i) {
                if (count.tryAdd() && count.remove() == 0) ++lastReleases;
                started = true;
            }
        });
        while (!started) std::this_thread::yield();
        for (int spin = 0; spin < round; ++spin) std::this_thread::yield();
        if (count.remove() == 0) ++lastReleases;
        holder.join();
        ASSERT_EQ(lastReleases, 1) << "round " << round;
        EXPECT_FALSE(count.tryAdd());
    }
}

} // namespace
