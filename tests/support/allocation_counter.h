#pragma once
// Counts the heap allocations a test program makes while a scope is open. Linking the
// mirelo_test_allocation_counter library replaces the global operator new/delete of the whole
// executable, so a test program that links it should hold only tests that can live with that.
#include <cstdint>

namespace Mirelo::test {

// Counts every operator new from construction until destruction, starting at zero. One scope at
// a time: a nested scope would restart the count of the outer one.
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    int64_t count() const;
};

} // namespace Mirelo::test
