#pragma once
// The passes of the transform, written once over the operations of fft_simd.h.
//
// Complex FFT: Stockham auto-sort, decimation in frequency. A pass with sub-transform length
// L = R * span (radix R of 2, 4 or 8) and stride s maps x[q + s (p + r span)] to y[q + s (R p + r)]
// with the twiddles w^(r p), w = e^(-2 pi i / L); no bit reversal is needed. The inverse runs the
// same passes transposed and backwards with conjugate twiddles.
//
// Split step between the complex transform Z of z[j] = x[2j] + i x[2j+1] (m = n/2 points) and the
// real spectrum X: with E = (Z[k] + conj Z[m-k]) / 2, O = -i (Z[k] - conj Z[m-k]) / 2 and
// t = W^k O (W = e^(-2 pi i / n)): X[k] = E + t and X[m-k] = conj(E - t).
#include "dsp/fft/fft_core.h"
#include "dsp/fft/fft_simd.h"

#include <cstddef>

namespace Mirelo::detail {

template <class O, bool Inv>
struct FftPasses {
    using T = typename O::Sample;
    using V = typename O::V;
    using Tw = typename O::Tw;
    static constexpr std::size_t W = O::kWidth;

    static V twiddle(V a, Tw w) {
        if constexpr (Inv)
            return O::mulConj(a, w);
        else
            return O::mul(a, w);
    }
    // a + q b and a - q b with q = -i (forward) or +i (inverse), the transform's quarter turn.
    static void turn(V a, V b, V& plus, V& minus) {
        if constexpr (Inv)
            O::addSubNegI(a, b, minus, plus);
        else
            O::addSubNegI(a, b, plus, minus);
    }

    static void butterfly4(V a, V b, V c, V d, V& y0, V& y1, V& y2, V& y3) {
        const V apc = O::add(a, c), amc = O::sub(a, c);
        const V bpd = O::add(b, d), bmd = O::sub(b, d);
        y0 = O::add(apc, bpd);
        y2 = O::sub(apc, bpd);
        turn(amc, bmd, y1, y3);
    }

    // Radix 8 as two halves: x[r] + x[r+4] into the even outputs, (x[r] - x[r+4]) w8^r into the
    // odd ones, each half a length-4 transform. w8 = (1 + q) / sqrt 2, w8^2 = q,
    // w8^3 = (q - 1) / sqrt 2; the factors q go into the additions.
    static void butterfly8(V* v) {
        const T c = T(0.70710678118654752440084436210484903928L);
        const V a0 = O::add(v[0], v[4]), d0 = O::sub(v[0], v[4]);
        const V a1 = O::add(v[1], v[5]), d1 = O::sub(v[1], v[5]);
        const V a2 = O::add(v[2], v[6]), d2 = O::sub(v[2], v[6]);
        const V a3 = O::add(v[3], v[7]), d3 = O::sub(v[3], v[7]);
        butterfly4(a0, a1, a2, a3, v[0], v[2], v[4], v[6]);
        V p1, m1, p3, m3, apc, amc;
        turn(d1, d1, p1, m1);
        turn(d3, d3, p3, m3);
        turn(d0, d2, apc, amc);
        const V b1 = O::scale(p1, c), b3 = O::scale(m3, -c);
        const V bpd = O::add(b1, b3), bmd = O::sub(b1, b3);
        v[1] = O::add(apc, bpd);
        v[5] = O::sub(apc, bpd);
        turn(amc, bmd, v[3], v[7]);
    }

    template <int R>
    static void butterfly(V* v) {
        if constexpr (R == 8)
            butterfly8(v);
        else if constexpr (R == 4)
            butterfly4(v[0], v[1], v[2], v[3], v[0], v[1], v[2], v[3]);
        else if constexpr (R == 2) {
            const V a = v[0];
            v[0] = O::add(a, v[1]);
            v[1] = O::sub(a, v[1]);
        }
    }

    // Loads and stores of the input and output of a pass: in the caller's layout (Ext) or in the
    // kernels' work layout; the two differ only for block-layout kernels.
    template <bool Ext>
    static V get(const T* p) {
        if constexpr (Ext)
            return O::loadExt(p);
        else
            return O::load(p);
    }
    template <bool Ext>
    static void put(T* p, V v) {
        if constexpr (Ext)
            O::storeExt(p, v);
        else
            O::store(p, v);
    }

    // Stride >= W: vectors run along q; per p the table holds the R - 1 twiddles as (r, i) pairs.
    template <int R, bool InExt, bool OutExt>
    static void strided(const FftStage& st, const T* tw, const T* x, T* y) {
        const std::size_t span = st.span, s = st.stride;
        const std::size_t jump = 2 * s * span;
        for (std::size_t p = 0; p < span; ++p) {
            const T* xp = x + 2 * s * p;
            T* yp = y + 2 * R * s * p;
            if (p == 0) {
                for (std::size_t q = 0; q < 2 * s; q += 2 * W) {
                    V v[R];
                    for (int r = 0; r < R; ++r) v[r] = get<InExt>(xp + q + r * jump);
                    butterfly<R>(v);
                    for (int r = 0; r < R; ++r) put<OutExt>(yp + q + 2 * s * r, v[r]);
                }
                continue;
            }
            Tw w[R];
            for (int r = 1; r < R; ++r) w[r] = O::broadcast(tw + 2 * (R - 1) * p + 2 * (r - 1));
            for (std::size_t q = 0; q < 2 * s; q += 2 * W) {
                V v[R];
                for (int r = 0; r < R; ++r) v[r] = get<InExt>(xp + q + r * jump);
                butterfly<R>(v);
                put<OutExt>(yp + q, v[0]);
                for (int r = 1; r < R; ++r) put<OutExt>(yp + q + 2 * s * r, twiddle(v[r], w[r]));
            }
        }
    }

    // Stride 1 with two lanes: vectors run along p (two values of p per vector, twiddles spread
    // per lane) and the outputs are transposed into place.
    template <int R, bool InExt, bool OutExt>
    static void spread(const FftStage& st, const T* tw, const T* x, T* y) {
        if constexpr (W == 2) {
            const std::size_t span = st.span;
            const std::size_t jump = 2 * span;
            for (std::size_t p = 0; p < span; p += 2) {
                const T* xp = x + 2 * p;
                const T* t = tw + 2 * (R - 1) * p;
                V v[R];
                for (int r = 0; r < R; ++r) v[r] = get<InExt>(xp + r * jump);
                butterfly<R>(v);
                for (int r = 1; r < R; ++r) v[r] = twiddle(v[r], O::spread(t + 2 * W * (r - 1)));
                T* yp = y + 2 * R * p;
                for (int r = 0; r < R; r += 2) {
                    put<OutExt>(yp + 2 * r, O::lowLanes(v[r], v[r + 1]));
                    put<OutExt>(yp + 2 * R + 2 * r, O::highLanes(v[r], v[r + 1]));
                }
            }
        } else {
            strided<R, InExt, OutExt>(st, tw, x, y);
        }
    }

    // The transposed passes run the inverse transform as the forward one backwards (decimation
    // in time): they read where the forward pass wrote, twiddle, and write where it read.
    template <int R, bool InExt, bool OutExt>
    static void stridedTransposed(const FftStage& st, const T* tw, const T* x, T* y) {
        const std::size_t span = st.span, s = st.stride;
        const std::size_t jump = 2 * s * span;
        for (std::size_t p = 0; p < span; ++p) {
            const T* xp = x + 2 * R * s * p;
            T* yp = y + 2 * s * p;
            if (p == 0) {
                for (std::size_t q = 0; q < 2 * s; q += 2 * W) {
                    V v[R];
                    for (int r = 0; r < R; ++r) v[r] = get<InExt>(xp + q + 2 * s * r);
                    butterfly<R>(v);
                    for (int r = 0; r < R; ++r) put<OutExt>(yp + q + r * jump, v[r]);
                }
                continue;
            }
            Tw w[R];
            for (int r = 1; r < R; ++r) w[r] = O::broadcast(tw + 2 * (R - 1) * p + 2 * (r - 1));
            for (std::size_t q = 0; q < 2 * s; q += 2 * W) {
                V v[R];
                v[0] = get<InExt>(xp + q);
                for (int r = 1; r < R; ++r) v[r] = twiddle(get<InExt>(xp + q + 2 * s * r), w[r]);
                butterfly<R>(v);
                for (int r = 0; r < R; ++r) put<OutExt>(yp + q + r * jump, v[r]);
            }
        }
    }

    template <int R, bool InExt, bool OutExt>
    static void spreadTransposed(const FftStage& st, const T* tw, const T* x, T* y) {
        if constexpr (W == 2) {
            const std::size_t span = st.span;
            const std::size_t jump = 2 * span;
            for (std::size_t p = 0; p < span; p += 2) {
                const T* xp = x + 2 * R * p;
                const T* t = tw + 2 * (R - 1) * p;
                V v[R];
                for (int r = 0; r < R; r += 2) {
                    const V a = get<InExt>(xp + 2 * r), b = get<InExt>(xp + 2 * R + 2 * r);
                    v[r] = O::lowLanes(a, b);
                    v[r + 1] = O::highLanes(a, b);
                }
                for (int r = 1; r < R; ++r) v[r] = twiddle(v[r], O::spread(t + 2 * W * (r - 1)));
                butterfly<R>(v);
                for (int r = 0; r < R; ++r) put<OutExt>(y + 2 * p + r * jump, v[r]);
            }
        } else {
            stridedTransposed<R, InExt, OutExt>(st, tw, x, y);
        }
    }

    template <int R, bool Transposed, bool InExt, bool OutExt>
    static void pass(const FftStage& st, const T* tw, const T* x, T* y) {
        if constexpr (Transposed) {
            if (st.spread)
                spreadTransposed<R, InExt, OutExt>(st, tw, x, y);
            else
                stridedTransposed<R, InExt, OutExt>(st, tw, x, y);
        } else {
            if (st.spread)
                spread<R, InExt, OutExt>(st, tw, x, y);
            else
                strided<R, InExt, OutExt>(st, tw, x, y);
        }
    }

    template <int R, bool Transposed>
    static void pass(const FftStage& st, const T* tw, const T* x, T* y, bool inExt, bool outExt) {
        if constexpr (BlockLayout<O>::value) {
            if (inExt)
                outExt ? pass<R, Transposed, true, true>(st, tw, x, y)
                       : pass<R, Transposed, true, false>(st, tw, x, y);
            else
                outExt ? pass<R, Transposed, false, true>(st, tw, x, y)
                       : pass<R, Transposed, false, false>(st, tw, x, y);
        } else {
            pass<R, Transposed, false, false>(st, tw, x, y);
        }
    }

    // inExt / outExt: the pass reads / writes the caller's layout rather than the work layout.
    template <bool Transposed = false>
    static void run(const FftStage& st, const T* table, const T* x, T* y, bool inExt, bool outExt) {
        const T* tw = table + st.twiddles;
        switch (st.radix) {
        case 8:
            pass<8, Transposed>(st, tw, x, y, inExt, outExt);
            break;
        case 4:
            pass<4, Transposed>(st, tw, x, y, inExt, outExt);
            break;
        default:
            pass<2, Transposed>(st, tw, x, y, inExt, outExt);
            break;
        }
    }

    static void runTransposed(const FftStage& st, const T* table, const T* x, T* y, bool inExt,
                              bool outExt) {
        run<true>(st, table, x, y, inExt, outExt);
    }
};

// The split step for m complex points, fused with the last pass of the forward transform (and
// the first of the inverse) when that is a radix 2 or 4 pass: it has span 1 and stride s = m / R,
// so its butterfly groups q and s - q hold exactly the bins k and m - k that the split step pairs.
// (Fused radix 8 passes hold too many vectors at once; after one of those the split step runs on
// its own, as a "pass" of radix 1 and stride m.) The table holds -i W^k / 2 for k = 1 .. m-1, so
// that the halving and the quarter turns cost nothing; the inverse multiplies by twice its
// conjugate, i conj(W^k).
template <class O>
struct FftSplit {
    using T = typename O::Sample;
    using S = ScalarOps<T>;
    static constexpr std::size_t W = O::kWidth;

    // The forward twiddles of bins k .. k+w-1, and the inverse ones: 2 conj of the forward.
    template <class P>
    static typename P::Tw forwardTwiddle(const T* tw, std::size_t k) {
        return P::spread(tw + 2 * (k - 1));
    }
    template <class P>
    static typename P::Tw inverseTwiddle(const T* tw, std::size_t k) {
        return P::scale(P::spread(tw + 2 * (k - 1)), T(2));
    }

    // Bins k .. k+w-1 from a = Z[k ..] and r = Z[m-k ..] (lane by lane), with P = O (a group of
    // lanes) or S (one bin). Writes X[k], X[m-k] and in the full layout X[m+k], X[n-k].
    template <class P, bool Packed>
    static void forwardPair(std::size_t m, std::size_t k, typename P::V a, typename P::V r,
                            typename P::Tw tw, T* out) {
        using V = typename P::V;
        constexpr std::size_t w = P::kWidth;
        const std::size_t mk = m - k - (w - 1);
        // e = (a + conj r) / 2, d = a - conj r.
        const V e = P::madd(r, P::pair(T(0.5), T(-0.5)), P::mulv(a, P::pair(T(0.5), T(0.5))));
        const V d = P::madd(r, P::pair(T(-1), T(1)), a);
        const V t = P::mul(d, tw);
        const V sum = P::add(e, t), diff = P::sub(e, t);
        if constexpr (Packed) {
            P::store(out + 2 * k, P::conj(sum));
            P::store(out + 2 * mk, P::reverse(diff));
        } else {
            P::store(out + 2 * k, sum);
            P::store(out + 2 * mk, P::reverse(P::conj(diff)));
            P::store(out + 2 * (m + k), diff);
            P::store(out + 2 * (2 * m - k - (w - 1)), P::reverse(P::conj(sum)));
        }
    }

    // Z[k ..] and Z[m-k ..] (lane by lane) from a = X[k ..] and r = X[m-k ..] as stored. The full
    // layout gives Z for an inverse gain of n, the packed one for n/2.
    template <class P, bool Packed>
    static void inversePair(typename P::V a, typename P::V r, typename P::Tw tw, typename P::V& zk,
                            typename P::V& zmk) {
        using V = typename P::V;
        V e, d;
        if constexpr (Packed) {
            // The stored values are conj X: e = (X[k] + conj X[m-k]) / 2, d likewise with -.
            const V sa = P::mulv(a, P::pair(T(0.5), T(-0.5)));
            e = P::madd(r, P::pair(T(0.5), T(0.5)), sa);
            d = P::madd(r, P::pair(T(-0.5), T(-0.5)), sa);
        } else {
            e = P::madd(r, P::pair(T(1), T(-1)), a);
            d = P::madd(r, P::pair(T(-1), T(1)), a);
        }
        const V u = P::mulConj(d, tw);
        zk = P::add(e, u);
        zmk = P::conj(P::sub(e, u));
    }

    // Butterfly groups that the vector loop leaves: 0, and 1 when s = 2 with two lanes (fewer
    // than W middle groups in general). The loop takes the self-paired group s/2 with its
    // neighbour, computing that one twice.
    struct Leftover {
        static constexpr int kMax = 2 * int(W);
        std::size_t first = 0, last = 0; // middle groups first .. last (empty when first > last)
        std::size_t index(std::size_t g) const { return g == 0 ? 0 : 1 + (g - first); }
        int count() const { return 1 + (first <= last ? int(last - first + 1) : 0); }
        std::size_t group(int i) const { return i == 0 ? 0 : first + std::size_t(i - 1); }
    };
    static Leftover leftover(std::size_t s, std::size_t qEnd) {
        Leftover l;
        l.first = qEnd;
        l.last = s >= qEnd ? s - qEnd : 0;
        if (l.last == 0) l.first = 1;
        return l;
    }

    template <int R, bool Packed>
    static void forwardFused(std::size_t s, std::size_t m, const T* tw, const T* x, T* out) {
        using V = typename O::V;
        using SV = typename S::V;
        std::size_t q = 1;
        for (; 2 * q + W - 1 <= s; q += W) {
            const std::size_t qm = s - q - (W - 1);
            V a[R], b[R];
            for (int r = 0; r < R; ++r) {
                a[r] = O::load(x + 2 * (q + s * r));
                b[r] = O::load(x + 2 * (qm + s * r));
            }
            FftPasses<O, false>::template butterfly<R>(a);
            FftPasses<O, false>::template butterfly<R>(b);
            for (int j = 0; j < R; ++j) {
                const std::size_t k = q + s * j;
                forwardPair<O, Packed>(m, k, a[j], O::reverse(b[R - 1 - j]),
                                       forwardTwiddle<O>(tw, k), out);
            }
        }
        const Leftover left = leftover(s, q);
        SV z[Leftover::kMax][R];
        for (int i = 0; i < left.count(); ++i) {
            const std::size_t g = left.group(i);
            for (int r = 0; r < R; ++r) z[i][r] = S::load(x + 2 * (g + s * r));
            FftPasses<S, false>::template butterfly<R>(z[i]);
        }
        const std::size_t n = 2 * m;
        for (int i = 0; i < left.count(); ++i) {
            const std::size_t g = left.group(i);
            for (int j = 0; j < R; ++j) {
                const std::size_t k = g + s * j;
                const SV zk = z[i][j];
                if (k == 0) {
                    out[0] = zk.re + zk.im;
                    out[1] = Packed ? zk.re - zk.im : T(0);
                    if constexpr (!Packed) {
                        out[n] = zk.re - zk.im;
                        out[n + 1] = 0;
                    }
                } else if (2 * k == m) {
                    // Bin m/2 is conj(Z[m/2]).
                    out[2 * k] = zk.re;
                    out[2 * k + 1] = Packed ? zk.im : -zk.im;
                    if constexpr (!Packed) {
                        out[2 * (m + k)] = zk.re;
                        out[2 * (m + k) + 1] = zk.im;
                    }
                } else if (2 * k < m) {
                    const std::size_t mk = m - k;
                    const SV zmk = z[left.index(mk % s)][mk / s];
                    forwardPair<S, Packed>(m, k, zk, zmk, forwardTwiddle<S>(tw, k), out);
                }
            }
        }
    }

    template <int R, bool Packed>
    static void inverseFused(std::size_t s, std::size_t m, const T* tw, const T* in, T* z) {
        using V = typename O::V;
        using SV = typename S::V;
        std::size_t q = 1;
        for (; 2 * q + W - 1 <= s; q += W) {
            const std::size_t qm = s - q - (W - 1);
            V a[R], b[R];
            for (int j = 0; j < R; ++j) {
                const std::size_t k = q + s * j;
                const V xk = O::load(in + 2 * k);
                const V xmk = O::reverse(O::load(in + 2 * (m - k - (W - 1))));
                V zmk;
                inversePair<O, Packed>(xk, xmk, inverseTwiddle<O>(tw, k), a[j], zmk);
                b[R - 1 - j] = O::reverse(zmk);
            }
            FftPasses<O, true>::template butterfly<R>(a);
            FftPasses<O, true>::template butterfly<R>(b);
            for (int r = 0; r < R; ++r) {
                O::store(z + 2 * (q + s * r), a[r]);
                O::store(z + 2 * (qm + s * r), b[r]);
            }
        }
        const Leftover left = leftover(s, q);
        SV zl[Leftover::kMax][R];
        const T g = Packed ? T(0.5) : T(1);
        for (int i = 0; i < left.count(); ++i) {
            const std::size_t grp = left.group(i);
            for (int j = 0; j < R; ++j) {
                const std::size_t k = grp + s * j;
                if (k == 0) {
                    const T x0 = in[0], xm = Packed ? in[1] : in[2 * m];
                    zl[i][j] = {g * (x0 + xm), g * (x0 - xm)};
                } else if (2 * k == m) {
                    const T re = in[2 * k], im = in[2 * k + 1];
                    zl[i][j] = {2 * g * re, Packed ? im : -2 * im};
                } else if (2 * k < m) {
                    const std::size_t mk = m - k;
                    inversePair<S, Packed>(S::load(in + 2 * k), S::load(in + 2 * mk),
                                           inverseTwiddle<S>(tw, k), zl[i][j],
                                           zl[left.index(mk % s)][mk / s]);
                }
            }
        }
        for (int i = 0; i < left.count(); ++i) {
            const std::size_t grp = left.group(i);
            FftPasses<S, true>::template butterfly<R>(zl[i]);
            for (int r = 0; r < R; ++r) S::store(z + 2 * (grp + s * r), zl[i][r]);
        }
    }

    // Last pass (radix 4 or 2, or none: radix 1) plus split: x holds the input of that pass.
    template <bool Packed>
    static void forward(const FftStage& last, std::size_t m, const T* tw, const T* x, T* out) {
        switch (last.radix) {
        case 4:
            return forwardFused<4, Packed>(last.stride, m, tw, x, out);
        case 2:
            return forwardFused<2, Packed>(last.stride, m, tw, x, out);
        default:
            return forwardFused<1, Packed>(m, m, tw, x, out);
        }
    }

    // Split plus the inverse's first pass: z gets that pass's output (z may be in).
    template <bool Packed>
    static void inverse(const FftStage& last, std::size_t m, const T* tw, const T* in, T* z) {
        switch (last.radix) {
        case 4:
            return inverseFused<4, Packed>(last.stride, m, tw, in, z);
        case 2:
            return inverseFused<2, Packed>(last.stride, m, tw, in, z);
        default:
            return inverseFused<1, Packed>(m, m, tw, in, z);
        }
    }
};

} // namespace Mirelo::detail
