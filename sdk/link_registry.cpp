#include "sdk/link_registry.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace Mirelo {
namespace LinkRegistry {

#ifdef MIRELO_LINK_TEST_SEAM
void (*afterRelinkForTests)() = nullptr;
#endif

namespace {

struct ControllerEntry {
    std::int64_t number;
    ControllerLink* link;
    bool linkable;
};

// A wait for a processor's calls that a thread makes after letting the lock go: the processor
// pointed at `controller` until the thread cleared or moved its pointer, and one of its calls
// may still have that controller in hand. Lives on the waiting thread's stack.
struct PendingWait {
    ProcessorLink* processor;
    ControllerLink* controller;
    PendingWait* next;
};

// Hosts create and destroy instances on their main thread, but some scan or load from worker
// threads; the lock keeps the lists whole. Never taken on the audio thread.
struct Registry {
    std::mutex mutex;
    std::condition_variable waitEnded;
    std::vector<ControllerEntry> controllers;
    std::vector<ProcessorLink*> processors; // each processor that has linked, until it goes
    PendingWait* waits = nullptr;
    std::int64_t lastNumber = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

ControllerEntry* entryOf(Registry& r, ControllerLink* link) {
    for (ControllerEntry& e : r.controllers)
        if (e.link == link) return &e;
    return nullptr;
}

bool waitedFor(const Registry& r, const ProcessorLink* processor) {
    for (const PendingWait* w = r.waits; w; w = w->next)
        if (w->processor == processor) return true;
    return false;
}

void forgetWaits(Registry& r, const PendingWait* noted, int count) {
    for (int i = 0; i < count; ++i)
        for (PendingWait** w = &r.waits; *w; w = &(*w)->next)
            if (*w == &noted[i]) {
                *w = (*w)->next;
                break;
            }
    r.waitEnded.notify_all();
}

// With the lock held: clears the pointers of the processors that point at `link` and waits,
// lock let go, for `calls` of each of them; also of each processor another thread is still
// moving away from it. A few at a time, on the stack, so that nothing is allocated: one round
// is all it takes but for a controller linked to many processors at once.
void unlinkAndWait(std::unique_lock<std::mutex>& lock, Registry& r, ControllerLink* link,
                   CallsUnderWay ProcessorLink::*calls) {
    constexpr int kRound = 16;
    for (bool more = true; more;) {
        more = false;
        PendingWait noted[kRound];
        int count = 0;
        auto note = [&](ProcessorLink* processor) {
            if (count == kRound) {
                more = true;
                return false;
            }
            noted[count] = {processor, link, r.waits};
            r.waits = &noted[count++];
            return true;
        };
        for (PendingWait* w = r.waits; w; w = w->next)
            if (w->controller == link && !note(w->processor)) break;
        for (ProcessorLink* processor : r.processors) {
            if (processor->controller.load() != link) continue;
            if (!note(processor)) break;
            processor->controller.store(nullptr);
        }
        if (count == 0) return;
        lock.unlock();
        for (int i = 0; i < count; ++i) (noted[i].processor->*calls).waitForOtherThreads();
        lock.lock();
        forgetWaits(r, noted, count);
    }
}

} // namespace

std::int64_t addController(ControllerLink* link) {
    if (!link) return 0;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.controllers.push_back({r.lastNumber + 1, link, true});
    return ++r.lastNumber;
}

void removeController(ControllerLink* link) {
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    auto& c = r.controllers;
    c.erase(std::remove_if(c.begin(), c.end(),
                           [link](const ControllerEntry& e) { return e.link == link; }),
            c.end());
    unlinkAndWait(lock, r, link, &ProcessorLink::holdWindows);
}

void unlinkController(ControllerLink* link) {
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    // Not linkable from here on, so that no processor comes back during the wait or after it.
    if (ControllerEntry* e = entryOf(r, link)) e->linkable = false;
    unlinkAndWait(lock, r, link, &ProcessorLink::controllerCalls);
}

void acceptLinks(ControllerLink* link) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (ControllerEntry* e = entryOf(r, link)) e->linkable = true;
}

bool isLiveController(std::int64_t number) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const ControllerEntry& e : r.controllers)
        if (e.number == number) return true;
    return false;
}

bool linkProcessor(ProcessorLink* processor, std::int64_t number) {
    if (!processor) return false;
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    ControllerLink* found = nullptr;
    for (const ControllerEntry& e : r.controllers)
        if (e.number == number && e.linkable) found = e.link;
    if (!found) return false;
    auto& p = r.processors;
    if (std::find(p.begin(), p.end(), processor) == p.end()) p.push_back(processor);
    ControllerLink* previous = processor->controller.exchange(found);
    if (!previous || previous == found) return true;

    PendingWait leaving{processor, previous, r.waits};
    r.waits = &leaving;
    lock.unlock();
#ifdef MIRELO_LINK_TEST_SEAM
    if (afterRelinkForTests) afterRelinkForTests();
#endif
    processor->controllerCalls.waitForOtherThreads();
    lock.lock();
    forgetWaits(r, &leaving, 1);
    return true;
}

void removeProcessor(ProcessorLink* processor) {
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    auto& p = r.processors;
    p.erase(std::remove(p.begin(), p.end(), processor), p.end());
    processor->controller.store(nullptr);
    // Any controller may hold this processor's words, also one it has since been unlinked from.
    for (const ControllerEntry& e : r.controllers) e.link->processorGone(processor);
    // A thread that let the lock go to wait for this processor's calls still reads it.
    r.waitEnded.wait(lock, [&] { return !waitedFor(r, processor); });
}

} // namespace LinkRegistry
} // namespace Mirelo
