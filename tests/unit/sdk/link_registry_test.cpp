#include "sdk/link_registry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Mirelo::ControllerLink;
using Mirelo::ProcessorLink;
namespace Registry = Mirelo::LinkRegistry;

std::int64_t addressOf(const void* p) {
    return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(p));
}

// A controller as the registry sees it: registered for its lifetime.
struct FakeController : ControllerLink {
    FakeController() { Registry::addController(this, this); }
    ~FakeController() { Registry::removeController(this); }
    void attachProcessorWords(ProcessorLink* from, const Mirelo::ProcessorWord* layout,
                              const Mirelo::ProcessorWord* st) override {
        owner = from, busLayout = layout, status = st;
    }
    void setProcessorFlags(Steinberg::uint64) override {}
    bool hasOpenEditor() const override { return false; }
    void busLayoutChanged() override {}
    void statusChanged() override {}
    bool requestRestart(Steinberg::int32) override { return true; }
    void processorGone(ProcessorLink* p) override {
        if (p == owner) owner = nullptr, busLayout = status = nullptr;
    }
    // Lives on the stack: not counted.
    bool tryHold() override { return false; }
    void dropHold() override {}
    ProcessorLink* owner = nullptr;
    const Mirelo::ProcessorWord* busLayout = nullptr;
    const Mirelo::ProcessorWord* status = nullptr;
};

// A processor as the registry sees it: links on "Address", leaves on destruction.
struct FakeProcessor : ProcessorLink {
    ~FakeProcessor() { Registry::removeProcessor(this); }
    bool receiveAddress(std::int64_t address) {
        ControllerLink* c = Registry::linkProcessor(this, address);
        if (!c) return false;
        controller = c;
        controller->attachProcessorWords(this, &busLayout, &status);
        return true;
    }
    void controllerGone(ControllerLink* c) override {
        if (controller == c) controller = nullptr;
    }
    ControllerLink* controller = nullptr;
    Mirelo::ProcessorWord busLayout{3}, status{1};
};

TEST(LinkRegistry, OnlyLiveControllerAddressesLink) {
    FakeProcessor processor;
    FakeController live;
    std::int64_t stale = 0;
    {
        FakeController c;
        stale = addressOf(&c);
        EXPECT_TRUE(Registry::isLiveController(stale));
    }
    EXPECT_FALSE(Registry::isLiveController(stale));
    EXPECT_FALSE(processor.receiveAddress(stale));
    EXPECT_FALSE(processor.receiveAddress(0));
    EXPECT_FALSE(processor.receiveAddress(-1));
    int notAController = 0;
    EXPECT_FALSE(processor.receiveAddress(addressOf(&notAController)));
    EXPECT_EQ(processor.controller, nullptr);

    ASSERT_TRUE(processor.receiveAddress(addressOf(&live)));
    EXPECT_EQ(processor.controller, &live);
    // A bad address later keeps the link that stands.
    EXPECT_FALSE(processor.receiveAddress(stale));
    EXPECT_EQ(processor.controller, &live);
}

TEST(LinkRegistry, ControllerGoingAwayUnlinksItsProcessors) {
    FakeProcessor a, b, other;
    FakeController keep;
    ASSERT_TRUE(other.receiveAddress(addressOf(&keep)));
    {
        FakeController c;
        ASSERT_TRUE(a.receiveAddress(addressOf(&c)));
        ASSERT_TRUE(b.receiveAddress(addressOf(&c)));
    }
    EXPECT_EQ(a.controller, nullptr);
    EXPECT_EQ(b.controller, nullptr);
    EXPECT_EQ(other.controller, &keep);
}

TEST(LinkRegistry, ProcessorGoingAwayClearsTheWordsItLent) {
    FakeController first, second;
    {
        FakeProcessor p;
        ASSERT_TRUE(p.receiveAddress(addressOf(&first)));
        ASSERT_TRUE(p.receiveAddress(addressOf(&second))); // relinked; first still holds words
        EXPECT_EQ(first.busLayout, &p.busLayout);
        EXPECT_EQ(second.status, &p.status);
    }
    EXPECT_EQ(first.busLayout, nullptr);
    EXPECT_EQ(first.status, nullptr);
    EXPECT_EQ(second.busLayout, nullptr);
    EXPECT_EQ(second.owner, nullptr);
}

TEST(LinkRegistry, ForgetsAProcessorThatLeft) {
    FakeController c;
    FakeProcessor p;
    ASSERT_TRUE(p.receiveAddress(addressOf(&c)));
    Registry::removeProcessor(&p); // what its destructor does
    EXPECT_EQ(c.busLayout, nullptr);
    // The registry no longer knows the pair: a departing controller does not call it.
    Registry::removeController(&c);
    EXPECT_EQ(p.controller, &c);
    p.controller = nullptr;
    Registry::addController(&c, &c);
    EXPECT_TRUE(Registry::isLiveController(addressOf(&c)));
    Registry::addController(nullptr, &c); // ignored
    EXPECT_FALSE(Registry::isLiveController(0));
}

} // namespace
