// The controller and the real processor linked through "Address", and unlinked again when
// either side is destroyed.
#include "plugin/processor.h"
#include "tests/unit/ui/host_fakes.h"
#include "ui/mirelo_controller.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

namespace {

using namespace TestHost;

// Both classes as a host sets them up: created, initialised, connected both ways.
struct Pair {
    Pair() {
        processor = static_cast<Processor*>(
            static_cast<IAudioProcessor*>(Processor::createInstance(nullptr)));
        controller = static_cast<MireloController*>(
            static_cast<IEditController*>(MireloController::createInstance(nullptr)));
        EXPECT_EQ(processor->initialize(&host), kResultOk);
        EXPECT_EQ(controller->initialize(&host), kResultOk);
        processor->connect(controller);
        controller->connect(processor);
    }
    ~Pair() {
        destroyProcessor();
        destroyController();
    }
    void handOverState() {
        MemoryStream stream;
        ASSERT_EQ(processor->getState(&stream), kResultOk);
        stream.seek(0, IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(controller->setComponentState(&stream), kResultOk);
    }
    void destroyProcessor() {
        if (!processor) return;
        if (controller) controller->disconnect(processor);
        processor->disconnect(controller);
        processor->terminate();
        processor->release();
        processor = nullptr;
    }
    void destroyController() {
        if (!controller) return;
        if (processor) processor->disconnect(controller);
        controller->disconnect(processor);
        controller->terminate();
        controller->release();
        controller = nullptr;
    }

    HostApplication host;
    Processor* processor = nullptr;
    MireloController* controller = nullptr;
};

TEST(ProcessorLink, StateHandOverLinksAndProcessingLendsTheWords) {
    Pair pair;
    pair.handOverState();
    EXPECT_EQ(pair.processor->controller, static_cast<Mirelo::ControllerLink*>(pair.controller));
    EXPECT_EQ(pair.controller->processorLayout, nullptr);
    ASSERT_EQ(pair.processor->setProcessing(true), kResultOk);
    EXPECT_EQ(pair.controller->processorLayout, &pair.processor->busLayout);
    EXPECT_EQ(pair.controller->processorStatus, &pair.processor->status);
    EXPECT_EQ(pair.controller->processorFlags & 1u, 1u);
    EXPECT_EQ(*pair.controller->processorStatus & Mirelo::kStatusSampleRateOk,
              Mirelo::kStatusSampleRateOk);
    // Reset reaches the processor as "Clear".
    EXPECT_EQ(pair.controller->setParamNormalized(Mirelo::kParamIdReset, 1.0), kResultOk);

    pair.destroyProcessor();
    EXPECT_EQ(pair.controller->processorLayout, nullptr);
    EXPECT_EQ(pair.controller->processorStatus, nullptr);
}

TEST(ProcessorLink, ProcessorStopsUsingAControllerThatWent) {
    Pair pair;
    pair.handOverState();
    pair.processor->setProcessing(true);
    ASSERT_NE(pair.processor->controller, nullptr);
    pair.destroyController();
    EXPECT_EQ(pair.processor->controller, nullptr);
    // Set-up calls that would reach the controller now find none.
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    EXPECT_EQ(pair.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    EXPECT_EQ(pair.processor->setProcessing(true), kResultOk);
}

TEST(ProcessorLink, ForgedOrStaleAddressesAreIgnored) {
    Pair pair;
    HostMessage forged;
    forged.setMessageID("Address");
    for (int64 address : {int64(0), int64(-1), pair.controller->linkAddress() + 16,
                          static_cast<int64>(reinterpret_cast<std::uintptr_t>(pair.processor))}) {
        forged.getAttributes()->setInt("Controller", address);
        EXPECT_EQ(pair.processor->notify(&forged), kResultOk);
        EXPECT_EQ(pair.processor->controller, nullptr) << address;
    }
    // No attribute at all: the link stays as it was.
    pair.handOverState();
    HostMessage empty;
    empty.setMessageID("Address");
    EXPECT_EQ(pair.processor->notify(&empty), kResultOk);
    EXPECT_EQ(pair.processor->controller, static_cast<Mirelo::ControllerLink*>(pair.controller));
}

TEST(ProcessorLink, ControllerReadsTheProcessorState) {
    Pair pair;
    // A fresh processor's state gives the controller the records' defaults.
    pair.handOverState();
    auto plain = [&](ParamID id) {
        return pair.controller->normalizedParamToPlain(id, pair.controller->getParamNormalized(id));
    };
    EXPECT_DOUBLE_EQ(plain(8), 50.0);
    EXPECT_DOUBLE_EQ(plain(12), 25.0);
    EXPECT_DOUBLE_EQ(plain(13), 13.0);
    EXPECT_DOUBLE_EQ(plain(19), 100.0);
    EXPECT_DOUBLE_EQ(plain(44), 1.0);
    EXPECT_DOUBLE_EQ(plain(23), 9.0);
}

} // namespace
