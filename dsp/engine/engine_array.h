#pragma once
// An engine array: a pointer and an element count. The count is set before the memory exists
// (sizes are derived at set-up, block buffers appear only on activation) and survives a free.
// The memory can be reserved above the count at set-up, so that a later change of size within
// that capacity (a processing-mode change on the audio thread) only re-slices and zeroes.
#include "dsp/core/aligned_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Mirelo {

template <typename E>
struct EngineArray {
    E* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0; // elements the memory holds (0 while it does not exist)
    int32_t reserved = 0; // capacity that every allocation gives at least

    EngineArray() = default;
    EngineArray(const EngineArray&) = delete;
    EngineArray& operator=(const EngineArray&) = delete;
    ~EngineArray() { release(); }

    bool exists() const { return data != nullptr; }

    // `n` zeroed elements; allocates only when they do not fit the memory it has.
    void reallocate(int32_t n) {
        count = n > 0 ? n : 0;
        if (data && count <= capacity) {
            // Up to the whole vector that holds the last element, which full-width loads reach.
            const std::size_t used = sizeof(E) * static_cast<std::size_t>(count);
            std::memset(static_cast<void*>(data), 0,
                        (used + kVectorAlignment - 1) / kVectorAlignment * kVectorAlignment);
            return;
        }
        release();
        allocateIfMissing();
    }
    // Changes the count; when it changes (or there is no memory) the contents are zero, else
    // kept. Returns whether the contents were cleared.
    bool resize(int32_t n) {
        if (data && n == count) return false;
        reallocate(n);
        return true;
    }
    // Allocates with the count it already has (at least the reserved capacity), if it does not
    // exist yet.
    void allocateIfMissing() {
        if (data) return;
        const int32_t n = std::max(std::max(count, reserved), 0);
        data = allocateAligned<E>(static_cast<std::size_t>(n));
        capacity = data ? n : 0;
    }
    // From now on every allocation holds at least `n` elements; memory that exists and is
    // smaller grows at once, keeping its contents. Set-up only.
    void reserve(int32_t n) {
        reserved = std::max(n, 0);
        if (!data || capacity >= reserved) return;
        E* grown = allocateAligned<E>(static_cast<std::size_t>(reserved));
        std::memcpy(static_cast<void*>(grown), data,
                    sizeof(E) * static_cast<std::size_t>(std::max(std::min(count, capacity), 0)));
        freeAligned(data);
        data = grown;
        capacity = reserved;
    }
    void release() noexcept {
        freeAligned(data);
        data = nullptr;
        capacity = 0;
    }
    void zero(int32_t from = 0, int32_t to = -1) {
        if (!data) return;
        if (to < 0 || to > count) to = count;
        if (from < to) std::memset(static_cast<void*>(data + from), 0, sizeof(E) * (to - from));
    }

    E& operator[](int32_t i) { return data[i]; }
    const E& operator[](int32_t i) const { return data[i]; }
};

} // namespace Mirelo
