// The audio path allocates nothing: every operator new in this executable is counted, and the
// count must not move while blocks are processed.
#include "model/state_stream.h"
#include "processor_fixture.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "sdk/reference_count.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace ProcessorTesting;
using namespace Mirelo;

namespace {

struct Step {
    IParameterChanges* changes;
    bool silent;
    int32 frames;
    int64 clockAdvance;
};

// Counts allocations over a run of blocks on a started processor.
template <typename T>
long allocationsWhileProcessing(double rate, int32 sampleSize, int32 inChannels, int32 outChannels,
                                const std::vector<Step>& steps) {
    ProcessorPtr p = makeProcessor();
    p->initialize(nullptr);
    SpeakerArrangement in = inChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    SpeakerArrangement out = outChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    p->setBusArrangements(&in, 1, &out, 1);
    ProcessSetup s = setupFor(rate, sampleSize, 512);
    if (p->setupProcessing(s) != kResultOk) return -1;
    p->setActive(true);
    p->setProcessing(true);
    Audio<T> input(inChannels, 1024), output(outChannels, 1024), silent(inChannels, 1024);
    for (int32 i = 0; i < 1024; ++i) input.data[0][i] = static_cast<T>(0.5 * std::sin(0.05 * i));
    ProcessContext context{};
    context.systemTime = 3600000000000;

    test::AllocationScope scope;
    for (const Step& step : steps) {
        context.systemTime += step.clockAdvance;
        runBlock(*p, step.silent ? silent : input, output, step.frames, step.changes, &context);
    }
    return static_cast<long>(scope.count());
}

struct Configuration {
    double rate;
    int32 sampleSize, inChannels, outChannels;
};
const Configuration kConfigurations[] = {{44100, kSample32, 2, 2},
                                         {48000, kSample32, 1, 2},
                                         {96000, kSample64, 2, 2},
                                         {192000, kSample64, 1, 1}};

long allocations(const Configuration& c, const std::vector<Step>& steps) {
    return c.sampleSize == kSample64
               ? allocationsWhileProcessing<double>(c.rate, c.sampleSize, c.inChannels,
                                                    c.outChannels, steps)
               : allocationsWhileProcessing<float>(c.rate, c.sampleSize, c.inChannels,
                                                   c.outChannels, steps);
}

// Engine parameters, settings, bypass fades, silence, cyclic clearing, over-long blocks.
TEST(ProcessAllocation, BlocksParametersBypassAndSilence) {
    Changes settings, engine, bypassOn, bypassOff;
    settings.add(kParamCyclicClear, {1.0}).add(kParamLatencyNotification, {1.0});
    engine.add(kParamMix, {0.4}).add(kParamControl, {0.7}).add(kParamGateThreshold, {0.2});
    bypassOn.add(kParamBypass, {1.0});
    bypassOff.add(kParamBypass, {0.0});
    std::vector<Step> steps{{&settings, false, 512, 10000000}};
    for (int i = 0; i < 30; ++i) {
        IParameterChanges* c = i == 2    ? static_cast<IParameterChanges*>(&engine)
                               : i == 6  ? &bypassOn
                               : i == 10 ? &bypassOff
                                         : nullptr;
        steps.push_back(
            {c, i >= 16 && i < 24, i == 13 ? 1000 : 512, i == 24 ? 500000000 : 10000000});
    }
    for (const auto& c : kConfigurations)
        EXPECT_EQ(allocations(c, steps), 0) << "rate " << c.rate << " size " << c.sampleSize;
}

// Switch-like options applied at the silent point of their fade, and factory presets.
TEST(ProcessAllocation, OptionChangesAndPresets) {
    Changes preset, type, mode, source;
    preset.add(kParamIdPreset, {5.0 / 23});
    type.add(kParamType, {0.0});
    mode.add(kParamProcessMode, {1.0});
    source.add(kParamInputSource, {1.0});
    std::vector<Step> steps;
    for (int i = 0; i < 24; ++i) {
        IParameterChanges* c = i == 1    ? static_cast<IParameterChanges*>(&preset)
                               : i == 6  ? &type
                               : i == 11 ? &mode
                               : i == 16 ? &source
                                         : nullptr;
        steps.push_back({c, false, 512, 10000000});
    }
    for (const auto& c : kConfigurations)
        EXPECT_EQ(allocations(c, steps), 0) << "rate " << c.rate << " size " << c.sampleSize;
}

TEST(ProcessAllocation, CounterSeesAllocations) {
    test::AllocationScope scope;
    int* volatile leak = new int(3);
    delete leak;
    EXPECT_EQ(scope.count(), 1);
}

// A state and a "Clear" handed over by the main thread while blocks run are applied by the next
// block, which allocates nothing for them either.
TEST(ProcessAllocation, HandedOverStateAndClear) {
    for (const auto& c : kConfigurations) {
        if (c.sampleSize != kSample32) continue;
        ProcessorPtr p = makeProcessor();
        p->initialize(nullptr);
        ProcessSetup s = setupFor(c.rate, c.sampleSize, 512);
        ASSERT_EQ(p->setupProcessing(s), kResultOk);
        p->setActive(true);
        p->setProcessing(true);
        Audio<float> input(2, 512, 0.25f), output(2, 512);
        runBlock(*p, input, output, 512); // this thread runs the blocks from now on

        ByteStream state;
        state.bytes.assign(8, 0);
        for (int32 i = 1; i <= kStateParamCount; ++i) {
            double v = kParamSpecs[i].defaultValue;
            if (i == kParamType || i == kParamProcessMode || i == kParamSrcPhase) v = 1.0;
            if (i == kParamMix) v = 35.0;
            unsigned char b[8];
            encodeLittleEndian(v, b);
            state.bytes.insert(state.bytes.end(), b, b + 8);
        }
        std::thread main([&] {
            HostMessage clear;
            clear.setMessageID("Clear");
            p->notify(&clear);
            p->setState(&state);
            p->notify(&clear);
        });
        main.join();
        ASSERT_EQ(p->paramValue(kParamMix), 100.0) << "the load was applied on the main thread";

        long count = 0;
        {
            test::AllocationScope scope;
            for (int i = 0; i < 8; ++i) runBlock(*p, input, output, 512);
            count = static_cast<long>(scope.count());
        }
        EXPECT_EQ(p->paramValue(kParamMix), 35.0);
        EXPECT_EQ(p->dspFloat.options[kOptionProcessMode].applied, 1.0); // cleared after the load
        EXPECT_EQ(count, 0) << "rate " << c.rate;
    }
}

// A controller counted as the real one is. Its host lets go of it inside restart request number
// `letGoAt`, so that the hold of the block that asked is its last reference.
class CountedController final : public ControllerLink {
public:
    explicit CountedController(int letGoAt)
        : number(LinkRegistry::addController(this)), letGoAt(letGoAt) {}
    ~CountedController() { LinkRegistry::removeController(this); }
    void attachProcessorWords(ProcessorLink*, const ProcessorWord*, const ProcessorWord*) override {
    }
    void setProcessorFlags(uint64) override {}
    bool hasOpenEditor() const override { return false; }
    void busLayoutChanged() override {}
    void statusChanged() override {}
    bool requestRestart(int32) override {
        if (++restarts == letGoAt) references.remove();
        return true;
    }
    bool dropProcessorWords(ProcessorLink*) override { return false; }
    void processorWordsDropped() override {}
    Hold tryHold() override { return references.tryAdd() ? Hold::Taken : Hold::Refused; }
    bool dropHoldKeepingLast() override { return references.remove() == 0; }
    void destroyKept() override { destroyed = true; }

    const int64 number;
    const int letGoAt;
    int restarts = 0;
    bool destroyed = false;

private:
    ReferenceCount references;
};

// Blocks that each ask for a restart through a counted controller take and drop a hold each
// time, and the block whose hold is the last reference keeps the controller for the main thread:
// none of it allocates.
TEST(ProcessAllocation, RestartRequestsThroughTheControllerLink) {
    constexpr int kBlocks = 200, kLetGoAt = 150;
    CountedController controller(kLetGoAt);
    ProcessorPtr p = startedProcessor(48000);
    HostMessage address;
    address.setMessageID("Address");
    address.getAttributes()->setInt("Controller", controller.number);
    ASSERT_EQ(p->notify(&address), kResultOk);
    Changes on, off;
    on.add(kParamLatencyNotification, {1.0});
    off.add(kParamLatencyNotification, {0.0});
    Audio<float> input(2, 256, 0.25f), output(2, 256);
    runBlock(*p, input, output, 256); // this thread runs the blocks from now on

    long count = 0;
    {
        test::AllocationScope scope;
        for (int block = 0; block < kBlocks; ++block) {
            p->getLatencySamples(); // the host's answer to the last request
            runBlock(*p, input, output, 256, block % 2 ? &off : &on);
        }
        count = static_cast<long>(scope.count());
    }
    EXPECT_EQ(count, 0);
    EXPECT_EQ(controller.restarts, kLetGoAt) << "a controller going was called";
    EXPECT_FALSE(controller.destroyed) << "torn down where blocks run";
    p->setActive(false);
    EXPECT_TRUE(controller.destroyed);
}

} // namespace
