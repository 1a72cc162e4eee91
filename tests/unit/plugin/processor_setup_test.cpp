// Processor set-up: construction, buses, sample rates, activation in unusual orders, latency,
// the controller link and the messages.
#include "processor_fixture.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace ProcessorTesting;
using namespace Mirelo;

namespace {

// Reads the name of audio bus 0 in the given direction. VST3 stores it as 16-bit characters, read
// here up to the terminator.
std::u16string busName(Processor& p, BusDirection dir) {
    BusInfo info{};
    p.getBusInfo(kAudio, dir, 0, info);
    return std::u16string(reinterpret_cast<const char16_t*>(info.name));
}

// The arrangement of bus 0 in the given direction, or 0 if the call leaves it unset.
SpeakerArrangement busArrangement(Processor& p, BusDirection dir) {
    SpeakerArrangement arr = 0;
    p.getBusArrangement(dir, 0, arr);
    return arr;
}

TEST(ProcessorSetup, StartsAtTheDefaults) {
    ProcessorPtr p = makeProcessor();
    EXPECT_EQ(p->paramValue(kParamFactoryPreset), 0);
    // Every parameter from index 1 must hold its spec default, except the language, which follows
    // the locale.
    for (int32 i = 1; i < kParamCount; ++i) {
        if (i == kParamLanguage) continue;
        EXPECT_EQ(p->paramValue(i), kParamSpecs[i].defaultValue) << i;
    }
    EXPECT_EQ(p->status, kStatusSampleRateOk);
    // 8192 tail samples are reported even before any set-up.
    EXPECT_EQ(p->getTailSamples(), 8192u);
    // The processor object itself must sit on a kVectorAlignment boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.get()) % kVectorAlignment, 0u);
    TUID cid;
    ASSERT_EQ(p->getControllerClassId(cid), kResultOk);
    // The only context field requested is the system time, which the block tests use to see gaps
    // in the clock.
    EXPECT_EQ(p->getProcessContextRequirements(), IProcessContextRequirements::kNeedSystemTime);
}

TEST(ProcessorSetup, LanguageFollowsTheLocale) {
    // LC_ALL is copied before being overwritten, so it can be restored afterwards, or removed if
    // it was not set.
    const char* saved = std::getenv("LC_ALL");
    const std::string keep = saved ? saved : "";
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    // A Japanese locale gives language 1.
    EXPECT_EQ(makeProcessor()->paramValue(kParamLanguage), 1);
    setenv("LC_ALL", "en_JP.UTF-8", 1);
    // A Japan region with English language gives 0, so the language part of the locale decides,
    // not the region.
    EXPECT_EQ(makeProcessor()->paramValue(kParamLanguage), 0);
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(ProcessorSetup, InitializeAddsStereoBuses) {
    ProcessorPtr p = makeProcessor();
    ASSERT_EQ(p->initialize(nullptr), kResultOk);
    EXPECT_EQ(p->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(p->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(p->getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(busName(*p, kInput), u"Stereo In");
    EXPECT_EQ(busName(*p, kOutput), u"Stereo Out");
    EXPECT_EQ(busArrangement(*p, kInput), SpeakerArr::kStereo);
    // Initialised again (no context, so the base does not refuse): still one bus each way.
    EXPECT_EQ(p->initialize(nullptr), kResultOk);
    EXPECT_EQ(p->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(p->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(p->terminate(), kResultOk);
}

TEST(ProcessorSetup, BusArrangements) {
    struct Case {
        const char* what;
        SpeakerArrangement in, out;
        int32 numIns, numOuts;
        tresult result;
        uint64 layout;
        SpeakerArrangement busIn, busOut;
        const char16_t* nameIn;
        const char16_t* nameOut;
    };
    // kLeft is a single-speaker arrangement given by speaker bit rather than by the kMono
    // constant.
    const SpeakerArrangement k51 = SpeakerArr::k51, kLeft = kSpeakerL;
    // Each row gives the requested arrangements and bus counts, then the expected result, layout
    // word, resulting bus arrangements and bus names. The layout bits mark stereo input and stereo
    // output separately, so mono in with stereo out expects only kLayoutStereoOut.
    const Case cases[] = {
        {"mono both", SpeakerArr::kMono, SpeakerArr::kMono, 1, 1, kResultOk, 0, SpeakerArr::kMono,
         SpeakerArr::kMono, u"Stereo In", u"Stereo Out"},
        {"stereo both", SpeakerArr::kStereo, SpeakerArr::kStereo, 1, 1, kResultOk,
         kLayoutStereoIn | kLayoutStereoOut, SpeakerArr::kStereo, SpeakerArr::kStereo, u"Stereo In",
         u"Stereo Out"},
        {"mono in, stereo out", SpeakerArr::kMono, SpeakerArr::kStereo, 1, 1, kResultOk,
         kLayoutStereoOut, SpeakerArr::kMono, SpeakerArr::kStereo, u"Stereo In", u"Stereo Out"},
        {"5.1 in becomes stereo", k51, SpeakerArr::kStereo, 1, 1, kResultOk,
         kLayoutStereoIn | kLayoutStereoOut, SpeakerArr::kStereo, SpeakerArr::kStereo, u"Stereo In",
         u"Stereo Out"},
        {"single left speaker in", kLeft, SpeakerArr::kMono, 1, 1, kResultOk, 0,
         SpeakerArr::kStereo, SpeakerArr::kMono, u"Mono In", u"Mono Out"},
        {"empty arrangement in", 0, SpeakerArr::kStereo, 1, 1, kResultOk,
         kLayoutStereoIn | kLayoutStereoOut, SpeakerArr::kStereo, SpeakerArr::kStereo, u"Stereo In",
         u"Stereo Out"},
        {"two inputs: refused, first taken", SpeakerArr::kMono, SpeakerArr::kMono, 2, 1,
         kResultFalse, 0, SpeakerArr::kMono, SpeakerArr::kMono, u"Stereo In", u"Stereo Out"},
        {"no output: refused, nothing changes", SpeakerArr::kMono, SpeakerArr::kMono, 1, 0,
         kResultFalse, 0, SpeakerArr::kStereo, SpeakerArr::kStereo, u"Stereo In", u"Stereo Out"},
    };
    for (const auto& c : cases) {
        ProcessorPtr p = makeProcessor();
        p->initialize(nullptr);
        // Two copies of each arrangement, so a request for two buses reads valid memory.
        SpeakerArrangement ins[2] = {c.in, c.in}, outs[2] = {c.out, c.out};
        EXPECT_EQ(p->setBusArrangements(ins, c.numIns, outs, c.numOuts), c.result) << c.what;
        EXPECT_EQ(p->busLayout, c.layout) << c.what;
        EXPECT_EQ(busArrangement(*p, kInput), c.busIn) << c.what;
        EXPECT_EQ(busArrangement(*p, kOutput), c.busOut) << c.what;
        EXPECT_EQ(busName(*p, kInput), c.nameIn) << c.what;
        EXPECT_EQ(busName(*p, kOutput), c.nameOut) << c.what;
    }
    // Null arrays and calls before initialize are refused without harm.
    ProcessorPtr p = makeProcessor();
    SpeakerArrangement mono = SpeakerArr::kMono;
    // Before initialize there are no buses, so the request is refused.
    EXPECT_EQ(p->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
    p->initialize(nullptr);
    EXPECT_EQ(p->setBusArrangements(nullptr, 1, nullptr, 1), kResultFalse);
}

TEST(ProcessorSetup, SampleRateCheck) {
    struct Case {
        double rate;
        bool ok;
    };
    // Accepted: 44.1 and 48 kHz times 1, 2, 4, 8 and 16, plus a rate just above 44.1 kHz. Refused:
    // rates below 44.1 kHz, zero, negative and far too high values.
    const Case cases[] = {{44100, true},  {44100.9, true}, {48000, true},   {88200, true},
                          {96000, true},  {176400, true},  {192000, true},  {352800, true},
                          {384000, true}, {705600, true},  {768000, true},  {22050, false},
                          {32000, false}, {0, false},      {-48000, false}, {1e12, false}};
    for (const auto& c : cases) {
        ProcessorPtr p = makeProcessor();
        p->initialize(nullptr);
        ProcessSetup s = setupFor(c.rate);
        EXPECT_EQ(p->setupProcessing(s), c.ok ? kResultOk : kResultFalse) << c.rate;
        // The sample-rate status bit and the float frame's preparation follow the same verdict.
        EXPECT_EQ((p->status & kStatusSampleRateOk) != 0, c.ok) << c.rate;
        EXPECT_EQ(p->dspFloat.isPrepared(), c.ok) << c.rate;
    }
}

TEST(ProcessorSetup, SampleSizes) {
    ProcessorPtr p = makeProcessor();
    EXPECT_EQ(p->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_EQ(p->canProcessSampleSize(kSample64), kResultOk);
    // 2 is neither 32- nor 64-bit, so it is refused, as is 7 in the set-up below.
    EXPECT_EQ(p->canProcessSampleSize(2), kResultFalse);
    p->initialize(nullptr);
    ProcessSetup s = setupFor(48000, 7);
    EXPECT_EQ(p->setupProcessing(s), kResultFalse);
    // Only the frame of the host's precision is prepared and sized.
    s = setupFor(48000, kSample64, 256);
    ASSERT_EQ(p->setupProcessing(s), kResultOk);
    p->setActive(true);
    EXPECT_TRUE(p->dspDouble.isPrepared());
    EXPECT_FALSE(p->dspFloat.isPrepared());
    // Block capacity equals the announced maximum, and deactivation releases it back to 0.
    EXPECT_EQ(p->dspDouble.blockCapacity(), 256u);
    EXPECT_EQ(p->dspFloat.blockCapacity(), 0u);
    p->setActive(false);
    EXPECT_EQ(p->dspDouble.blockCapacity(), 0u);
}

// A frame that comes back into use runs with every value changed while the other one ran, also
// when the switch back went through a refused set-up.
TEST(ProcessorSetup, FrameBackInUseCatchesUp) {
    struct Case {
        const char* path;
        std::vector<std::pair<double, int32>> setups; // after the change, in order
    };
    const Case cases[] = {
        {"direct", {{44100, kSample32}}},
        {"through a refused rate", {{32000, kSample32}, {44100, kSample32}}},
        {"through a refused sample size", {{44100, 7}, {44100, kSample32}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ProcessorPtr p = makeProcessor();
        p->initialize(nullptr);
        ProcessSetup s = setupFor(44100);
        ASSERT_EQ(p->setupProcessing(s), kResultOk);
        s = setupFor(48000, kSample64);
        ASSERT_EQ(p->setupProcessing(s), kResultOk);
        p->applyParameterChange(kParamType, 1.0); // reaches the double frame only
        // Each listed set-up is tried in turn. Refused ones are not asserted; only the end state
        // is.
        for (auto [rate, size] : c.setups) {
            s = setupFor(rate, size);
            p->setupProcessing(s);
        }
        ASSERT_FALSE(p->doublePrecision());
        // The float frame must report the change as applied, not merely pending, once it is back
        // in use.
        EXPECT_EQ(p->dspFloat.options[kOptionEffectType].applied, 1.0);
    }
}

TEST(ProcessorSetup, UnusualOrdersDoNoHarm) {
    {
        // Activation before any rate allocates nothing; the next activation sizes the frame.
        ProcessorPtr p = makeProcessor();
        p->initialize(nullptr);
        EXPECT_EQ(p->setActive(true), kResultOk);
        EXPECT_EQ(p->dspFloat.blockCapacity(), 0u);
        p->setProcessing(true);
        Audio<float> in(2, 64, 0.5f), out(2, 64, 7.0f);
        runBlock(*p, in, out, 64);
        EXPECT_EQ(out.data[0][0], 7.0f); // nothing written
        p->setActive(false);
        ProcessSetup s = setupFor(44100);
        p->setupProcessing(s);
        p->setActive(true);
        // After a set-up at 44.1 kHz, the next activation sizes the frame, here to 512.
        EXPECT_EQ(p->dspFloat.blockCapacity(), 512u);
    }
    {
        // Deactivation twice, terminate without activation, process after deactivation.
        ProcessorPtr p = startedProcessor();
        p->setProcessing(false);
        p->setActive(false);
        p->setActive(false);
        Audio<float> in(2, 64, 0.5f), out(2, 64, 7.0f);
        runBlock(*p, in, out, 64);
        // After deactivation the block is ignored and the prefilled 7.0 remains.
        EXPECT_EQ(out.data[1][63], 7.0f);
        EXPECT_EQ(p->terminate(), kResultOk);
    }
    {
        // Nothing but construction, then process and state calls.
        ProcessorPtr p = makeProcessor();
        Audio<float> in(2, 16, 0.5f), out(2, 16, 7.0f);
        runBlock(*p, in, out, 16);
        EXPECT_EQ(out.data[0][0], 7.0f);
        EXPECT_EQ(p->setProcessing(true), kResultOk);
        // Without a set-up the reported latency is 0.
        EXPECT_EQ(p->getLatencySamples(), 0u);
    }
    {
        // An unsupported rate after a supported one: blocks are left untouched.
        ProcessorPtr p = startedProcessor();
        p->setActive(false);
        ProcessSetup s = setupFor(32000);
        // 32 kHz is refused, and the blocks that follow are not run at the rate prepared before:
        // the output stays at 7.0.
        EXPECT_EQ(p->setupProcessing(s), kResultFalse);
        p->setActive(true);
        Audio<float> in(2, 64, 0.5f), out(2, 64, 7.0f);
        runBlock(*p, in, out, 64);
        EXPECT_EQ(out.data[0][10], 7.0f);
    }
}

TEST(ProcessorSetup, LayoutFromBusesWhenProcessingStarts) {
    ProcessorPtr p = makeProcessor();
    p->initialize(nullptr);
    // layoutKnown is 0 after initialize. Bit 0 is set once processing starts, with the layout
    // taken from the default stereo buses.
    EXPECT_EQ(p->layoutKnown, 0u);
    p->setProcessing(true);
    EXPECT_EQ(p->layoutKnown & 1, 1u);
    EXPECT_EQ(p->busLayout, kLayoutStereoIn | kLayoutStereoOut);
}

TEST(ProcessorSetup, LatencyAndTail) {
    ProcessorPtr p = startedProcessor(48000);
    EXPECT_EQ(p->getLatencySamples(), 0u); // notification off
    Changes on;
    on.add(kParamLatencyNotification, {1.0});
    Audio<float> in(2, 64, 0.25f), out(2, 64);
    runBlock(*p, in, out, 64, &on);
    EXPECT_EQ(p->getLatencySamples(), 256u); // "Responsive" engine, no converter delay at 48 kHz
    EXPECT_EQ(p->getTailSamples(), 8192u);
    // While bypass is in force no latency is reported.
    Changes bypass;
    bypass.add(kParamBypass, {1.0});
    // Bypass is switched in the first of 40 blocks of 64. At 48 kHz the 480-sample fade ends
    // within the eighth block.
    for (int i = 0; i < 40; ++i) runBlock(*p, in, out, 64, i == 0 ? &bypass : nullptr);
    ASSERT_TRUE(p->dspFloat.bypassApplied());
    EXPECT_EQ(p->getLatencySamples(), 0u);
}

// The reported figure: the working engine's window (256 or 512 samples at 44.1/48 kHz, times the
// rate multiple) plus the converter stages' delay, summed in single-precision seconds and turned
// back into samples (rounded with linear phase, truncated with minimum phase).
TEST(ProcessorSetup, LatencyAtEveryKindOfRateModeAndPhase) {
    struct Case {
        double rate;
        double srcPhase;    // 0 minimum phase, 1 linear phase
        double processMode; // normalized: 0 "Responsive", 0.5 "Stable", 1 "Maximum"
        uint32 expected;
    };
    // Worked example: 96 kHz is twice 48 kHz, so the Responsive window is 256 * 2 = 512, plus 62
    // samples of converter delay with linear phase or 8 with minimum phase. At 705.6 kHz the
    // multiple is 16, giving 4096 plus the stages.
    const Case cases[] = {
        {48000, 0, 0, 256},        {48000, 0, 0.5, 512},       {48000, 0, 1, 256},
        {44100, 1, 0, 256},        {44100, 1, 0.5, 512},       {96000, 0, 0, 8 + 512},
        {96000, 1, 0, 62 + 512},   {96000, 1, 0.5, 62 + 1024}, {384000, 1, 0, 254 + 2048},
        {705600, 0, 0, 76 + 4096}, {705600, 1, 0, 510 + 4096}, // the stages sum to 509.99997
        {768000, 0, 0, 76 + 4096}, {768000, 1, 0, 510 + 4096},
    };
    for (const auto& c : cases) {
        ProcessorPtr p = startedProcessor(c.rate);
        p->applyParameterChange(kParamLatencyNotification, 1.0);
        p->applyParameterChange(kParamSrcPhase, c.srcPhase);
        p->applyParameterChange(kParamProcessMode, c.processMode);
        p->clearCaches(); // the options take effect at once
        EXPECT_EQ(p->getLatencySamples(), c.expected)
            << c.rate << " Hz, phase " << c.srcPhase << ", mode " << c.processMode;
        // Switching the notification off drops the figure to 0 whatever the rate, phase or mode.
        p->applyParameterChange(kParamLatencyNotification, 0.0);
        EXPECT_EQ(p->getLatencySamples(), 0u);
    }
}

TEST(ProcessorMessages, AddressLinksOnlyLiveControllers) {
    ProcessorPtr p = startedProcessor();
    EXPECT_EQ(p->notify(nullptr), kInvalidArgument);

    HostMessage bogus;
    bogus.setMessageID("Address");
    // An address that matches no live controller is accepted but not linked.
    bogus.getAttributes()->setInt("Controller", 0x12345678);
    EXPECT_EQ(p->notify(&bogus), kResultOk);
    EXPECT_EQ(p->controller, nullptr);

    HostMessage noAttribute;
    noAttribute.setMessageID("Address");
    EXPECT_EQ(p->notify(&noAttribute), kResultOk);
    EXPECT_EQ(p->controller, nullptr);

    auto fake = std::make_unique<FakeController>();
    HostMessage address;
    address.setMessageID("Address");
    // fake->number() gives an address the processor recognises as a live controller.
    address.getAttributes()->setInt("Controller", fake->number());
    EXPECT_EQ(p->notify(&address), kResultOk);
    EXPECT_NE(p->controller, nullptr);
    // The words are handed over at the next bus or processing call, not by the message.
    EXPECT_EQ(fake->processorLayout, nullptr);
    p->setProcessing(true);
    EXPECT_EQ(fake->processorLayout, &p->busLayout);
    EXPECT_EQ(fake->processorStatus, &p->status);
    // Bit 0 of the controller's flag word is set once the link is handed over.
    EXPECT_EQ(fake->processorFlags & 1, 1u);
    // A bogus address later keeps the link.
    p->notify(&bogus);
    EXPECT_NE(p->controller, nullptr);
    // The controller goes: the processor forgets it and never calls it again.
    fake.reset();
    // Destroying the fake must clear the processor's pointer, so the following Clear message is
    // handled without any controller.
    EXPECT_EQ(p->controller, nullptr);
    HostMessage clear;
    clear.setMessageID("Clear");
    EXPECT_EQ(p->notify(&clear), kResultOk);
}

TEST(ProcessorMessages, ProcessorGoneUnlinksTheController) {
    // The fake outlives the processor so its counters can be read after the processor is
    // destroyed.
    FakeController fake;
    {
        ProcessorPtr p = startedProcessor();
        HostMessage address;
        address.setMessageID("Address");
        address.getAttributes()->setInt("Controller", fake.number());
        p->notify(&address);
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        fake.editorOpen = true;
        // With the editor marked open, a layout change triggers exactly one layout refresh.
        p->setBusArrangements(&stereo, 1, &stereo, 1);
        EXPECT_EQ(fake.layoutRefreshes, 1);
        EXPECT_EQ(fake.processorLayout, &p->busLayout);
        ProcessSetup s = setupFor(22050);
        p->setActive(false);
        // 22050 is refused, which changes the rate status bit and, with the editor open, triggers
        // one status refresh.
        p->setupProcessing(s); // status changes with an editor open
        EXPECT_EQ(fake.statusRefreshes, 1);
    }
    // Destruction tells the controller once and takes back the layout pointer handed to it.
    EXPECT_EQ(fake.processorsGone, 1);
    EXPECT_EQ(fake.processorLayout, nullptr);
}

TEST(ProcessorMessages, ClearAndOtherMessages) {
    ProcessorPtr p = startedProcessor();
    Changes type;
    type.add(kParamType, {1.0});
    Audio<float> in(2, 64, 0.25f), out(2, 64);
    runBlock(*p, in, out, 64, &type); // a fade toward the new type begins
    HostMessage clear;
    clear.setMessageID("Clear");
    EXPECT_EQ(p->notify(&clear), kResultOk);
    EXPECT_EQ(p->dspFloat.options[kOptionEffectType].applied, 1.0); // applied at once
    // Clear also sets the tail bit of the silence word.
    EXPECT_TRUE(p->silence & kSilenceTail);

    HostMessage lower;
    lower.setMessageID("clear");
    // Message IDs are case-sensitive: "clear" is not recognised, and neither is a message without
    // an ID.
    EXPECT_NE(p->notify(&lower), kResultOk);
    HostMessage noId;
    EXPECT_NE(p->notify(&noId), kResultOk);
}

TEST(ProcessorMessages, LatencyChangesReachTheHost) {
    FakeController fake;
    ProcessorPtr p = startedProcessor(48000);
    HostMessage address;
    address.setMessageID("Address");
    address.getAttributes()->setInt("Controller", fake.number());
    p->notify(&address);
    // Latency is asked for once before the test, and the restart list is emptied so only later
    // requests are counted.
    p->getLatencySamples();
    fake.restarts.clear();
    // Switching the notification on changes the figure: the engine has a delay.
    Changes on;
    on.add(kParamLatencyNotification, {1.0});
    Audio<float> in(2, 64, 0.25f), out(2, 64);
    runBlock(*p, in, out, 64, &on);
    // The first block with notification on changes the reported figure from 0 to 256, which must
    // raise exactly one latency restart.
    ASSERT_EQ(p->dspFloat.engineLatency(), 256); // "Responsive" at 48 kHz
    ASSERT_EQ(fake.restarts.size(), 1u);
    EXPECT_EQ(fake.restarts[0], kLatencyChanged);
    runBlock(*p, in, out, 64);
    EXPECT_EQ(fake.restarts.size(), 1u); // asked once until the host asks again
    EXPECT_EQ(p->getLatencySamples(), 256u);
}

} // namespace
