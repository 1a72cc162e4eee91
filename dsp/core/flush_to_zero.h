#pragma once
// Turns on flush-to-zero for the duration of a scope, touching only the FTZ bit of the SSE
// control register, and puts back the bit it found (other bits stay as they are then).
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#include <xmmintrin.h>
#define MIRELO_HAS_MXCSR 1
#else
#define MIRELO_HAS_MXCSR 0
#endif

namespace Mirelo {

inline constexpr uint32_t kMxcsrFlushToZero = 0x8000;

class ScopedFlushToZero {
public:
    ScopedFlushToZero() noexcept {
#if MIRELO_HAS_MXCSR
        const uint32_t csr = _mm_getcsr();
        saved_ = csr & kMxcsrFlushToZero;
        _mm_setcsr(csr | kMxcsrFlushToZero);
#endif
    }
    ~ScopedFlushToZero() {
#if MIRELO_HAS_MXCSR
        _mm_setcsr((_mm_getcsr() & ~kMxcsrFlushToZero) | saved_);
#endif
    }
    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
    uint32_t saved_ = 0;
};

} // namespace Mirelo
