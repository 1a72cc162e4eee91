#pragma once
// What differs between the builds at compile time.
//   kSseBuild:       the `Mirelo (SSE)` deliverable (its own class identifiers and names).
//   kPackedFftBuild: 16-byte vectors, the packed in-place FFT back end and float spectra in the
//                    float engines; the SSE build and the arm64 code of `Mirelo`.
#include <cstddef>

namespace Mirelo {

#if defined(MIRELO_BUILD_SSE)
inline constexpr bool kSseBuild = true;
#else
inline constexpr bool kSseBuild = false;
#endif

#if defined(__aarch64__)
inline constexpr bool kArm64Build = true;
#else
inline constexpr bool kArm64Build = false;
#endif

inline constexpr bool kPackedFftBuild = kSseBuild || kArm64Build;
inline constexpr std::size_t kVectorAlignment = kPackedFftBuild ? 16 : 32;

} // namespace Mirelo
