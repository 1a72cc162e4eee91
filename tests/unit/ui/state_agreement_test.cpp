// A damaged state loaded into both the processor and the controller: both must read the same
// value for every parameter, and switches and lists must land on one of their steps.
#include "plugin/processor.h"
#include "tests/unit/ui/host_fakes.h"
#include "ui/mirelo_controller.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TestHost;

// Each case stores a value that lies off its parameter's steps and expects both sides to read the
// same step: halves round up (bypass 0.5 gives 1, input source 2.5 gives 3), anything below a half
// rounds down (type 0.4999 gives 0, control start 25.2 gives 25), and the continuous mix keeps
// 37.25.
TEST(StateAgreement, SteppedValuesLandOnTheSameStepOnBothSides) {
    struct Case {
        int32 id;
        double stored;
        double loaded;
    };
    const Case cases[] = {
        {Mirelo::kParamBypass, 0.25, 0},
        {Mirelo::kParamBypass, 0.5, 1},
        {Mirelo::kParamBypass, 0.75, 1},
        {Mirelo::kParamInputSource, 2.5, 3},
        {Mirelo::kParamInputSource, 1.4, 1},
        {Mirelo::kParamType, 0.4999, 0},
        {Mirelo::kParamHarmonyKey, 3.7, 4},
        {Mirelo::kParamControlStart, 25.2, 25},
        {Mirelo::kParamZoom, 1.5, 2},
        {Mirelo::kParamShowTooltips, 0.6, 1},
        {Mirelo::kParamLatencyNotification, 0.3, 0},
        {Mirelo::kParamCyclicClear, 1e-9, 0},
        {Mirelo::kParamMix, 37.25, 37.25}, // continuous: kept as it is
    };
    for (const Case& c : cases) {
        std::vector<double> values = defaultStateValues();
        // Parameter ids start at one while the state values start at index zero, so parameter n is
        // stored in slot n - 1.
        values[static_cast<size_t>(c.id - 1)] = c.stored;
        // A fresh host, processor and controller for each case, so no value from an earlier case
        // can carry over into the next.
        HostApplication host;
        auto* processor = static_cast<Processor*>(
            static_cast<IAudioProcessor*>(Processor::createInstance(nullptr)));
        auto* controller = static_cast<MireloController*>(
            static_cast<IEditController*>(MireloController::createInstance(nullptr)));
        ASSERT_EQ(processor->initialize(&host), kResultOk);
        ASSERT_EQ(controller->initialize(&host), kResultOk);

        // Two streams holding the same bytes, one per reader, so that each side reads the state
        // from its beginning.
        StateStream forProcessor(stateBytes(values));
        StateStream forController(stateBytes(values));
        EXPECT_EQ(processor->setState(&forProcessor.stream), kResultOk);
        EXPECT_EQ(controller->setComponentState(&forController.stream), kResultOk);

        const auto tag = static_cast<ParamID>(c.id);
        // The processor answers in plain values, while the controller holds normalized ones that
        // are turned back into plain values here, so both are checked against the same expected
        // step.
        EXPECT_EQ(processor->paramValue(c.id), c.loaded) << c.id << " " << c.stored;
        EXPECT_DOUBLE_EQ(
            controller->normalizedParamToPlain(tag, controller->getParamNormalized(tag)), c.loaded)
            << c.id << " " << c.stored;
        // For bypass, the pending DSP option must carry the rounded step as well, not only the
        // parameter value.
        if (c.id == Mirelo::kParamBypass) {
            EXPECT_EQ(processor->dspFloat.options[Mirelo::kOptionBypass].pending, c.loaded);
        }

        // Each side is terminated before it is released, in the same order a host uses.
        controller->terminate();
        controller->release();
        processor->terminate();
        processor->release();
    }
}

} // namespace
