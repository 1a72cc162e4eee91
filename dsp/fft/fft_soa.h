#pragma once
// The packed transform on 128-bit vectors with the complex passes on split arrays: real parts in
// one half of a buffer, imaginary parts in the other. Each lane then carries a butterfly of its
// own (2 in double, 4 in float) and no pass shuffles; only the first pass (which reads the
// interleaved sample pairs and writes its outputs transposed) and the split step (which writes
// the interleaved packed layout) move data between lanes.
//
// The passes are those of fft_kernels.h: Stockham, decimation in frequency, the same stages and
// twiddles. The first pass has stride 1 and runs its vectors along p with twiddles laid out per
// group of lanes: for each r, L real parts then L imaginary parts. The split table holds
// -i W^k / 2 as real parts at [k] and imaginary parts at [m + k].
#include "dsp/fft/fft_core.h"
#include "dsp/fft/fft_kernels.h"
#include "dsp/fft/fft_simd.h"

#include <cstddef>

#if defined(__SSE4_1__) && !defined(__AVX2__)
#include <immintrin.h>
#define MIRELO_FFT_SOA 1
#endif

#if defined(MIRELO_FFT_SOA)
namespace Mirelo::detail {

struct SoaSseDouble {
    using Sample = double;
    using V = __m128d;
    static constexpr std::size_t kLanes = 2;
    static V load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V set1(double s) { return _mm_set1_pd(s); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V reverse(V a) { return _mm_shuffle_pd(a, a, 1); }
    // L interleaved complex values at p into real and imaginary parts, and back.
    static void deinterleave(const double* p, V& re, V& im) {
        const V a = load(p), b = load(p + 2);
        re = _mm_unpacklo_pd(a, b);
        im = _mm_unpackhi_pd(a, b);
    }
    static void interleave(double* p, V re, V im) {
        store(p, _mm_unpacklo_pd(re, im));
        store(p + 2, _mm_unpackhi_pd(re, im));
    }
    static void transpose(V* v) {
        const V a = _mm_unpacklo_pd(v[0], v[1]), b = _mm_unpackhi_pd(v[0], v[1]);
        v[0] = a;
        v[1] = b;
    }
};

struct SoaSseFloat {
    using Sample = float;
    using V = __m128;
    static constexpr std::size_t kLanes = 4;
    static V load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, V v) { _mm_storeu_ps(p, v); }
    static V set1(float s) { return _mm_set1_ps(s); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V reverse(V a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 1, 2, 3)); }
    static void deinterleave(const float* p, V& re, V& im) {
        const V a = load(p), b = load(p + 4);
        re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    }
    static void interleave(float* p, V re, V im) {
        store(p, _mm_unpacklo_ps(re, im));
        store(p + 4, _mm_unpackhi_ps(re, im));
    }
    static void transpose(V* v) { _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]); }
};

template <typename T>
struct SoaOpsFor;
template <>
struct SoaOpsFor<double> {
    using type = SoaSseDouble;
};
template <>
struct SoaOpsFor<float> {
    using type = SoaSseFloat;
};

template <class O, bool Inv>
struct SoaPasses {
    using T = typename O::Sample;
    using V = typename O::V;
    static constexpr std::size_t L = O::kLanes;
    struct C {
        V re, im;
    };

    static C add(C a, C b) { return {O::add(a.re, b.re), O::add(a.im, b.im)}; }
    static C sub(C a, C b) { return {O::sub(a.re, b.re), O::sub(a.im, b.im)}; }
    static C scale(C a, V s) { return {O::mul(a.re, s), O::mul(a.im, s)}; }
    // a w forward, a conj(w) inverse.
    static C twiddle(C a, C w) {
        if constexpr (Inv)
            return {O::add(O::mul(a.re, w.re), O::mul(a.im, w.im)),
                    O::sub(O::mul(a.im, w.re), O::mul(a.re, w.im))};
        else
            return {O::sub(O::mul(a.re, w.re), O::mul(a.im, w.im)),
                    O::add(O::mul(a.re, w.im), O::mul(a.im, w.re))};
    }
    // a + q b and a - q b with q = -i (forward) or +i (inverse).
    static void turn(C a, C b, C& plus, C& minus) {
        const C x = {O::add(a.re, b.im), O::sub(a.im, b.re)}; // a - i b
        const C y = {O::sub(a.re, b.im), O::add(a.im, b.re)}; // a + i b
        plus = Inv ? y : x;
        minus = Inv ? x : y;
    }

    static void butterfly4(C a, C b, C c, C d, C& y0, C& y1, C& y2, C& y3) {
        const C apc = add(a, c), amc = sub(a, c);
        const C bpd = add(b, d), bmd = sub(b, d);
        y0 = add(apc, bpd);
        y2 = sub(apc, bpd);
        turn(amc, bmd, y1, y3);
    }

    // As FftPasses::butterfly8.
    static void butterfly8(C* v) {
        const V c = O::set1(T(0.70710678118654752440084436210484903928L));
        const C a0 = add(v[0], v[4]), d0 = sub(v[0], v[4]);
        const C a1 = add(v[1], v[5]), d1 = sub(v[1], v[5]);
        const C a2 = add(v[2], v[6]), d2 = sub(v[2], v[6]);
        const C a3 = add(v[3], v[7]), d3 = sub(v[3], v[7]);
        butterfly4(a0, a1, a2, a3, v[0], v[2], v[4], v[6]);
        C p1, m1, p3, m3, apc, amc;
        turn(d1, d1, p1, m1);
        turn(d3, d3, p3, m3);
        turn(d0, d2, apc, amc);
        const C b1 = scale(p1, c), b3 = scale(m3, O::sub(O::set1(T(0)), c));
        const C bpd = add(b1, b3), bmd = sub(b1, b3);
        v[1] = add(apc, bpd);
        v[5] = sub(apc, bpd);
        turn(amc, bmd, v[3], v[7]);
    }

    template <int R>
    static void butterfly(C* v) {
        if constexpr (R == 8)
            butterfly8(v);
        else if constexpr (R == 4)
            butterfly4(v[0], v[1], v[2], v[3], v[0], v[1], v[2], v[3]);
        else if constexpr (R == 2) {
            const C a = v[0];
            v[0] = add(a, v[1]);
            v[1] = sub(a, v[1]);
        }
    }

    static C loadC(const T* re, const T* im, std::size_t i) {
        return {O::load(re + i), O::load(im + i)};
    }
    static void storeC(T* re, T* im, std::size_t i, C v) {
        O::store(re + i, v.re);
        O::store(im + i, v.im);
    }

    // A pass of stride s >= L on split arrays (x to y; each array m real then m imaginary parts).
    // Forward: x[q + s (p + r span)] -> y[q + s (R p + r)] with twiddles after the butterfly; the
    // inverse reads where the forward one wrote, twiddles first, and writes where it read.
    template <int R>
    static void strided(const FftStage& st, const T* tw, const T* xr, const T* xi, T* yr, T* yi) {
        const std::size_t span = st.span, s = st.stride, jump = s * span;
        for (std::size_t p = 0; p < span; ++p) {
            // Forward: from (p, r span) to (R p, r); inverse: the other way.
            const std::size_t in = Inv ? R * s * p : s * p, out = Inv ? s * p : R * s * p;
            const std::size_t inStep = Inv ? s : jump, outStep = Inv ? jump : s;
            C w[R];
            for (int r = 1; r < R; ++r) {
                const T* t = tw + 2 * (R - 1) * p + 2 * (r - 1);
                w[r] = {O::set1(t[0]), O::set1(t[1])};
            }
            for (std::size_t q = 0; q < s; q += L) {
                C v[R];
                for (int r = 0; r < R; ++r) v[r] = loadC(xr, xi, in + q + r * inStep);
                if constexpr (Inv) {
                    if (p != 0)
                        for (int r = 1; r < R; ++r) v[r] = twiddle(v[r], w[r]);
                }
                butterfly<R>(v);
                if constexpr (!Inv) {
                    if (p != 0)
                        for (int r = 1; r < R; ++r) v[r] = twiddle(v[r], w[r]);
                }
                for (int r = 0; r < R; ++r) storeC(yr, yi, out + q + r * outStep, v[r]);
            }
        }
    }

    // The first pass (stride 1, R a multiple of L): between the interleaved pairs z and split y.
    template <int R>
    static void firstForward(const FftStage& st, const T* tw, const T* z, T* yr, T* yi) {
        const std::size_t span = st.span;
        for (std::size_t p = 0; p < span; p += L) {
            const T* t = tw + 2 * (R - 1) * p;
            C v[R];
            for (int r = 0; r < R; ++r) O::deinterleave(z + 2 * (p + r * span), v[r].re, v[r].im);
            butterfly<R>(v);
            for (int r = 1; r < R; ++r) {
                const T* g = t + 2 * L * (r - 1);
                v[r] = twiddle(v[r], {O::load(g), O::load(g + L)});
            }
            for (int r0 = 0; r0 < R; r0 += int(L)) {
                V re[L], im[L];
                for (std::size_t j = 0; j < L; ++j) {
                    re[j] = v[r0 + int(j)].re;
                    im[j] = v[r0 + int(j)].im;
                }
                O::transpose(re);
                O::transpose(im);
                for (std::size_t j = 0; j < L; ++j) {
                    O::store(yr + R * (p + j) + r0, re[j]);
                    O::store(yi + R * (p + j) + r0, im[j]);
                }
            }
        }
    }

    template <int R>
    static void firstInverse(const FftStage& st, const T* tw, const T* yr, const T* yi, T* z) {
        const std::size_t span = st.span;
        for (std::size_t p = 0; p < span; p += L) {
            const T* t = tw + 2 * (R - 1) * p;
            C v[R];
            for (int r0 = 0; r0 < R; r0 += int(L)) {
                V re[L], im[L];
                for (std::size_t j = 0; j < L; ++j) {
                    re[j] = O::load(yr + R * (p + j) + r0);
                    im[j] = O::load(yi + R * (p + j) + r0);
                }
                O::transpose(re);
                O::transpose(im);
                for (std::size_t j = 0; j < L; ++j) v[r0 + int(j)] = {re[j], im[j]};
            }
            for (int r = 1; r < R; ++r) {
                const T* g = t + 2 * L * (r - 1);
                v[r] = twiddle(v[r], {O::load(g), O::load(g + L)});
            }
            butterfly<R>(v);
            for (int r = 0; r < R; ++r) O::interleave(z + 2 * (p + r * span), v[r].re, v[r].im);
        }
    }

    static void run(const FftStage& st, const T* table, const T* xr, const T* xi, T* yr, T* yi) {
        const T* tw = table + st.twiddles;
        switch (st.radix) {
        case 8:
            return strided<8>(st, tw, xr, xi, yr, yi);
        case 4:
            return strided<4>(st, tw, xr, xi, yr, yi);
        default:
            return strided<2>(st, tw, xr, xi, yr, yi);
        }
    }
};

// The split step between the complex transform Z (split arrays) and the packed real spectrum, as
// FftSplit's: X[k] = E + t, X[m-k] = conj(E - t) with E = (Z[k] + conj Z[m-k]) / 2 and
// t = c_k (Z[k] - conj Z[m-k]), c_k = -i W^k / 2; for 0 < k < m, k != m/2 that formula gives
// each bin on its own too. It is fused with the last pass of radix R (span 1, stride s = m / R;
// R = 1: no pass), whose butterfly groups q and s - q hold the bins k and m - k that it pairs.
// Vectors take groups q .. q+L-1 with their partners s-q-L+1 .. s-q (lanes reversed); group 0
// and the groups near s/2 that would overlap run one by one.
template <class O>
struct SoaSplit {
    using T = typename O::Sample;
    using V = typename O::V;
    static constexpr std::size_t L = O::kLanes;
    using S = ScalarOps<T>;
    using SV = typename S::V;

    // Groups the vector loop leaves: 0 and first .. last.
    struct Leftover {
        static constexpr std::size_t kMax = 2 * L;
        std::size_t first, last;
        std::size_t count() const { return 1 + (last + 1 - first); }
        std::size_t group(std::size_t i) const { return i == 0 ? 0 : first + i - 1; }
        std::size_t index(std::size_t g) const { return g == 0 ? 0 : 1 + g - first; }
    };
    // First group the vector loop does not take, for stride s.
    static std::size_t vectorEnd(std::size_t s) {
        std::size_t q = 1;
        while (2 * q + 2 * L - 2 < s) q += L;
        return q;
    }
    static Leftover leftover(std::size_t s) {
        const std::size_t q = vectorEnd(s);
        return {q, s - q};
    }

    // Packed X[k] (or X[m-k] from the reversed lanes) from a = Z[k ..], b = Z[m-k ..] reversed.
    static void forwardPair(V ar, V ai, V br, V bi, V wr, V wi, T* outK, T* outMk) {
        const V half = O::set1(T(0.5)), zero = O::set1(T(0));
        const V er = O::mul(half, O::add(ar, br)), ei = O::mul(half, O::sub(ai, bi));
        const V dr = O::sub(ar, br), di = O::add(ai, bi);
        const V tr = O::sub(O::mul(dr, wr), O::mul(di, wi));
        const V ti = O::add(O::mul(dr, wi), O::mul(di, wr));
        // (Re, -Im) of X[k] = E + t and of X[m-k] = conj(E - t).
        O::interleave(outK, O::add(er, tr), O::sub(zero, O::add(ei, ti)));
        O::interleave(outMk, O::reverse(O::sub(er, tr)), O::reverse(O::sub(ei, ti)));
    }

    template <int R>
    static void forward(std::size_t s, std::size_t m, const T* c, const T* zr, const T* zi,
                        T* out) {
        using P = SoaPasses<O, false>;
        using C = typename P::C;
        const T *cr = c, *ci = c + m;
        const std::size_t qEnd = vectorEnd(s);
        for (std::size_t q = 1; q < qEnd; q += L) {
            const std::size_t qm = s - q - (L - 1);
            C a[R], b[R];
            for (int r = 0; r < R; ++r) {
                a[r] = P::loadC(zr, zi, q + s * r);
                b[r] = P::loadC(zr, zi, qm + s * r);
            }
            P::template butterfly<R>(a);
            P::template butterfly<R>(b);
            for (int j = 0; j < R; ++j) {
                const std::size_t k = q + s * j, mk = qm + s * (R - 1 - j);
                const C& bj = b[R - 1 - j];
                forwardPair(a[j].re, a[j].im, O::reverse(bj.re), O::reverse(bj.im), O::load(cr + k),
                            O::load(ci + k), out + 2 * k, out + 2 * mk);
            }
        }
        const Leftover left = leftover(s);
        SV z[Leftover::kMax][R];
        for (std::size_t i = 0; i < left.count(); ++i) {
            const std::size_t g = left.group(i);
            for (int r = 0; r < R; ++r) z[i][r] = {zr[g + s * r], zi[g + s * r]};
            FftPasses<S, false>::template butterfly<R>(z[i]);
        }
        for (std::size_t i = 0; i < left.count(); ++i) {
            const std::size_t g = left.group(i);
            for (int j = 0; j < R; ++j) {
                const std::size_t k = g + s * j;
                const SV a = z[i][j];
                if (k == 0) {
                    out[0] = a.re + a.im;
                    out[1] = a.re - a.im;
                } else if (2 * k == m) {
                    // X[m/2] = conj Z[m/2].
                    out[2 * k] = a.re;
                    out[2 * k + 1] = a.im;
                } else {
                    const std::size_t mk = m - k;
                    const SV b = z[left.index(mk % s)][mk / s];
                    const T er = T(0.5) * (a.re + b.re), ei = T(0.5) * (a.im - b.im);
                    const T dr = a.re - b.re, di = a.im + b.im;
                    out[2 * k] = er + (dr * cr[k] - di * ci[k]);
                    out[2 * k + 1] = -(ei + (dr * ci[k] + di * cr[k]));
                }
            }
        }
    }

    // Z for an inverse gain of n/2: Z[k] = e + u with e = (X[k] + conj X[m-k]) / 2 and
    // u = conj(2 c_k) (X[k] - conj X[m-k]) / 2, then Z[m-k] = conj(e - u). The packed values are
    // (Re, -Im): xr, sa of bin k, yr, sb of bin m-k.
    static void inversePair(V xr, V sa, V yr, V sb, V wr, V wi, V& zr, V& zi, V& zmr, V& zmi) {
        const V half = O::set1(T(0.5)), zero = O::set1(T(0));
        const V er = O::mul(half, O::add(xr, yr)), ei = O::mul(half, O::sub(sb, sa));
        const V dr = O::sub(xr, yr), di = O::sub(zero, O::add(sa, sb));
        const V ur = O::add(O::mul(dr, wr), O::mul(di, wi));
        const V ui = O::sub(O::mul(di, wr), O::mul(dr, wi));
        zr = O::add(er, ur);
        zi = O::add(ei, ui);
        zmr = O::sub(er, ur);
        zmi = O::sub(ui, ei);
    }

    template <int R>
    static void inverse(std::size_t s, std::size_t m, const T* c, const T* in, T* zr, T* zi) {
        using P = SoaPasses<O, true>;
        using C = typename P::C;
        const T *cr = c, *ci = c + m;
        const std::size_t qEnd = vectorEnd(s);
        for (std::size_t q = 1; q < qEnd; q += L) {
            const std::size_t qm = s - q - (L - 1);
            C a[R], b[R];
            for (int j = 0; j < R; ++j) {
                const std::size_t k = q + s * j, mk = qm + s * (R - 1 - j);
                V xr, sa, yr, sb, zmr, zmi;
                O::deinterleave(in + 2 * k, xr, sa);
                O::deinterleave(in + 2 * mk, yr, sb);
                inversePair(xr, sa, O::reverse(yr), O::reverse(sb), O::load(cr + k),
                            O::load(ci + k), a[j].re, a[j].im, zmr, zmi);
                b[R - 1 - j] = {O::reverse(zmr), O::reverse(zmi)};
            }
            P::template butterfly<R>(a);
            P::template butterfly<R>(b);
            for (int r = 0; r < R; ++r) {
                P::storeC(zr, zi, q + s * r, a[r]);
                P::storeC(zr, zi, qm + s * r, b[r]);
            }
        }
        const Leftover left = leftover(s);
        for (std::size_t i = 0; i < left.count(); ++i) {
            const std::size_t g = left.group(i);
            SV z[R];
            for (int j = 0; j < R; ++j) {
                const std::size_t k = g + s * j;
                if (k == 0) {
                    z[j] = {T(0.5) * (in[0] + in[1]), T(0.5) * (in[0] - in[1])};
                } else if (2 * k == m) {
                    z[j] = {in[2 * k], in[2 * k + 1]};
                } else {
                    const std::size_t mk = m - k;
                    const T xr = in[2 * k], sa = in[2 * k + 1], yr = in[2 * mk],
                            sb = in[2 * mk + 1];
                    const T er = T(0.5) * (xr + yr), ei = T(0.5) * (sb - sa);
                    const T dr = xr - yr, di = -(sa + sb);
                    z[j] = {er + (dr * cr[k] + di * ci[k]), ei + (di * cr[k] - dr * ci[k])};
                }
            }
            FftPasses<S, true>::template butterfly<R>(z);
            for (int r = 0; r < R; ++r) {
                zr[g + s * r] = z[r].re;
                zi[g + s * r] = z[r].im;
            }
        }
    }
};

// The packed transform: the first pass from the interleaved pairs in a into a work buffer, the
// other passes between two work buffers, then the split step into a; the inverse backwards. The
// passes of large sizes read and write eight or more streams a power of two apart, which would
// all fall into the same cache sets: the work layout offsets the imaginary parts and the second
// buffer by fractions of a page.
template <class O>
struct SoaTransform {
    using T = typename O::Sample;
    using Forward = SoaPasses<O, false>;
    using Backward = SoaPasses<O, true>;

    struct Layout {
        std::size_t im, second, count; // offsets of the imaginary parts, of buffer 2; size
    };
    static Layout layout(std::size_t m) {
        const std::size_t page = 4096 / sizeof(T);
        const std::size_t imPad = m >= page ? page / 2 : 0, bufferPad = m >= page ? page / 4 : 0;
        const std::size_t im = m + imPad, second = im + m + bufferPad;
        return {im, second, second + im + m};
    }

    // The last stage goes into the split step unless it is radix 8 (too many vectors at once);
    // then the split step runs on its own, as "radix 1".
    static constexpr bool kFuseRadix8 = false;
    static int plainPasses(const FftStage* stages, int count) {
        const FftStage& last = stages[count - 1];
        // Small strides leave most groups to the scalar code.
        const bool fuse = last.stride >= 8 * O::kLanes && (last.radix <= 4 || kFuseRadix8);
        return fuse ? count - 1 : count;
    }

    template <bool Inv>
    static void split(const FftStage* stages, int count, std::size_t m, const T* c, const T* in,
                      T* zr, T* zi, T* out) {
        const int plain = plainPasses(stages, count);
        const std::size_t radix = plain == count ? 1 : stages[count - 1].radix;
        const std::size_t s = m / radix;
        switch (radix) {
        case 8:
            if constexpr (kFuseRadix8) {
                if constexpr (Inv)
                    return SoaSplit<O>::template inverse<8>(s, m, c, in, zr, zi);
                else
                    return SoaSplit<O>::template forward<8>(s, m, c, zr, zi, out);
            }
            break;
        case 4:
            if constexpr (Inv)
                return SoaSplit<O>::template inverse<4>(s, m, c, in, zr, zi);
            else
                return SoaSplit<O>::template forward<4>(s, m, c, zr, zi, out);
        case 2:
            if constexpr (Inv)
                return SoaSplit<O>::template inverse<2>(s, m, c, in, zr, zi);
            else
                return SoaSplit<O>::template forward<2>(s, m, c, zr, zi, out);
        default:
            break;
        }
        if constexpr (Inv)
            SoaSplit<O>::template inverse<1>(s, m, c, in, zr, zi);
        else
            SoaSplit<O>::template forward<1>(s, m, c, zr, zi, out);
    }

    static void forwardPacked(const FftStage* stages, int count, const T* table, std::size_t split,
                              std::size_t m, T* a, T* work) {
        const Layout l = layout(m);
        const int plain = plainPasses(stages, count);
        T* x = work;
        const T* tw = table + stages[0].twiddles;
        if (stages[0].radix == 8)
            Forward::template firstForward<8>(stages[0], tw, a, x, x + l.im);
        else
            Forward::template firstForward<4>(stages[0], tw, a, x, x + l.im);
        for (int i = 1; i < plain; ++i) {
            T* y = x == work ? work + l.second : work;
            Forward::run(stages[i], table, x, x + l.im, y, y + l.im);
            x = y;
        }
        SoaTransform::split<false>(stages, count, m, table + split, nullptr, x, x + l.im, a);
    }

    static void inversePacked(const FftStage* stages, int count, const T* table, std::size_t split,
                              std::size_t m, T* a, T* work) {
        const Layout l = layout(m);
        const int plain = plainPasses(stages, count);
        T* x = plain % 2 == 1 ? work : work + l.second;
        SoaTransform::split<true>(stages, count, m, table + split, a, x, x + l.im, nullptr);
        for (int i = plain - 1; i >= 1; --i) {
            T* y = x == work ? work + l.second : work;
            Backward::run(stages[i], table, x, x + l.im, y, y + l.im);
            x = y;
        }
        const T* tw = table + stages[0].twiddles;
        if (stages[0].radix == 8)
            Backward::template firstInverse<8>(stages[0], tw, x, x + l.im, a);
        else
            Backward::template firstInverse<4>(stages[0], tw, x, x + l.im, a);
    }
};

} // namespace Mirelo::detail
#endif
