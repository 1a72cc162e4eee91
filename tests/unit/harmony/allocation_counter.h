#pragma once
// Counts heap allocations made through operator new while a scope is open (the replacement
// operators live in allocation_counter.cpp, linked into the test program).
#include <atomic>
#include <cstdint>

namespace Mirelo::test {

extern std::atomic<bool> gCountAllocations;
extern std::atomic<int64_t> gAllocations;

struct AllocationScope {
    AllocationScope() {
        gAllocations = 0;
        gCountAllocations = true;
    }
    ~AllocationScope() { gCountAllocations = false; }
    int64_t count() const { return gAllocations.load(); }
};

} // namespace Mirelo::test
