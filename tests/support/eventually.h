#pragma once
// Waits, bounded, for what another thread brings about: a test gone wrong fails (or goes on)
// instead of spinning for ever.
#include <chrono>
#include <thread>

namespace Mirelo::test {

// True once condition() holds; false if it still does not after `limit`.
template <typename Condition>
bool eventually(Condition condition, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace Mirelo::test
