#pragma once
// A loaded state on its way from the main thread to whoever next works on the processing frame.
// Three slots (one being written, one ready, one being read) change hands with a single atomic
// exchange, so neither side locks, waits or allocates; a newer load replaces a ready one.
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
    void publish() {
        const uint32_t old = ready.exchange(writeIndex | kFresh, std::memory_order_acq_rel);
        writeIndex = old & kIndexMask;
    }

    // Whoever works on the frame: the newest load not yet taken, or null.
    const PendingLoad* take() {
        if (!(ready.load(std::memory_order_acquire) & kFresh)) return nullptr;
        const uint32_t old = ready.exchange(readIndex, std::memory_order_acq_rel);
        readIndex = old & kIndexMask;
        return &slots[readIndex];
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
