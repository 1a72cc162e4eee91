/*
 * Filters chunks in place with one FIR kernel in two interchangeable forms: an FFT product and a
 * direct sum over the taps. loadKernel sizes the transform and work buffer, arranges the kernel
 * spectrum for FirTransform's multiply and stores the taps forward and reversed. It resizes
 * overlap only if it already exists, so the first allocation comes from prepareForChunk, which
 * also picks the form. Each process call works in work, adds the tail carried in overlap and saves
 * the new tail. copyFrom and scaleKernel keep spectra and both tap arrays in step, so either form
 * gives the same filter.
 */
#include "dsp/conditioning/fir_convolver.h"

#include "dsp/conditioning/stage_fir_tables.h"

#include <algorithm>
#include <cstring>

namespace Mirelo {

namespace {

// Eight independent partial sums, so that the loop vectorises and pipelines.
template <typename T>
inline T dot(const T* a, const T* b, int32_t n) {
    // Lanes take every eighth product; with n = 13, products 0..7 go to the lanes and 8..12 into
    // the scalar loop after the pairwise sum.
    T acc[8] = {};
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) acc[k] += a[i + k] * b[i + k];
    T sum = ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
    for (; i < n; ++i) sum += a[i] * b[i];
    return sum;
}

} // namespace

// For each stored bin (re, im) this builds the pairs that multiply combines as (x a0 + y a1, x b0
// + y b1). The packed layout gets x·re + y·im and y·re − x·im; the other gets x·re − y·im and x·im
// + y·re. Entries 0 and 1 are the real end bins, and convolve scales them only by a[0] and a[1].
// scale folds in the gain and cancels the inverse transform's factor, for example gain/512 for a
// packed 1024-point transform.
template <typename T>
void CFirConvolver<T>::arrangeKernel(const Spectrum* spectrum, double scale) {
    const int32_t n = fftSize;
    const Spectrum s = static_cast<Spectrum>(scale);
    Spectrum* a = kernelA.data();
    Spectrum* b = kernelB.data();
    a[0] = spectrum[0] * s;
    a[1] = spectrum[1] * s;
    b[0] = -spectrum[1] * s;
    b[1] = spectrum[0] * s;
    for (int32_t k = 2; k < n; k += 2) {
        const Spectrum re = spectrum[k] * s, im = spectrum[k + 1] * s;
        if constexpr (Transform::kPacked) {
            a[k] = re;
            a[k + 1] = im;
            b[k] = -im;
            b[k + 1] = re;
        } else {
            a[k] = re;
            a[k + 1] = -im;
            b[k] = im;
            b[k + 1] = re;
        }
    }
}

template <typename T>
void CFirConvolver<T>::loadKernel(uint64_t block, const Spectrum* spectrum, const T* kernelTaps,
                                  uint64_t fftSizeOverride, T gain) {
    // Invalid input returns and keeps the kernel already loaded.
    if (block == 0 || block > (1u << 20) || !spectrum || !kernelTaps) return;
    // For example, block 256 with no override gives 512; an override of 768 is refused as not a
    // power of two, and 256 as too short.
    const uint64_t n = fftSizeOverride != 0 ? fftSizeOverride : 2 * block;
    if (n < 2 * block || (n & (n - 1)) != 0) return; // chunks must fit without wrap-around
    blockSize = block;
    // The same size keeps the buffers and the plan; only a size change allocates.
    if (fftSize != static_cast<int32_t>(n)) {
        fftSize = static_cast<int32_t>(n);
        halfSize = fftSize / 2;
        kernelA.resize(n);
        kernelB.resize(n);
        setupTransform();
    }
    // n samples convolved with B taps span n + B − 1 samples, and n ≤ N − B keeps that inside N,
    // so the circular product equals the linear one; N = 512 and B = 256 allow chunks of 256.
    maxChunk = fftSize - static_cast<int32_t>(block);
    arrangeKernel(spectrum, static_cast<double>(gain) / Transform::inverseGain(fftSize));
    tapCount = static_cast<int32_t>(block);
    taps.resize(block);
    reversedTaps.resize(block);
    for (int32_t i = 0; i < tapCount; ++i)
        taps[i] = (gain == T(1)) ? kernelTaps[i] : kernelTaps[i] * gain;
    // processDirect's dot reads the taps backwards through this copy.
    for (int32_t i = 0; i < tapCount; ++i) reversedTaps[i] = taps[tapCount - 1 - i];
    overlapLength = tapCount - 1;
    if (!overlap.empty()) overlap.resize(static_cast<size_t>(overlapLength));
    // Any tail from the previous kernel is discarded.
    resetStream();
}

template <typename T>
void CFirConvolver<T>::setupTransform() {
    work.resize(static_cast<size_t>(fftSize));
    fft.setup(fftSize);
}

template <typename T>
void CFirConvolver<T>::processFft(T* x, int32_t n) {
    // fft.size() differs from fftSize when planning failed, and the chunk then passes unchanged.
    if (!ready() || n <= 0 || fft.size() != fftSize) return;
    // Samples past maxChunk are left unfiltered.
    n = std::min(n, maxChunk);
    T* w = work.data();
    std::memcpy(w, x, sizeof(T) * n);
    std::fill(w + n, w + fftSize, T(0));
    fft.convolve(w, kernelA.data(), kernelB.data());
    // After a reset overlapValid is 0 and nothing is added; when n < B − 1 the carried tail
    // reaches past n, and those sums travel on in the new tail.
    for (int32_t i = 0; i < overlapValid; ++i) w[i] += overlap[i];
    std::memcpy(x, w, sizeof(T) * n);
    // Samples n .. n + B − 2 become the tail for the next call.
    std::memcpy(overlap.data(), w + n, sizeof(T) * (tapCount - 1));
    overlapValid = overlapLength;
}

template <typename T>
void CFirConvolver<T>::processDirectStrided(T* x, int32_t n, int32_t stride, int32_t offset) {
    if (!ready() || n <= 0) return;
    n = std::min(n, maxChunk);
    if (stride < 1) stride = 1;
    T* w = work.data();
    const int32_t b = tapCount;
    const int32_t total = n + b - 1;
    std::memcpy(w, overlap.data(), sizeof(T) * overlapValid);
    std::fill(w + overlapValid, w + total, T(0));
    const T* h = taps.data();
    // Scatter form: each kept input adds v·h into w[i .. i + B − 1], so with stride 4 a 256-sample
    // chunk costs 64·B products instead of 256·B; index n + B − 2 fits because work holds N ≥ n +
    // B.
    for (int32_t i = offset; i < n; i += stride) {
        const T v = x[i];
        T* dst = w + i;
        for (int32_t k = 0; k < b; ++k) dst[k] += v * h[k];
    }
    std::memcpy(x, w, sizeof(T) * n);
    std::memcpy(overlap.data(), w + n, sizeof(T) * (b - 1));
    overlapValid = overlapLength;
}

template <typename T>
void CFirConvolver<T>::processDirect(T* x, int32_t n, int32_t stride, int32_t offset) {
    if (!ready() || n <= 0) return;
    n = std::min(n, maxChunk);
    if (stride < 1) stride = 1;
    T* w = work.data();
    const int32_t b = tapCount;
    const T* rev = reversedTaps.data();
    std::memcpy(w, x, sizeof(T) * n);
    // Output p = sum of w[j] * taps[p - j] = w[j] * rev[b - 1 - p + j].
    for (int32_t p = offset; p < n; p += stride) {
        const int32_t lo = std::max(0, p - b + 1);
        // For example, B = 8 and p = 3 give lo = 0 and w0·taps3 + w1·taps2 + w2·taps1 + w3·taps0.
        T y = dot(w + lo, rev + (b - 1 - p + lo), p - lo + 1);
        if (p < overlapValid) y += overlap[p];
        x[p] = y;
    }
    // Tail of this chunk for the kept positions the following chunks still reach; increasing
    // p reads each old value before its slot is rewritten.
    const int32_t first = offset + ((n - offset + stride - 1) / stride) * stride;
    for (int32_t p = first; p < n + b - 1; p += stride) {
        const int32_t lo = std::max(0, p - b + 1);
        // Past the last input sample (lo ≥ n), only the carried tail remains.
        T y = (lo < n) ? dot(w + lo, rev + (b - 1 - p + lo), n - lo) : T(0);
        if (p < overlapValid) y += overlap[p];
        overlap[p - n] = y;
    }
    overlapValid = overlapLength;
}

template <typename T>
void CFirConvolver<T>::copyFrom(const CFirConvolver& source) {
    // A source with no kernel leaves this one unchanged, stream state included.
    if (source.fftSize == 0) return;
    if (&source != this) {
        // interpolating and decimationPhase are not copied, and resetStream below zeroes the
        // phase.
        direct = source.direct;
        blockSize = source.blockSize;
        tapCount = source.tapCount;
        overlapLength = source.overlapLength;
        maxChunk = source.maxChunk;
        const bool newSize = fftSize != source.fftSize;
        fftSize = source.fftSize;
        halfSize = source.halfSize;
        kernelA.resize(source.kernelA.size());
        kernelB.resize(source.kernelB.size());
        std::copy_n(source.kernelA.data(), source.kernelA.size(), kernelA.data());
        std::copy_n(source.kernelB.data(), source.kernelB.size(), kernelB.data());
        taps.resize(source.taps.size());
        reversedTaps.resize(source.reversedTaps.size());
        std::copy_n(source.taps.data(), source.taps.size(), taps.data());
        std::copy_n(source.reversedTaps.data(), source.reversedTaps.size(), reversedTaps.data());
        // The overlap size is taken only from a source that has one, so copying never allocates it
        // earlier than the source did.
        if (!source.overlap.empty()) overlap.resize(source.overlap.size());
        // Replans only on a size change or a work buffer of the wrong length.
        if (newSize || work.size() != static_cast<size_t>(fftSize)) setupTransform();
    }
    resetStream();
}

template <typename T>
void CFirConvolver<T>::scaleKernel(T gain) {
    const Spectrum g = static_cast<Spectrum>(gain);
    for (size_t i = 0; i < kernelA.size(); ++i) kernelA[i] *= g;
    for (size_t i = 0; i < kernelB.size(); ++i) kernelB[i] *= g;
    for (size_t i = 0; i < taps.size(); ++i) taps[i] *= gain;
    for (size_t i = 0; i < reversedTaps.size(); ++i) reversedTaps[i] *= gain;
}

template <typename T>
void CFirConvolver<T>::prepareForChunk(uint64_t chunkLength) {
    // With no kernel the threshold is 0, so only a chunk length of 0 selects the direct form.
    const int32_t threshold = hasKernel() ? directFormThreshold<T>(blockSize) : 0;
    direct = chunkLength <= static_cast<uint64_t>(threshold);
    // Only grows overlap; a smaller need keeps the larger buffer.
    if (overlap.size() < static_cast<size_t>(overlapLength)) overlap.resize(overlapLength);
    resetStream();
}

template class CFirConvolver<float>;
template class CFirConvolver<double>;

} // namespace Mirelo
