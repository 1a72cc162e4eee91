/*
 * Exercises the AudioEffect base through a minimal subclass with one stereo bus each way: the
 * defaults it reports, bus listing and rearrangement, refusal of malformed arrangement requests,
 * which setups it keeps, and the interfaces queryInterface answers for. Each test builds a fresh
 * effect through Owned, so no arrangement or setup carries from one test to the next.
 */
#include "sdk/audio_effect.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// AudioEffect with one stereo bus per side, as a concrete processor sets it up.
class StereoEffect : public AudioEffect {
public:
    StereoEffect() {
        addAudioInput(u"In", SpeakerArr::kStereo);
        addAudioOutput(u"Out", SpeakerArr::kStereo);
    }
};

// The effect is given back with release() rather than delete, matching the reference counting the
// interface test relies on.
struct Owned {
    StereoEffect* fx = new StereoEffect;
    ~Owned() { fx->release(); }
};

TEST(AudioEffect, StartsWithTheUsualSetUp) {
    Owned o;
    EXPECT_EQ(o.fx->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(o.fx->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(o.fx->getLatencySamples(), 0u);
    EXPECT_EQ(o.fx->getTailSamples(), kNoTail);
    EXPECT_EQ(o.fx->getProcessContextRequirements(), 0u);
}

TEST(AudioEffect, BusesAreListedAndArranged) {
    Owned o;
    EXPECT_EQ(o.fx->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(o.fx->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(o.fx->getBusCount(kEvent, kInput), 0);
    BusInfo info{};
    ASSERT_EQ(o.fx->getBusInfo(kAudio, kInput, 0, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.name)), u"In");

    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    // One bus per side, so one entry per array; the new input arrangement also changes what
    // getBusInfo reports, 2 channels becoming 1 below.
    EXPECT_EQ(o.fx->setBusArrangements(&mono, 1, &stereo, 1), kResultTrue);
    SpeakerArrangement arr = 0;
    ASSERT_EQ(o.fx->getBusArrangement(kInput, 0, arr), kResultTrue);
    EXPECT_EQ(arr, SpeakerArr::kMono);
    ASSERT_EQ(o.fx->getBusArrangement(kOutput, 0, arr), kResultTrue);
    EXPECT_EQ(arr, SpeakerArr::kStereo);
    ASSERT_EQ(o.fx->getBusInfo(kAudio, kInput, 0, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 1);
}

TEST(AudioEffect, OddArrangementRequestsAreRefusedWithoutChange) {
    Owned o;
    SpeakerArrangement mono[2] = {SpeakerArr::kMono, SpeakerArr::kMono};
    // Counts that do not match the bus count give kResultFalse, while a null array or negative
    // count gives kInvalidArgument; the input still reading stereo afterwards shows no refused
    // call applied part of its request.
    EXPECT_EQ(o.fx->setBusArrangements(mono, 2, mono, 1), kResultFalse);
    EXPECT_EQ(o.fx->setBusArrangements(mono, 1, mono, 0), kResultFalse);
    EXPECT_EQ(o.fx->setBusArrangements(nullptr, 1, mono, 1), kInvalidArgument);
    EXPECT_EQ(o.fx->setBusArrangements(mono, -1, mono, 1), kInvalidArgument);
    SpeakerArrangement arr = 0;
    ASSERT_EQ(o.fx->getBusArrangement(kInput, 0, arr), kResultTrue);
    EXPECT_EQ(arr, SpeakerArr::kStereo);
    EXPECT_NE(o.fx->getBusArrangement(kInput, 1, arr), kResultTrue);
    EXPECT_NE(o.fx->getBusArrangement(kOutput, -1, arr), kResultTrue);
    EXPECT_EQ(o.fx->getAudioInput(5), nullptr);
}

TEST(AudioEffect, SetupIsKeptOnlyForASampleSizeItCanProcess) {
    Owned o;
    ProcessSetup good{kRealtime, kSample32, 512, 48000.0};
    EXPECT_EQ(o.fx->setupProcessing(good), kResultOk);
    ProcessSetup bad{kOffline, kSample64, 64, 96000.0};
    // Refused because canProcessSampleSize(kSample64) is false, as the first test checks.
    EXPECT_EQ(o.fx->setupProcessing(bad), kResultFalse);
}

TEST(AudioEffect, AnswersForItsInterfaces) {
    Owned o;
    for (const TUID* iid : {&IAudioProcessor::iid.toTUID(), &IComponent::iid.toTUID(),
                            &IProcessContextRequirements::iid.toTUID(), &FUnknown::iid.toTUID(),
                            &IPluginBase::iid.toTUID(), &IConnectionPoint::iid.toTUID()}) {
        void* obj = nullptr;
        ASSERT_EQ(o.fx->queryInterface(*iid, &obj), kResultOk);
        ASSERT_NE(obj, nullptr);
        // Each successful query handed out a reference; releasing it keeps Owned's release the
        // last one.
        static_cast<FUnknown*>(obj)->release();
    }
    void* obj = nullptr;
    // A refused query must also leave obj null, so a caller cannot mistake it for an interface.
    EXPECT_EQ(o.fx->queryInterface(IEditController::iid.toTUID(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

} // namespace
