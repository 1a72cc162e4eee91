#pragma once
// The machinery under RealFft: a complex Stockham FFT of n/2 points over the even/odd sample pairs,
// plus the split step that turns it into the real transform of n points (and back).
#include "dsp/core/aligned_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Mirelo::detail {

inline constexpr std::size_t kFftMinSize = 4;
inline constexpr std::size_t kFftMaxSize = std::size_t(1) << 24;

inline constexpr bool isFftSize(std::size_t n) {
    return n >= kFftMinSize && n <= kFftMaxSize && (n & (n - 1)) == 0;
}

// One pass of the complex FFT: sub-transforms of length radix * span, taken at stride `stride`.
struct FftStage {
    std::uint32_t radix = 0;
    std::uint32_t span = 0; // sub-transform length / radix
    std::uint32_t stride = 0;
    std::uint32_t spread = 0; // 1: twiddles laid out per group of vector lanes (first pass)
    std::size_t twiddles = 0; // offset into the table
};

inline constexpr int kFftMaxStages = 16;

// kPortable: plain C++ kernels only (what targets without vector kernels run).
template <typename T, bool kPortable = false>
class RealFftCore {
public:
    static constexpr int kMaxStages = kFftMaxStages;

    RealFftCore() noexcept = default;
    RealFftCore(const RealFftCore&) = delete;
    RealFftCore& operator=(const RealFftCore&) = delete;
    RealFftCore(RealFftCore&& other) noexcept { *this = std::move(other); }
    RealFftCore& operator=(RealFftCore&& other) noexcept {
        if (this != &other) {
            n_ = std::exchange(other.n_, 0);
            width_ = other.width_;
            stageCount_ = std::exchange(other.stageCount_, 0);
            std::copy(other.stages_, other.stages_ + kMaxStages, stages_);
            splitTwiddles_ = other.splitTwiddles_;
            table_ = std::move(other.table_);
        }
        return *this;
    }

    // Builds the tables for real size n (isFftSize(n)). Throws std::bad_alloc.
    void plan(std::size_t n);
    void clear() noexcept;
    std::size_t size() const noexcept { return n_; }
    const T* table() const noexcept { return table_.data(); }
    std::size_t tableCount() const noexcept { return table_.size(); }

    // Full layout: n complex bins, spectrum doubles as the work area.
    void forwardFull(const T* frame, T* spectrum) const noexcept;
    void inverseFull(T* spectrum, T* frame) const noexcept;
    // Packed layout, in place in a; work holds n values.
    void forwardPacked(T* a, T* work) const noexcept;
    void inversePacked(T* a, T* work) const noexcept;

private:
    std::size_t n_ = 0;
    int width_ = 1; // complex values per vector of the kernels chosen for this size
    int stageCount_ = 0;
    FftStage stages_[kMaxStages];
    std::size_t splitTwiddles_ = 0;
    AlignedBuffer<T> table_;
};

extern template class RealFftCore<float>;
extern template class RealFftCore<double>;
extern template class RealFftCore<float, true>;
extern template class RealFftCore<double, true>;

} // namespace Mirelo::detail
