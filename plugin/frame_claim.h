#pragma once
// Who works on the processing frame right now: the audio thread for one block, or the main
// thread for a set-up call or a state load while no block runs. Taking it never blocks the
// audio thread: a block that finds the frame taken is not processed. The main thread may wait,
// since the audio thread holds it for one block at most.
#include <atomic>
#include <thread>

namespace Mirelo {

class FrameClaim {
public:
    bool tryTake() {
        bool expected = false;
        return held.compare_exchange_strong(expected, true, std::memory_order_acquire,
                                            std::memory_order_relaxed);
    }
    void takeWaiting() {
        while (!tryTake()) std::this_thread::yield();
    }
    void release() { held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held{false};
};

} // namespace Mirelo
