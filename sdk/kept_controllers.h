#pragma once
// Controllers whose last reference a processor's call ended up with where they must not be torn
// down (the audio thread, which must not free, lock or call the host's release): kept here until
// a call of the processor that comes on the main thread lets go of them. A lock-free list through
// the controllers themselves, so keeping one never waits or allocates.
#include "sdk/controller_link.h"

#include <atomic>

namespace Mirelo {

class KeptControllers {
public:
    // Any thread. Each controller is kept at most once: only its last reference is.
    void keep(ControllerLink& link) {
        link.nextKept = head.load(std::memory_order_relaxed);
        while (!head.compare_exchange_weak(link.nextKept, &link, std::memory_order_release,
                                           std::memory_order_relaxed)) {
        }
    }
    // Main thread: tears down every controller kept so far.
    void destroyAll() {
        ControllerLink* link = head.exchange(nullptr, std::memory_order_acquire);
        while (link) {
            ControllerLink* next = link->nextKept;
            link->destroyKept();
            link = next;
        }
    }

private:
    std::atomic<ControllerLink*> head{nullptr};
};

} // namespace Mirelo
