#include "sdk/link_registry.h"
#include "tests/support/eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

using Mirelo::ControllerLink;
using Mirelo::ProcessorLink;
namespace Registry = Mirelo::LinkRegistry;
using Mirelo::test::eventually;

// A controller as the registry sees it: registered for its lifetime. Its restart requests block
// while `slow` is set, standing in for a host that takes its time.
struct FakeController final : ControllerLink {
    FakeController() : number(Registry::addController(this)) {}
    ~FakeController() { Registry::removeController(this); }
    void attachProcessorWords(ProcessorLink* from, const Mirelo::ProcessorWord* layout,
                              const Mirelo::ProcessorWord* st) override {
        owner = from, busLayout = layout, status = st;
    }
    void setProcessorFlags(Steinberg::uint64) override {}
    bool hasOpenEditor() const override { return false; }
    void busLayoutChanged() override {}
    void statusChanged() override {}
    // Bounded, so that a test gone wrong fails instead of spinning for ever.
    bool requestRestart(Steinberg::int32) override {
        entered = true;
        eventually([&] { return !slow; }, std::chrono::seconds(30));
        return true;
    }
    bool dropProcessorWords(ProcessorLink* p) override {
        if (p != owner) return false;
        owner = nullptr, busLayout = status = nullptr;
        return true;
    }
    // Told after the registry's lock was let go: another thread can use the registry meanwhile.
    void processorWordsDropped() override {
        auto other = std::async(std::launch::async, [] { return Registry::isLiveController(0); });
        if (other.wait_for(std::chrono::seconds(5)) == std::future_status::ready) ++dropsHeard;
    }
    // Lives on the stack: not counted, unless it stands for one going.
    Mirelo::Hold tryHold() override {
        return going ? Mirelo::Hold::Refused : Mirelo::Hold::NotCounted;
    }
    bool dropHoldKeepingLast() override { return false; }
    void destroyKept() override {}

    const std::int64_t number;
    ProcessorLink* owner = nullptr;
    const Mirelo::ProcessorWord* busLayout = nullptr;
    const Mirelo::ProcessorWord* status = nullptr;
    std::atomic<bool> slow{false}, entered{false}, going{false};
    std::atomic<int> dropsHeard{0};
};

// A processor as the registry sees it: links on "Address", leaves on destruction.
struct FakeProcessor : ProcessorLink {
    ~FakeProcessor() { Registry::removeProcessor(this); }
    bool receiveNumber(std::int64_t number) {
        if (!Registry::linkProcessor(this, number)) return false;
        withController(
            [this](ControllerLink& c) { c.attachProcessorWords(this, &busLayout, &status); });
        return true;
    }
    ControllerLink* linked() const { return controller.load(); }
    Mirelo::ProcessorWord busLayout{3}, status{1};
};

TEST(LinkRegistry, OnlyLiveControllerNumbersLink) {
    FakeProcessor processor;
    FakeController live;
    std::int64_t stale = 0;
    {
        FakeController c;
        stale = c.number;
        EXPECT_TRUE(Registry::isLiveController(stale));
    }
    EXPECT_FALSE(Registry::isLiveController(stale));
    EXPECT_FALSE(processor.receiveNumber(stale));
    EXPECT_FALSE(processor.receiveNumber(0));
    EXPECT_FALSE(processor.receiveNumber(-1));
    // Not the controller's address either.
    EXPECT_FALSE(processor.receiveNumber(static_cast<std::int64_t>(
        reinterpret_cast<std::uintptr_t>(static_cast<ControllerLink*>(&live)))));
    EXPECT_EQ(processor.linked(), nullptr);

    ASSERT_TRUE(processor.receiveNumber(live.number));
    EXPECT_EQ(processor.linked(), &live);
    // A bad number later keeps the link that stands.
    EXPECT_FALSE(processor.receiveNumber(stale));
    EXPECT_EQ(processor.linked(), &live);
}

// The allocator hands a freed controller's memory to the next one at once; its number must not
// come with it, or a late message of the old one would link the new one.
TEST(LinkRegistry, AControllerMadeWhereAnotherWasHasANewNumber) {
    alignas(FakeController) unsigned char storage[sizeof(FakeController)];
    auto* first = new (storage) FakeController;
    const std::int64_t old = first->number;
    first->~FakeController();
    auto* second = new (storage) FakeController;
    EXPECT_NE(second->number, old);
    FakeProcessor processor;
    EXPECT_FALSE(processor.receiveNumber(old));
    EXPECT_EQ(processor.linked(), nullptr);
    second->~FakeController();
}

TEST(LinkRegistry, ControllerGoingAwayUnlinksItsProcessors) {
    FakeProcessor a, b, other;
    FakeController keep;
    ASSERT_TRUE(other.receiveNumber(keep.number));
    {
        FakeController c;
        ASSERT_TRUE(a.receiveNumber(c.number));
        ASSERT_TRUE(b.receiveNumber(c.number));
    }
    EXPECT_EQ(a.linked(), nullptr);
    EXPECT_EQ(b.linked(), nullptr);
    EXPECT_EQ(other.linked(), &keep);
}

// Both records of the link change: a relink takes the processor's words from the controller
// it leaves, and a processor going takes them from every controller. The editors hear of it
// with the registry's lock let go.
TEST(LinkRegistry, TheWordsLeaveAControllerTheProcessorLeft) {
    FakeController first, second;
    {
        FakeProcessor p;
        ASSERT_TRUE(p.receiveNumber(first.number));
        EXPECT_EQ(first.busLayout, &p.busLayout);
        ASSERT_TRUE(p.receiveNumber(second.number));
        EXPECT_EQ(first.busLayout, nullptr);
        EXPECT_EQ(first.owner, nullptr);
        EXPECT_EQ(first.dropsHeard, 1);
        EXPECT_EQ(second.status, &p.status);
    }
    EXPECT_EQ(second.busLayout, nullptr);
    EXPECT_EQ(second.status, nullptr);
    EXPECT_EQ(second.owner, nullptr);
    EXPECT_EQ(second.dropsHeard, 1);
    EXPECT_EQ(first.dropsHeard, 1);
}

// A controller whose count reached zero waits for its teardown: a late "Address" of it links
// nothing and leaves the link that stands.
TEST(LinkRegistry, AControllerGoingLinksNothing) {
    FakeController live, going;
    FakeProcessor p;
    ASSERT_TRUE(p.receiveNumber(live.number));
    going.going = true;
    EXPECT_FALSE(p.receiveNumber(going.number));
    EXPECT_EQ(p.linked(), &live);
}

TEST(LinkRegistry, ForgetsAProcessorThatLeft) {
    FakeController c;
    FakeProcessor p;
    ASSERT_TRUE(p.receiveNumber(c.number));
    Registry::removeProcessor(&p); // what its destructor does
    EXPECT_EQ(c.busLayout, nullptr);
    EXPECT_EQ(p.linked(), nullptr);
    // The registry no longer knows the processor: a departing controller does not touch it.
    Registry::removeController(&c);
    EXPECT_FALSE(Registry::isLiveController(c.number));
    EXPECT_EQ(Registry::addController(nullptr), 0); // ignored
}

// A processor whose call into its controller is held up on another thread (a slow restart
// request), as terminate and a relink find it.
struct SlowCall {
    explicit SlowCall(FakeProcessor& processor, FakeController& controller)
        : controller(controller) {
        controller.slow = true;
        thread = std::thread(
            [&] { processor.withController([](ControllerLink& c) { c.requestRestart(0); }); });
        EXPECT_TRUE(eventually([&] { return controller.entered.load(); }));
    }
    ~SlowCall() { end(); }
    void end() {
        controller.slow = false;
        if (thread.joinable()) thread.join();
    }
    FakeController& controller;
    std::thread thread;
};

// Terminate waits, lock let go, for the call under way; meanwhile and afterwards "Address"
// links nothing to it (its words would come back after terminate dropped them), until the
// controller is initialised again.
TEST(LinkRegistry, ATerminatingControllerLinksNothingUntilItAcceptsLinksAgain) {
    FakeController c;
    FakeProcessor p, late;
    ASSERT_TRUE(p.receiveNumber(c.number));
    SlowCall call(p, c);
    std::atomic<bool> unlinked{false};
    std::thread terminate([&] {
        Registry::unlinkController(&c);
        unlinked = true;
    });
    // The pointer is cleared under the lock; the wait for the call follows, without it.
    ASSERT_TRUE(eventually([&] { return p.linked() == nullptr; }));
    EXPECT_FALSE(unlinked);
    EXPECT_TRUE(Registry::isLiveController(c.number));
    EXPECT_FALSE(late.receiveNumber(c.number));
    EXPECT_FALSE(p.receiveNumber(c.number));
    call.end();
    terminate.join();
    EXPECT_TRUE(unlinked);
    EXPECT_FALSE(p.receiveNumber(c.number));
    Registry::acceptLinks(&c);
    EXPECT_TRUE(p.receiveNumber(c.number));
}

// A thread that let the lock go to wait for a processor's calls still reads the processor: its
// destruction waits for that thread.
TEST(LinkRegistry, AProcessorGoesOnlyOnceNoThreadWaitsForItsCalls) {
    FakeController c;
    alignas(FakeProcessor) unsigned char storage[sizeof(FakeProcessor)];
    auto* p = new (storage) FakeProcessor;
    ASSERT_TRUE(p->receiveNumber(c.number));
    SlowCall call(*p, c);
    std::thread terminate([&] { Registry::unlinkController(&c); });
    ASSERT_TRUE(eventually([&] { return p->linked() == nullptr; }));
    std::atomic<bool> gone{false};
    std::thread destroy([&] {
        Registry::removeProcessor(p);
        gone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(gone) << "the processor went while terminate still waited for its call";
    call.end();
    terminate.join();
    destroy.join();
    EXPECT_TRUE(gone);
    p->~FakeProcessor();
}

// Two threads unlinking one controller at once (a terminate beside another one, say), when more
// processors are linked to it than one round of the registry takes: both finish, neither
// keeping the other's notes listed for ever.
TEST(LinkRegistry, TwoUnlinksOfAControllerLinkedToManyProcessorsBothEnd) {
    for (int trial = 0; trial < 40; ++trial) {
        FakeController c;
        std::vector<std::unique_ptr<FakeProcessor>> processors(40);
        for (auto& p : processors) {
            p = std::make_unique<FakeProcessor>();
            ASSERT_TRUE(p->receiveNumber(c.number));
        }
        std::atomic<int> ready{0}, done{0};
        auto unlink = [&] {
            ++ready;
            while (ready < 2) std::this_thread::yield();
            Registry::unlinkController(&c);
            ++done;
        };
        std::thread first(unlink), second(unlink);
        if (!eventually([&] { return done == 2; })) {
            std::fprintf(stderr, "two unlinks of one controller did not end (trial %d)\n", trial);
            std::_Exit(1); // the spinning threads cannot be stopped otherwise
        }
        first.join();
        second.join();
        for (auto& p : processors) EXPECT_EQ(p->linked(), nullptr);
    }
}

} // namespace
