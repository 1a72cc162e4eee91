#include "dsp/core/build_config.h"

#include <gtest/gtest.h>

TEST(BuildConfig, VectorAlignmentMatchesFlavor) {
#if defined(MIRELO_BUILD_SSE)
    EXPECT_TRUE(Mirelo::kSseBuild);
    EXPECT_EQ(Mirelo::kVectorAlignment, 16u);
#else
    EXPECT_FALSE(Mirelo::kSseBuild);
    EXPECT_EQ(Mirelo::kVectorAlignment, 32u);
#endif
}
