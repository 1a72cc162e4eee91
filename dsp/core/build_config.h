#pragma once
// What differs between the two deliverables at compile time.
#include <cstddef>

namespace Mirelo {

#if defined(MIRELO_BUILD_SSE)
inline constexpr bool kSseBuild = true;
inline constexpr std::size_t kVectorAlignment = 16;
#else
inline constexpr bool kSseBuild = false;
inline constexpr std::size_t kVectorAlignment = 32;
#endif

} // namespace Mirelo
