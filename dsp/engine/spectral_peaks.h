#pragma once
// Local spectral maxima and the region of bins that belongs to each.
#include "dsp/engine/engine_simd.h"

#include <cstdint>

#if defined(__aarch64__)
#include <arm_neon.h>
#elif defined(__SSE4_1__) || defined(__AVX2__)
#include <immintrin.h>
#endif

namespace Mirelo {

// Room that peakBins and regionBegins need past their last entry: the vector path stores whole
// groups of indices and advances by the number of maxima among them.
inline constexpr int32_t kPeakListSlack = 8;

namespace detail {

// One bin of the peak walk: maxima are listed with the last minimum before them.
inline void peakEvent(bool isPeak, bool isMinimum, int32_t i, int32_t* peakBins,
                      int32_t* regionBegins, int32_t& count, int32_t& lastMinimum) {
    if (isPeak) {
        peakBins[count] = i;
        regionBegins[count] = lastMinimum;
        ++count;
    } else if (isMinimum) {
        lastMinimum = i;
    }
}

#if defined(__AVX2__)
// Permutations that move the lanes selected by an 8-bit mask to the front, in order.
struct LeftPackTable {
    alignas(32) int32_t lanes[256][8];
    constexpr LeftPackTable() : lanes() {
        for (int mask = 0; mask < 256; ++mask) {
            int n = 0;
            for (int j = 0; j < 8; ++j)
                if (mask & (1 << j)) lanes[mask][n++] = j;
            for (; n < 8; ++n) lanes[mask][n] = 0;
        }
    }
};
inline constexpr LeftPackTable kLeftPack{};

// Eight bins at once without branches: the maxima's indices and, for each, the running last
// minimum (a prefix maximum over the minima's indices) are packed to the front and stored.
inline void packPeaks(int peaks, int minima, int32_t i, int32_t* peakBins, int32_t* regionBegins,
                      int32_t& count, int32_t& lastMinimum) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(i), lane);
    const __m256i isMinimum =
        _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(minima), bits), bits);
    __m256i last = _mm256_and_si256(isMinimum, index);
    last = _mm256_max_epi32(
        last, _mm256_permutevar8x32_epi32(last, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6)));
    last = _mm256_max_epi32(
        last, _mm256_permutevar8x32_epi32(last, _mm256_setr_epi32(0, 1, 0, 1, 2, 3, 4, 5)));
    last = _mm256_max_epi32(
        last, _mm256_permutevar8x32_epi32(last, _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3)));
    last = _mm256_max_epi32(last, _mm256_set1_epi32(lastMinimum));
    const __m256i order =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(kLeftPack.lanes[peaks]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(peakBins + count),
                        _mm256_permutevar8x32_epi32(index, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(regionBegins + count),
                        _mm256_permutevar8x32_epi32(last, order));
    count += __builtin_popcount(unsigned(peaks));
    lastMinimum = _mm256_extract_epi32(last, 7);
}
#else
// Byte shuffles that move the lanes selected by a 4-bit mask to the front, in order.
struct LeftPackTable {
    alignas(16) uint8_t bytes[16][16];
    constexpr LeftPackTable() : bytes() {
        for (int mask = 0; mask < 16; ++mask) {
            int n = 0;
            for (int j = 0; j < 4; ++j)
                if (mask & (1 << j)) {
                    for (int b = 0; b < 4; ++b) bytes[mask][4 * n + b] = uint8_t(4 * j + b);
                    ++n;
                }
            for (; n < 4; ++n)
                for (int b = 0; b < 4; ++b) bytes[mask][4 * n + b] = uint8_t(b);
        }
    }
};
inline constexpr LeftPackTable kLeftPack{};

#if defined(__aarch64__)
// Four bins at once without branches, as the eight-lane form.
inline void packPeaks(int peaks, int minima, int32_t i, int32_t* peakBins, int32_t* regionBegins,
                      int32_t& count, int32_t& lastMinimum) {
    const int32x4_t lane = {0, 1, 2, 3};
    const int32x4_t bits = {1, 2, 4, 8};
    const int32x4_t index = vaddq_s32(vdupq_n_s32(i), lane);
    const uint32x4_t isMinimum = vtstq_s32(vdupq_n_s32(minima), bits);
    const int32x4_t zero = vdupq_n_s32(0);
    int32x4_t last = vandq_s32(vreinterpretq_s32_u32(isMinimum), index);
    last = vmaxq_s32(last, vextq_s32(zero, last, 3));
    last = vmaxq_s32(last, vextq_s32(zero, last, 2));
    last = vmaxq_s32(last, vdupq_n_s32(lastMinimum));
    const uint8x16_t order = vld1q_u8(kLeftPack.bytes[peaks]);
    vst1q_s32(peakBins + count,
              vreinterpretq_s32_u8(vqtbl1q_u8(vreinterpretq_u8_s32(index), order)));
    vst1q_s32(regionBegins + count,
              vreinterpretq_s32_u8(vqtbl1q_u8(vreinterpretq_u8_s32(last), order)));
    count += __builtin_popcount(unsigned(peaks));
    lastMinimum = vgetq_lane_s32(last, 3);
}
#else
// Four bins at once without branches, as the eight-lane form.
inline void packPeaks(int peaks, int minima, int32_t i, int32_t* peakBins, int32_t* regionBegins,
                      int32_t& count, int32_t& lastMinimum) {
    const __m128i bits = _mm_setr_epi32(1, 2, 4, 8);
    const __m128i index = _mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i isMinimum = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(minima), bits), bits);
    __m128i last = _mm_and_si128(isMinimum, index);
    last = _mm_max_epi32(last, _mm_slli_si128(last, 4));
    last = _mm_max_epi32(last, _mm_slli_si128(last, 8));
    last = _mm_max_epi32(last, _mm_set1_epi32(lastMinimum));
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kLeftPack.bytes[peaks]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(peakBins + count), _mm_shuffle_epi8(index, order));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(regionBegins + count),
                     _mm_shuffle_epi8(last, order));
    count += __builtin_popcount(unsigned(peaks));
    lastMinimum = _mm_extract_epi32(last, 3);
}
#endif
#endif

} // namespace detail

// Marks the bins of m[1 .. n-1] above `threshold`, lists the strict local maxima in ascending
// order (the last bin counts when it exceeds its left neighbour) and, for each maximum j,
// regionBegins[j] = the last local minimum (a bin not above either neighbour) before it.
// Returns the number of maxima. peakBins needs n/2 entries and regionBegins n/2 + 1, each plus
// kPeakListSlack; above needs n.
template <typename S>
int32_t pickSpectralPeaks(int32_t* peakBins, int32_t* regionBegins, const S* m, int32_t n,
                          int32_t* above, S threshold) {
    if (n < 2) return 0;
    for (int32_t i = 1; i < n; ++i) above[i] = m[i] > threshold;

    int32_t count = 0;
    int32_t lastMinimum = 1;
    int32_t i = 1;
    using V = Simd<S>;
    constexpr int32_t kW = V::kWidth;
#if defined(__AVX2__)
    constexpr int32_t kGroup = 8;
#else
    constexpr int32_t kGroup = 4;
#endif
    for (; i + kGroup < n; i += kGroup) {
        int peaks = 0, minima = 0;
        for (int32_t g = 0; g < kGroup; g += kW) {
            const auto v = V::loadu(m + i + g), left = V::loadu(m + i + g - 1),
                       right = V::loadu(m + i + g + 1);
            peaks |= (V::gtMask(v, left) & V::gtMask(v, right)) << g;
            minima |= (V::leMask(v, left) & V::leMask(v, right)) << g;
        }
        detail::packPeaks(peaks, minima, i, peakBins, regionBegins, count, lastMinimum);
    }
    for (; i < n - 1; ++i) {
        const S v = m[i], left = m[i - 1], right = m[i + 1];
        detail::peakEvent(v > left && v > right, v <= left && v <= right, i, peakBins, regionBegins,
                          count, lastMinimum);
    }
    detail::peakEvent(m[n - 1] > m[n - 2], false, n - 1, peakBins, regionBegins, count,
                      lastMinimum);
    return count;
}

} // namespace Mirelo
