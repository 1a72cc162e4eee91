/*
 * Replaces the program's global operator new and delete with versions built on malloc,
 * aligned_alloc and free. Each allocation is counted while an AllocationScope is open. The scope
 * zeroes the shared counter and switches counting on. Every new form, plain or array, with or
 * without alignment, goes through countedAllocation. Every delete form releases memory with free,
 * which accepts memory from both allocators.
 */
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<int64_t> gAllocations{0};

void* countedAllocation(std::size_t size, std::size_t alignment) {
    // The count is taken before the allocation, so a request that then throws bad_alloc is counted
    // too.
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-size request is turned into one byte, so it still gets its own non-null pointer.
    if (size == 0) size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else {
        // aligned_alloc wants a size that is a multiple of the alignment.
        size = (size + alignment - 1) / alignment * alignment;
        p = std::aligned_alloc(alignment, size);
    }
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

namespace Mirelo::test {

AllocationScope::AllocationScope() {
    gAllocations = 0;
    gCounting = true;
}

AllocationScope::~AllocationScope() {
    gCounting = false;
}

int64_t AllocationScope::count() const {
    return gAllocations.load();
}

} // namespace Mirelo::test

// Alignment 0 sends the plain forms down the malloc path.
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
