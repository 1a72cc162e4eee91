/*
 * Replaces the global operator new and delete so that allocations are counted while
 * gCountAllocations is set; AllocationScope resets the count and raises the flag. Every new form
 * goes through countedAllocation, which counts before allocating. Every delete form releases with
 * free, which matches both malloc and aligned_alloc.
 */
#include "tests/unit/harmony/allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace Mirelo::test {
std::atomic<bool> gCountAllocations{false};
std::atomic<int64_t> gAllocations{0};
} // namespace Mirelo::test

namespace {
void* countedAllocation(std::size_t size, std::size_t alignment) {
    if (Mirelo::test::gCountAllocations) ++Mirelo::test::gAllocations;
    // A zero-byte new still needs a distinct non-null pointer.
    if (size == 0) size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else {
        // aligned_alloc needs the size to be a multiple of the alignment: 100 bytes at 64 becomes
        // 128.
        size = (size + alignment - 1) / alignment * alignment;
        p = std::aligned_alloc(alignment, size);
    }
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(std::size_t size) {
    return countedAllocation(size, 0);
}
void* operator new[](std::size_t size) {
    return countedAllocation(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return countedAllocation(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return countedAllocation(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
