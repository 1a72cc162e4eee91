/*
 * Checks the build flags against the configured flavor: SSE and arm64 builds use packed FFTs and
 * 16-byte vector alignment, while any other build has neither SSE nor packed FFTs and uses 32-byte
 * alignment.
 */
#include "dsp/core/build_config.h"

#include <gtest/gtest.h>

// (SSE deliverable, packed-FFT build, vector alignment) per flavor.
TEST(BuildConfig, VectorAlignmentMatchesFlavor) {
#if defined(MIRELO_BUILD_SSE)
    const bool sse = true, packed = true;
    const std::size_t alignment = 16;
#elif defined(MIRELO_BUILD_ARM64)
    const bool sse = false, packed = true;
    const std::size_t alignment = 16;
    EXPECT_TRUE(Mirelo::kArm64Build);
#else
    const bool sse = false, packed = false;
    const std::size_t alignment = 32;
#endif
    EXPECT_EQ(Mirelo::kSseBuild, sse);
    EXPECT_EQ(Mirelo::kPackedFftBuild, packed);
    EXPECT_EQ(Mirelo::kVectorAlignment, alignment);
}
