#pragma once
// An object's COM reference count that other threads may also hold on to. A hold is taken only
// while the count is above zero: once it reached zero the object is being destroyed, and adding
// to it would bring it back for a second destruction. Never waits or allocates (any thread).
#include "pluginterfaces/base/ftypes.h"

#include <atomic>

namespace Mirelo {

class ReferenceCount {
public:
    Steinberg::uint32 add() { return static_cast<Steinberg::uint32>(count.fetch_add(1) + 1); }
    // What is left; zero when this was the last reference.
    Steinberg::uint32 remove() { return static_cast<Steinberg::uint32>(count.fetch_sub(1) - 1); }
    // Adds one unless the count already reached zero.
    bool tryAdd() {
        Steinberg::int32 n = count.load();
        while (n > 0)
            if (count.compare_exchange_weak(n, n + 1)) return true;
        return false;
    }

private:
    std::atomic<Steinberg::int32> count{1};
};

} // namespace Mirelo
