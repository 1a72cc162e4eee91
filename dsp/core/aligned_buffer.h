#pragma once
// Vector-aligned sample storage, sized at set-up or activation and never while processing.
#include "dsp/core/build_config.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Mirelo {

// Allocates count elements aligned to the build's vector width, zero-filled. The byte size is
// rounded up to whole vectors so that full-width loads at the end stay inside the block.
// Throws std::bad_alloc like operator new.
template <typename T>
T* allocateAligned(std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>, "aligned buffers hold plain samples");
    if (count == 0) return nullptr;
    if (count > (SIZE_MAX - kVectorAlignment) / sizeof(T)) throw std::bad_alloc();
    std::size_t bytes = count * sizeof(T);
    bytes = (bytes + kVectorAlignment - 1) / kVectorAlignment * kVectorAlignment;
    void* p = ::operator new (bytes, std::align_val_t{kVectorAlignment});
    std::memset(p, 0, bytes);
    return static_cast<T*>(p);
}

template <typename T>
void freeAligned(T* p) noexcept {
    if (p) ::operator delete (static_cast<void*>(p), std::align_val_t{kVectorAlignment});
}

inline bool isVectorAligned(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % kVectorAlignment == 0;
}

// Owning aligned array of samples. Resizing reallocates only when the size changes; the
// contents after a resize are zero.
template <typename T>
class AlignedBuffer {
public:
    AlignedBuffer() = default;
    explicit AlignedBuffer(std::size_t count) { resize(count); }
    ~AlignedBuffer() { freeAligned(data_); }

    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    AlignedBuffer(AlignedBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    AlignedBuffer& operator=(AlignedBuffer&& other) noexcept {
        if (this != &other) {
            freeAligned(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }

    // Allocates count zeroed elements (none for 0). Keeps the old buffer if the size is the
    // same, zeroing it; on allocation failure the buffer is left empty and the exception passes.
    void resize(std::size_t count) {
        if (count == size_) {
            clear();
            return;
        }
        release();
        data_ = allocateAligned<T>(count);
        size_ = count;
    }

    void release() noexcept {
        freeAligned(data_);
        data_ = nullptr;
        size_ = 0;
    }

    void clear() noexcept {
        if (data_) std::memset(static_cast<void*>(data_), 0, size_ * sizeof(T));
    }

    T* data() noexcept { return data_; }
    const T* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T& operator[](std::size_t i) noexcept { return data_[i]; }
    const T& operator[](std::size_t i) const noexcept { return data_[i]; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace Mirelo
