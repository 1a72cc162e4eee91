// FIR convolver: the FFT form and both direct forms against a plain convolution, for chunks of
// any length (including one-sample chunks), and the kernel copy and rescale of the mirror.
#include "dsp/conditioning/fir_convolver.h"
#include "dsp/conditioning/stage_fir_tables.h"
#include "test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Mirelo {
namespace {

template <typename T>
class FirConvolverTest : public testing::Test {
protected:
    // Loads the kernel picked by type and minimum with the given gain. prepareForChunk gets 1 <<
    // 20, far above the largest chunk any test here passes, which is 256.
    static void load(CFirConvolver<T>& c, int type, bool minimum, T gain) {
        const StageFirKernel& k = stageFirKernel(type, minimum);
        using S = typename CFirConvolver<T>::Spectrum;
        c.loadKernel(k.block, stageSpectrum<S>(k), stageTaps<T>(k), 0, gain);
        c.prepareForChunk(1 << 20);
    }
    // The float tolerance is much looser than the double one. The chunked tests allow 20 times
    // this value.
    static double tolerance() { return std::is_same_v<T, float> ? 2e-6 : 1e-13; }
};
using SampleTypes = testing::Types<float, double>;
// Each typed test runs once for float and once for double.
TYPED_TEST_SUITE(FirConvolverTest, SampleTypes);

enum class Form { kFft, kScatter, kGather };

TYPED_TEST(FirConvolverTest, ImpulseGivesTheTapsWithoutDelay) {
    using T = TypeParam;
    // Each form gets the same impulse in a fresh convolver, so no state carries over between
    // forms.
    for (Form form : {Form::kFft, Form::kScatter, Form::kGather}) {
        CFirConvolver<T> c;
        this->load(c, kResamplerRate2, false, T(1));
        std::vector<T> x(64, T(0));
        x[0] = T(1);
        if (form == Form::kFft)
            c.processFft(x.data(), 64);
        else if (form == Form::kScatter)
            c.processDirectStrided(x.data(), 64, 1);
        else
            c.processDirect(x.data(), 64, 1);
        // An impulse at sample 0 has to come back as the taps in place, sample for sample. This
        // shows the form adds no delay.
        const StageFirKernel& k = stageFirKernel(kResamplerRate2, false);
        for (int i = 0; i < 64; ++i)
            EXPECT_NEAR(double(x[size_t(i)]), k.taps[i], this->tolerance()) << i;
    }
}

// A stream filtered chunk by chunk equals its plain convolution; chunks of one sample carry the
// whole tail, not just one overlap sample.
TYPED_TEST(FirConvolverTest, ChunkedStreamEqualsPlainConvolution) {
    using T = TypeParam;
    const StageFirKernel& k = stageFirKernel(kResamplerRate4, true);
    const auto input = test::noise<T>(900, 9);
    std::vector<double> reference(input.size(), 0.0);
    // The reference is y[p] = sum of x[p-j] * taps[j], computed in double. j runs below the
    // kernel's block length and never reaches back before the first sample.
    for (size_t p = 0; p < input.size(); ++p)
        for (size_t j = 0; j < k.block && j <= p; ++j)
            reference[p] += double(input[p - j]) * k.taps[j];
    // The sizes repeat cyclically, and the last chunk is cut to whatever is left. With {7, 128,
    // 3}, six rounds cover 828 of the 900 samples. Then 7 more follow, and the 128 is cut to the
    // last 65.
    const std::vector<std::vector<int32_t>> chunkings = {{1}, {1, 1, 5}, {7, 128, 3}, {128}};
    // The gather form is left out because it does not compute every output. The next test covers
    // it.
    for (Form form : {Form::kFft, Form::kScatter}) {
        for (const auto& sizes : chunkings) {
            CFirConvolver<T> c;
            this->load(c, kResamplerRate4, true, T(1));
            auto x = input;
            // pos is the next sample to filter, and i counts chunks so the sizes cycle.
            size_t pos = 0, i = 0;
            while (pos < x.size()) {
                const int32_t n =
                    int32_t(std::min<size_t>(size_t(sizes[i++ % sizes.size()]), x.size() - pos));
                if (form == Form::kFft)
                    c.processFft(x.data() + pos, n);
                else
                    c.processDirectStrided(x.data() + pos, n, 1);
                pos += size_t(n);
            }
            double worst = 0;
            for (size_t p = 0; p < x.size(); ++p)
                worst = std::max(worst, std::fabs(double(x[p]) - reference[p]));
            // The worst error over the whole stream is checked once, rather than sample by sample.
            EXPECT_LE(worst, 20 * this->tolerance())
                << sizes[0] << (form == Form::kFft ? " fft" : " direct");
        }
    }
}

// The gather form computes only every stride-th output, at the running grid.
TYPED_TEST(FirConvolverTest, GatherFormMatchesAtKeptPositions) {
    using T = TypeParam;
    const auto input = test::noise<T>(600, 11);
    CFirConvolver<T> full, kept;
    this->load(full, kResamplerRate4, false, T(1));
    this->load(kept, kResamplerRate4, false, T(1));
    auto a = input, b = input;
    for (size_t pos = 0; pos < a.size(); pos += 100) full.processFft(a.data() + pos, 100);
    // Chunks of 100 with stride 4: the grid offset moves 0, 0, ... (100 is a multiple of 4).
    for (size_t pos = 0; pos < b.size(); pos += 100) kept.processDirect(b.data() + pos, 100, 4, 0);
    // Only positions 0, 4, 8 and so on are compared. The gather output at the other positions is
    // not checked.
    for (size_t p = 0; p < a.size(); p += 4)
        EXPECT_NEAR(double(a[p]), double(b[p]), 20 * this->tolerance()) << p;
}

// A copy of an interpolating kernel loaded at gain 8, scaled by 1/8, must come back to its unity
// tap sum. The copy does not keep the interpolating flag.
TYPED_TEST(FirConvolverTest, MirroredKernelHasUnityGainAgain) {
    using T = TypeParam;
    CFirConvolver<T> up, down;
    up.interpolating = true;
    this->load(up, kResamplerRate8, false, T(8));
    down.copyFrom(up);
    down.scaleKernel(T(1) / T(8));
    EXPECT_FALSE(down.interpolating);
    double sum = 0;
    for (int i = 0; i < down.tapCount; ++i) sum += double(down.taps[size_t(i)]);
    EXPECT_NEAR(sum, 0.99767, 1e-4);
    std::vector<T> x(256, T(1));
    down.processFft(x.data(), 256); // the copy has a zeroed overlap
    // With a zeroed overlap, the output at sample 255 of an all-ones input is the sum of the first
    // 256 taps. The check expects that to equal the full tap sum.
    EXPECT_NEAR(double(x[255]), sum, 1e-5);
}

// With no kernel loaded, all three forms must return the chunk unchanged. The direct forms are
// called with stride 2 here.
TYPED_TEST(FirConvolverTest, UnpreparedConvolverLeavesTheChunkAlone) {
    using T = TypeParam;
    CFirConvolver<T> c;
    std::vector<T> x = {T(1), T(2), T(3)};
    c.processFft(x.data(), 3);
    c.processDirect(x.data(), 3, 2);
    c.processDirectStrided(x.data(), 3, 2);
    EXPECT_EQ(x, (std::vector<T>{T(1), T(2), T(3)}));
}

} // namespace
} // namespace Mirelo
