#include "sdk/link_registry.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Mirelo {
namespace LinkRegistry {
namespace {

struct ControllerEntry {
    std::int64_t address;
    ControllerLink* link;
};

struct ProcessorEntry {
    ProcessorLink* processor;
    ControllerLink* controller;
};

// Hosts create and destroy instances on their main thread, but some scan or load from worker
// threads; the lock keeps the lists whole. Never taken on the audio thread.
struct Registry {
    std::mutex mutex;
    std::vector<ControllerEntry> controllers;
    std::vector<ProcessorEntry> processors;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::int64_t toInteger(const void* address) {
    return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(address));
}

} // namespace

void addController(const void* address, ControllerLink* link) {
    if (!address || !link) return;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.controllers.push_back({toInteger(address), link});
}

namespace {

// With the lock held.
void unlinkLocked(Registry& r, ControllerLink* link) {
    auto& p = r.processors;
    for (const ProcessorEntry& e : p)
        if (e.controller == link) e.processor->controllerGone(link);
    p.erase(std::remove_if(p.begin(), p.end(),
                           [link](const ProcessorEntry& e) { return e.controller == link; }),
            p.end());
}

} // namespace

void removeController(ControllerLink* link) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto& c = r.controllers;
    c.erase(std::remove_if(c.begin(), c.end(),
                           [link](const ControllerEntry& e) { return e.link == link; }),
            c.end());
    unlinkLocked(r, link);
}

void unlinkController(ControllerLink* link) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    unlinkLocked(r, link);
}

bool isLiveController(std::int64_t address) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const ControllerEntry& e : r.controllers)
        if (e.address == address) return true;
    return false;
}

ControllerLink* linkProcessor(ProcessorLink* processor, std::int64_t address) {
    if (!processor) return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    ControllerLink* found = nullptr;
    for (const ControllerEntry& e : r.controllers)
        if (e.address == address) found = e.link;
    if (!found) return nullptr;
    for (ProcessorEntry& e : r.processors) {
        if (e.processor == processor) {
            e.controller = found;
            return found;
        }
    }
    r.processors.push_back({processor, found});
    return found;
}

void removeProcessor(ProcessorLink* processor) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto& p = r.processors;
    p.erase(
        std::remove_if(p.begin(), p.end(),
                       [processor](const ProcessorEntry& e) { return e.processor == processor; }),
        p.end());
    // Any controller may hold this processor's words, also one it has since been unlinked from.
    for (const ControllerEntry& e : r.controllers) e.link->processorGone(processor);
}

} // namespace LinkRegistry
} // namespace Mirelo
