#pragma once
// What the main thread may know of the frame's work: the parameter values, the latency and the
// last load applied, written by whoever works on the frame (one at a time) and read whole from
// any thread. A sequence count brackets each write; a reader that saw a write under way, or
// one that began meanwhile, reads again. Every field is an atomic, so no access is a race.
#include "model/parameters.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace Mirelo {

struct ViewCopy {
    double values[kParamCount];
    uint32_t latency;
    uint64_t appliedLoad;
};

class PublishedView {
public:
    void write(const double* values, uint32_t latency, uint64_t appliedLoad) {
        const uint64_t s = sequence.load(std::memory_order_relaxed);
        sequence.store(s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (int32_t i = 0; i < kParamCount; ++i)
            values_[i].store(values[i], std::memory_order_relaxed);
        latency_.store(latency, std::memory_order_relaxed);
        appliedLoad_.store(appliedLoad, std::memory_order_relaxed);
        sequence.store(s + 2, std::memory_order_release);
    }

    ViewCopy read() const {
        ViewCopy copy;
        for (;;) {
            const uint64_t before = sequence.load(std::memory_order_acquire);
            if (before & 1) {
                std::this_thread::yield();
                continue;
            }
            for (int32_t i = 0; i < kParamCount; ++i)
                copy.values[i] = values_[i].load(std::memory_order_relaxed);
            copy.latency = latency_.load(std::memory_order_relaxed);
            copy.appliedLoad = appliedLoad_.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) == before) return copy;
        }
    }

private:
    std::atomic<uint64_t> sequence{0};
    std::atomic<double> values_[kParamCount] = {};
    std::atomic<uint32_t> latency_{0};
    std::atomic<uint64_t> appliedLoad_{0};
};

} // namespace Mirelo
