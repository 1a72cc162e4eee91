#pragma once
// Stretches or compresses one synthesised frame in time by linear interpolation. The input is
// taken as extended by one zero on each side, so the frame's ends fade instead of jumping.
#include <cstdint>

namespace Mirelo {

template <typename T>
struct CLinearResampler {
    int32_t outCount = 2; // output samples per frame
    int32_t inCount = 1;  // input samples per frame
    T step = static_cast<T>(0.5);

    // Output i samples the input at position (i + 1) * step - 1; positions are computed from
    // the index rather than accumulated, so long frames keep their accuracy in float.
    T positionOf(int32_t i) const { return static_cast<T>(i + 1) * step - static_cast<T>(1); }

    // Writes outCount samples from inCount samples; out and in must not overlap, and in must
    // be readable one element past inCount (the interior loop never weights it, but reads it).
    void process(T* out, const T* in) const {
        const int32_t n = outCount, len = inCount;
        int32_t i = 0;
        T p = positionOf(0);
        for (; i < n && p < 0; p = positionOf(++i)) out[i] = in[0] * (static_cast<T>(1) + p);
        processSimd(out, in, i, p);
        for (; i < n && p + 1 < static_cast<T>(len); p = positionOf(++i)) {
            const int32_t k = static_cast<int32_t>(p);
            out[i] = in[k] + (p - static_cast<T>(k)) * (in[k + 1] - in[k]);
        }
        for (; i < n && p < static_cast<T>(len); p = positionOf(++i)) {
            const int32_t k = static_cast<int32_t>(p);
            out[i] = in[k] * (static_cast<T>(1) - (p - static_cast<T>(k)));
        }
        for (; i < n; ++i) out[i] = 0;
    }

    // Interior samples whose both neighbours lie inside the frame, in groups the compiler can
    // keep in vector registers; advances i and p past what it wrote.
    void processSimd(T* out, const T* in, int32_t& i, T& p) const {
        constexpr int32_t kGroup = sizeof(T) == 8 ? 4 : 8;
        const T last = static_cast<T>(inCount - 1);
        while (i + kGroup <= outCount && positionOf(i + kGroup - 1) < last) {
            for (int32_t j = 0; j < kGroup; ++j) {
                const T q = positionOf(i + j);
                const int32_t k = static_cast<int32_t>(q);
                const T a = in[k];
                out[i + j] = a + (q - static_cast<T>(k)) * (in[k + 1] - a);
            }
            i += kGroup;
        }
        p = positionOf(i);
    }
};

} // namespace Mirelo
