#pragma once
// An engine array: a pointer and an element count. The count is set before the memory exists
// (sizes are derived at set-up, block buffers appear only on activation) and survives a free.
#include "dsp/core/aligned_buffer.h"

#include <cstdint>
#include <cstring>

namespace Mirelo {

template <typename E>
struct EngineArray {
    E* data = nullptr;
    int32_t count = 0;

    EngineArray() = default;
    EngineArray(const EngineArray&) = delete;
    EngineArray& operator=(const EngineArray&) = delete;
    ~EngineArray() { release(); }

    bool exists() const { return data != nullptr; }

    // Frees and allocates `n` zeroed elements (aligned to the build's vectors).
    void reallocate(int32_t n) {
        release();
        count = n > 0 ? n : 0;
        data = allocateAligned<E>(static_cast<std::size_t>(count));
    }
    // Allocates only when the count changes; the contents are then zero, else kept.
    bool resize(int32_t n) {
        if (data && n == count) return false;
        reallocate(n);
        return true;
    }
    // Allocates with the count it already has, if it does not exist yet.
    void allocateIfMissing() {
        if (!data) data = allocateAligned<E>(static_cast<std::size_t>(count > 0 ? count : 0));
    }
    void release() noexcept {
        freeAligned(data);
        data = nullptr;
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
