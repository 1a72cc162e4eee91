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
    bool copy; // of another thread's wait, which stands for it as long as that one is listed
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

// Most a thread notes in one round: all but a controller linked to many processors at once
// takes a single round, and nothing is allocated.
constexpr int kRound = 16;

// Waits a thread notes under the lock, kept in the registry's list until the scope ends (the
// lock taken again for that, also when an exception leaves the scope).
class NotedWaits {
public:
    NotedWaits(Registry& r, std::unique_lock<std::mutex>& lock) : r(r), lock(lock) {}
    ~NotedWaits() { forget(); }
    // Takes the lock (if it was let go) and leaves the waits noted so far out of the list.
    void forget() {
        if (count == 0) return;
        if (!lock.owns_lock()) lock.lock();
        for (int i = 0; i < count; ++i)
            for (PendingWait** w = &r.waits; *w; w = &(*w)->next)
                if (*w == &noted[i]) {
                    *w = (*w)->next;
                    break;
                }
        count = 0;
        r.waitEnded.notify_all();
    }
    NotedWaits(const NotedWaits&) = delete;
    NotedWaits& operator=(const NotedWaits&) = delete;

    bool full() const { return count == kRound; }
    // With the lock held.
    void note(ProcessorLink* processor, ControllerLink* controller, bool copy = false) {
        noted[count] = {processor, controller, r.waits, copy};
        r.waits = &noted[count++];
    }
    // With the lock let go: waits for `calls` of each processor noted.
    void wait(CallsUnderWay ProcessorLink::*calls) const {
        for (int i = 0; i < count; ++i) (noted[i].processor->*calls).waitForOtherThreads();
    }

private:
    Registry& r;
    std::unique_lock<std::mutex>& lock;
    PendingWait noted[kRound];
    int count = 0;
};

// A controller a thread holds across letting the lock go, so that it can call it afterwards;
// the last reference, dropped here, tears the controller down on this thread (never the audio
// thread: the registry is not used there).
class HeldController {
public:
    HeldController() = default;
    // With the lock held (the controller cannot go meanwhile). False when it is going.
    bool hold(ControllerLink& controller) {
        hold_ = controller.tryHold();
        if (hold_ == Hold::Refused) return false;
        link = &controller;
        return true;
    }
    ControllerLink* get() const { return link; }
    // With the lock let go.
    ~HeldController() {
        if (link && hold_ == Hold::Taken && link->dropHoldKeepingLast()) link->destroyKept();
    }
    HeldController(const HeldController&) = delete;
    HeldController& operator=(const HeldController&) = delete;

private:
    ControllerLink* link = nullptr;
    Hold hold_ = Hold::Refused;
};

// With the lock let go: tells the editor of a controller that dropped a processor's words. Its
// failure is no reason to leave the link half changed.
void tellWordsDropped(ControllerLink& controller) {
    try {
        controller.processorWordsDropped();
    } catch (...) {
    }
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

// With the lock held: clears the pointers of the processors that point at `link` and waits,
// lock let go, for `calls` of each of them; also of each processor another thread is still
// moving away from it (its own wait, not a copy: two threads unlinking one controller would
// otherwise keep each other's copies listed for ever). Returns with the lock held.
void unlinkAndWait(std::unique_lock<std::mutex>& lock, Registry& r, ControllerLink* link,
                   CallsUnderWay ProcessorLink::*calls) {
    for (bool more = true; more;) {
        more = false;
        NotedWaits noted(r, lock);
        PendingWait* others = r.waits;
        for (ProcessorLink* processor : r.processors) {
            if (processor->controller.load() != link) continue;
            if (noted.full()) {
                more = true;
                break;
            }
            noted.note(processor, link);
            processor->controller.store(nullptr);
        }
        for (PendingWait* w = others; w && !more; w = w->next) {
            if (w->controller != link || w->copy) continue;
            if (noted.full())
                more = true;
            else
                noted.note(w->processor, link, true);
        }
        lock.unlock();
        noted.wait(calls);
    }
    if (!lock.owns_lock()) lock.lock();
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
    // Declared before the lock: they are let go of after it.
    HeldController found, previous;
    std::unique_lock<std::mutex> lock(r.mutex);
    NotedWaits leaving(r, lock);
    ControllerEntry* entry = nullptr;
    for (ControllerEntry& e : r.controllers)
        if (e.number == number && e.linkable) entry = &e;
    if (!entry) return false;
    auto& p = r.processors;
    if (std::find(p.begin(), p.end(), processor) == p.end()) p.push_back(processor);
    // A controller going (its count reached zero) links nothing either.
    if (!found.hold(*entry->link)) return false;
    ControllerLink* before = processor->controller.exchange(found.get());
    if (!before || before == found.get()) return true;

    // Its teardown or terminate now finds this processor through the note while a call of it
    // may still have the controller in hand; its claim on the processor's words goes after.
    leaving.note(processor, before);
    previous.hold(*before);
    lock.unlock();
#ifdef MIRELO_LINK_TEST_SEAM
    if (afterRelinkForTests) afterRelinkForTests();
#endif
    leaving.wait(&ProcessorLink::controllerCalls);
    leaving.forget();
    lock.unlock();
    if (previous.get() && previous.get()->dropProcessorWords(processor))
        tellWordsDropped(*previous.get());
    return true;
}

void removeProcessor(ProcessorLink* processor) {
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    auto& p = r.processors;
    p.erase(std::remove(p.begin(), p.end(), processor), p.end());
    processor->controller.store(nullptr);
    // Any controller may have this processor's words, also one it has since been unlinked from:
    // each drops them under the lock, and its editor hears of it after the lock is let go.
    for (bool more = true; more; lock.lock()) {
        more = false;
        HeldController told[kRound]; // let go of before the lock is taken again
        int count = 0;
        for (const ControllerEntry& e : r.controllers) {
            if (count == kRound) {
                more = true;
                break;
            }
            // One going has no editor to tell.
            if (e.link->dropProcessorWords(processor) && told[count].hold(*e.link)) ++count;
        }
        lock.unlock();
        for (int i = 0; i < count; ++i) tellWordsDropped(*told[i].get());
    }
    // A thread that let the lock go to wait for this processor's calls still reads it.
    r.waitEnded.wait(lock, [&] { return !waitedFor(r, processor); });
}

} // namespace LinkRegistry
} // namespace Mirelo
