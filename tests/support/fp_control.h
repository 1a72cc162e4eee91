#pragma once
// The arm64 floating-point control register, for tests that check the plug-in leaves it alone.
#include <cstdint>

#if defined(__aarch64__)
namespace Mirelo::test {

inline constexpr std::uint64_t kFpcrFlushToZero = std::uint64_t(1) << 24; // FZ

inline std::uint64_t readFpcr() {
    std::uint64_t v;
    asm volatile("mrs %0, fpcr" : "=r"(v));
    return v;
}

inline void writeFpcr(std::uint64_t v) {
    asm volatile("msr fpcr, %0" : : "r"(v));
}

} // namespace Mirelo::test
#endif
