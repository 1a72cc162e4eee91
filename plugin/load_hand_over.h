#pragma once
// A loaded state on its way from the main thread to whoever next works on the processing frame.
// Three slots (one being written, one ready, one being read) change hands with single atomic
// operations, so neither side locks, waits or allocates; a newer load replaces a ready one, and
// the main thread can take back a ready load that no one has taken yet.
#include "model/parameters.h"

#include <atomic>
#include <cstdint>

namespace Mirelo {

struct PendingLoad {
    double values[kParamCount] = {};
    uint64_t loaded = 0;       // bit i: entry i was read from the stream
    uint64_t generation = 0;   // counts the loads handed over, from 1
    uint64_t clearsBefore = 0; // "Clear" requests made before this load
};

class LoadHandOver {
public:
    // Main thread: fill the draft, then publish it.
    PendingLoad& draft() { return slots[writeIndex]; }
    // Main thread: true when the load published last was still untaken and is now withdrawn
    // (no one will take it); false when it was taken, or nothing was published.
    bool withdraw() {
        uint32_t r = ready.load(std::memory_order_relaxed);
        return (r & kFresh) &&
               ready.compare_exchange_strong(r, r & kIndexMask, std::memory_order_relaxed);
    }
    void publish() {
        const uint32_t old = ready.exchange(writeIndex | kFresh, std::memory_order_acq_rel);
        writeIndex = old & kIndexMask;
    }

    // Whoever works on the frame: the newest load not yet taken, or null.
    const PendingLoad* take() {
        if (!(ready.load(std::memory_order_relaxed) & kFresh)) return nullptr;
        const uint32_t old = ready.exchange(readIndex, std::memory_order_acq_rel);
        readIndex = old & kIndexMask;
        // Withdrawn between the look and the exchange: the slot is ours, its load is not.
        return (old & kFresh) ? &slots[readIndex] : nullptr;
    }

private:
    static constexpr uint32_t kIndexMask = 3;
    static constexpr uint32_t kFresh = 4;

    PendingLoad slots[3];
    std::atomic<uint32_t> ready{2};
    uint32_t writeIndex = 0; // main thread
    uint32_t readIndex = 1;  // whoever works on the frame
};

} // namespace Mirelo
