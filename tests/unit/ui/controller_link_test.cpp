// The controller's side of the in-process link, against a processor stand-in that handles
// "Address" the way the processor does: through the registry of live controllers.
#include "sdk/link_registry.h"
#include "tests/unit/ui/host_fakes.h"
#include "ui/mirelo_controller.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

namespace {

using namespace TestHost;

// Stands in for the processor. On "Address" with a Controller number, it asks the registry to link
// itself to that controller, and it counts "Clear" messages. Its destructor removes it from the
// registry, which is what makes the controller drop the processor's words.
class FakeProcessor : public IConnectionPoint, public Mirelo::ProcessorLink {
public:
    MIRELO_TEST_UNKNOWN(IConnectionPoint)
    virtual ~FakeProcessor() { Mirelo::LinkRegistry::removeProcessor(this); }
    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API notify(IMessage* message) override {
        int64 address = 0;
        if (std::string(message->getMessageID()) == "Address" &&
            message->getAttributes()->getInt("Controller", address) == kResultOk)
            Mirelo::LinkRegistry::linkProcessor(this, address);
        if (std::string(message->getMessageID()) == "Clear") ++clears;
        return kResultOk;
    }
    // What the processor does when processing starts.
    void startProcessing() {
        // Hands the controller this object's two words and flags 1, which the first test then
        // reads back from the controller's fields.
        withController([this](Mirelo::ControllerLink& c) {
            c.attachProcessorWords(this, &busLayout, &status);
            c.setProcessorFlags(1);
        });
    }
    // The words start at 3 and 1 only so they can be told apart; the tests compare their
    // addresses.
    Mirelo::ProcessorWord busLayout{3}, status{1};
    int clears = 0;
};

// Initialises the controller and connects it to the peer. The caller must disconnect it and then
// call destroy.
MireloController* newController(HostApplication& host, IConnectionPoint& peer) {
    auto* c = static_cast<MireloController*>(
        static_cast<IEditController*>(MireloController::createInstance(nullptr)));
    c->initialize(&host);
    c->connect(&peer);
    return c;
}

void destroy(MireloController* c) {
    c->terminate();
    c->release();
}

// Loading a state makes the controller send its "Address" to the peer, which is how these tests
// get a link.
void sendState(MireloController* c) {
    StateStream s(stateBytes(defaultStateValues()));
    EXPECT_EQ(c->setComponentState(&s.stream), kResultOk);
}

TEST(ControllerLink, LinksThroughAddressAndUnlinksWhenTheProcessorGoes) {
    HostApplication host;
    auto* processor = new FakeProcessor;
    MireloController* c = newController(host, *processor);
    sendState(c);
    ASSERT_EQ(processor->controller, static_cast<Mirelo::ControllerLink*>(c));
    // Linking alone hands over no words; they arrive only with startProcessing.
    EXPECT_EQ(c->processorLayout, nullptr); // the words come with processing, not the message
    processor->startProcessing();
    EXPECT_EQ(c->processorLayout, &processor->busLayout);
    EXPECT_EQ(c->processorStatus, &processor->status);
    EXPECT_EQ(c->processorFlags, 1u);

    // Writing the reset parameter reaches the linked processor as a single "Clear" message.
    c->setParamNormalized(Mirelo::kParamIdReset, 1.0);
    EXPECT_EQ(processor->clears, 1);

    // The peer is disconnected before it is deleted, and deleting it unregisters it. The
    // controller must then hold no pointer into it.
    c->disconnect(processor);
    delete processor;
    // Nothing of the processor is left to read.
    EXPECT_EQ(c->processorLayout, nullptr);
    EXPECT_EQ(c->processorStatus, nullptr);
    destroy(c);
}

TEST(ControllerLink, ProcessorForgetsAControllerThatWent) {
    HostApplication host;
    FakeProcessor processor;
    MireloController* c = newController(host, processor);
    sendState(c);
    ASSERT_NE(processor.controller, nullptr);
    c->disconnect(&processor);
    // Destroying the controller must clear the processor's link, even though the processor
    // outlives it.
    destroy(c);
    EXPECT_EQ(processor.controller, nullptr);
}

TEST(ControllerLink, AForgedAddressLinksNothing) {
    HostApplication host;
    FakeProcessor processor;
    MireloController* c = newController(host, processor);
    HostMessage forged;
    forged.setMessageID("Address");
    // No state is loaded, so the forged message is the only "Address" sent. linkNumber() + 1000
    // names no live controller.
    forged.getAttributes()->setInt("Controller", c->linkNumber() + 1000);
    processor.notify(&forged);
    EXPECT_EQ(processor.controller, nullptr);
    const int64 stale = c->linkNumber();
    c->disconnect(&processor);
    destroy(c);
    // The number of a controller that has gone links nothing either.
    forged.getAttributes()->setInt("Controller", stale);
    processor.notify(&forged);
    EXPECT_EQ(processor.controller, nullptr);
}

TEST(ControllerLink, RequestsRestartThroughTheHostHandler) {
    HostApplication host;
    FakeProcessor processor;
    RecordingHandler handler;
    MireloController* c = newController(host, processor);
    sendState(c);
    ASSERT_NE(processor.controller, nullptr);
    // Before a component handler is set, a restart request is dropped; afterwards it is recorded
    // exactly once.
    processor.controller.load()->requestRestart(kLatencyChanged); // no handler yet: nothing
    c->setComponentHandler(&handler);
    processor.controller.load()->requestRestart(kLatencyChanged);
    EXPECT_EQ(handler.restarts, std::vector<int32>{kLatencyChanged});
    EXPECT_FALSE(processor.controller.load()->hasOpenEditor());
    c->disconnect(&processor);
    destroy(c);
}

} // namespace
