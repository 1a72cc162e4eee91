#pragma once
// FIR low-pass of one converter stage: filters chunks in place with a fixed kernel, carrying
// the kernel's tail from chunk to chunk, by FFT overlap-add or, for short chunks, by a direct
// form that computes only the samples that survive zero-stuffing or decimation.
#include "dsp/conditioning/fir_transform.h"
#include "dsp/core/aligned_buffer.h"

#include <cstddef>
#include <cstdint>

namespace Mirelo {

template <typename T>
class CFirConvolver {
public:
    using Transform = FirTransform<T>;
    // Element type of the kernel spectra: what the build's transform works in.
    using Spectrum = typename Transform::Spectrum;

    bool interpolating = false; // owner interpolates: scatter direct form
    bool direct = false;        // filter by a direct form instead of the FFT
    int32_t fftSize = 0;        // N = 2B
    int32_t halfSize = 0;
    int32_t tapCount = 0;        // B
    int32_t overlapLength = 1;   // B - 1
    int32_t maxChunk = 0;        // N - B: longest chunk one call may filter
    int32_t decimationPhase = 0; // owner's running sample count modulo its factor
    int32_t overlapValid = 0;    // overlap samples that hold carried tail (0 after a reset)
    uint64_t blockSize = 0;      // B

    AlignedBuffer<T> overlap;
    AlignedBuffer<T> work;
    AlignedBuffer<T> taps;
    AlignedBuffer<T> reversedTaps;
    AlignedBuffer<Spectrum> kernelA;
    AlignedBuffer<Spectrum> kernelB;
    Transform fft;

    bool hasKernel() const { return tapCount > 0 && fftSize > 0; }
    bool ready() const {
        return hasKernel() && overlap.size() >= static_cast<size_t>(overlapLength);
    }

    // Loads a kernel of block B from its B taps and their packed spectrum of N values (N = 2B,
    // or fftSizeOverride: a power of two of at least 2B), scaled by gain. Allocates only when
    // the sizes change, so a reload of the same block size is safe on the audio thread.
    void loadKernel(uint64_t block, const Spectrum* spectrum, const T* kernelTaps,
                    uint64_t fftSizeOverride, T gain);
    void setupTransform();
    // Filters n <= maxChunk samples in place.
    void processFft(T* x, int32_t n);
    // Zero-stuffed chunk whose non-zero samples sit at offset, offset + stride, ...
    void processDirectStrided(T* x, int32_t n, int32_t stride, int32_t offset = 0);
    // Computes only positions offset, offset + stride, ...; the others keep their input.
    void processDirect(T* x, int32_t n, int32_t stride, int32_t offset = 0);
    void copyFrom(const CFirConvolver& source);
    void scaleKernel(T gain);
    // Activation: chooses the filtering form for the longest chunk and makes the overlap buffer.
    void prepareForChunk(uint64_t chunkLength);
    void resetStream() {
        decimationPhase = 0;
        overlapValid = 0;
    }

private:
    void arrangeKernel(const Spectrum* spectrum, double scale);
};

extern template class CFirConvolver<float>;
extern template class CFirConvolver<double>;

} // namespace Mirelo
