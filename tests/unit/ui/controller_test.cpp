/*
 * Tests the controller through a fixture that hosts it with a handler recording edits and a peer
 * recording messages. They check the 33 published parameters in table order and how values are
 * formatted and converted. They cover the factory preset list and how picking a program pushes a
 * preset row as plain edits, and how the reset parameter sends "Clear" and refuses NaN. They check
 * that component state is applied value by value, with damaged values kept in range and a short
 * stream applied up to its last complete value. Further tests cover sending the address until the
 * processor attaches, view creation, and lifetime cases without terminate or without a host.
 */
#include "tests/unit/ui/host_fakes.h"
#include "tests/unit/ui/hosted_controller.h"
#include "ui/mirelo_controller.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace TestHost;
using Mirelo::kParamIdPreset;
using Mirelo::kParamIdReset;

// The copy stops at the first zero, so a buffer's text compares without its unused tail.
std::u16string text(const TChar* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}

// Combines gtest with the hosted controller, its recording handler and its peer. plain() reads a
// parameter's current value as a plain value.
struct ControllerFixture : ::testing::Test, HostedController {
    double plain(ParamID id) {
        return controller->normalizedParamToPlain(id, controller->getParamNormalized(id));
    }
    tresult load(const std::vector<unsigned char>& bytes) {
        StateStream s(bytes);
        return controller->setComponentState(&s.stream);
    }
};

struct Expected {
    ParamID id;
    std::u16string title;
    int32 flags;
    int32 stepCount;
    double defaultNormalized;
    std::u16string units;
};

// These rows give the index order of getParameterInfo, so the list and this table must change
// together. The preset's 23 steps give the 24 programs checked below.
TEST_F(ControllerFixture, PublishesThirtyThreeParametersInTableOrder) {
    constexpr int32 kAuto = ParameterInfo::kCanAutomate, kList = ParameterInfo::kIsList;
    const Expected expected[] = {
        {kParamIdPreset, u"Factory Preset", kList | ParameterInfo::kIsProgramChange, 23, 0, u""},
        {1, u"Bypass", kAuto | ParameterInfo::kIsBypass, 1, 0, u""},
        {2, u"Input Source", kAuto | kList, 3, 0, u""},
        {8, u"Gate Threshold", kAuto, 0, 0.5, u""},
        {10, u"Type", kAuto | kList, 1, 0, u""},
        {11, u"Process Mode", kAuto | kList, 2, 0, u""},
        {12, u"Control Start", kAuto | kList, 52, 0, u""},
        {13, u"Control End", kAuto | kList, 52, 0, u""},
        {14, u"Control", kAuto, 0, 0, u""},
        {15, u"Harmony Key", kAuto | kList, 11, 0, u""},
        {16, u"Harmony Scale", kAuto | kList, 10, 0, u""},
        {17, u"Track Mode", kAuto | kList, 2, 0, u""},
        {18, u"Attack Sens", kAuto, 0, 0.5, u""},
        {19, u"Mix", kAuto, 0, 1.0, u""},
        {20, u"Custom Tonic", kAuto | kList, 24, 0, u""},
        {21, u"Custom b2nd", kAuto | kList, 24, 0, u""},
        {22, u"Custom 2nd", kAuto | kList, 24, 0, u""},
        {23, u"Custom b3rd", kAuto | kList, 24, 0, u""},
        {24, u"Custom 3rd", kAuto | kList, 24, 0, u""},
        {25, u"Custom 4th", kAuto | kList, 24, 0, u""},
        {26, u"Custom b5th", kAuto | kList, 24, 0, u""},
        {27, u"Custom 5th", kAuto | kList, 24, 0, u""},
        {28, u"Custom b6th", kAuto | kList, 24, 0, u""},
        {29, u"Custom 6th", kAuto | kList, 24, 0, u""},
        {30, u"Custom b7th", kAuto | kList, 24, 0, u""},
        {31, u"Custom 7th", kAuto | kList, 24, 0, u""},
        {43, u"Language", kList, 1, 0, u""},
        {44, u"Shows Tooltips", 0, 1, 0, u""},
        {45, u"Zoom", kList, 4, 0, u""},
        {46, u"Knob Mode", kList, 1, 0, u""},
        {47, u"SRC Phase", kList, 1, 0, u""},
        {48, u"Latency Notification", 0, 1, 0, u""},
        {49, u"Cyclic Clear Caches (during no input)", 0, 1, 0, u""},
    };
    ASSERT_EQ(controller->getParameterCount(), 33);
    for (int32 i = 0; i < 33; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
        const Expected& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(info.id, e.id);
        EXPECT_EQ(text(info.title), e.title);
        EXPECT_EQ(info.flags, e.flags);
        EXPECT_EQ(info.stepCount, e.stepCount);
        EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, e.defaultNormalized);
        EXPECT_EQ(text(info.units), e.units);
        EXPECT_EQ(text(info.shortTitle), u"");
        EXPECT_EQ(info.unitId, kRootUnitId);
    }
    // Fixed and reserved records are never published.
    ParameterInfo info{};
    // These IDs are absent from the parameter list: 3, 6 and 32 are state records only, and the
    // reset is handled without a stored value.
    for (ParamID id : {3u, 4u, 5u, 6u, 7u, 9u, 32u, 33u, 42u, 50u, kParamIdReset})
        EXPECT_EQ(controller->getParameterObject(id), nullptr) << id;
    EXPECT_EQ(controller->getParameterInfo(33, info), kInvalidArgument);
    EXPECT_EQ(controller->getParameterInfo(-1, info), kInvalidArgument);
}

TEST_F(ControllerFixture, ContinuousParametersKeepTheirRangeAndTwoDecimals) {
    String128 s;
    // 0.37 formats as "37.00", so Gate Threshold spans 0..100 with two decimals. Mix and Attack
    // Sens map the same way.
    ASSERT_EQ(controller->getParamStringByValue(8, 0.37, s), kResultOk);
    EXPECT_EQ(text(s), u"37.00");
    EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(19, 0.25), 25.0);
    EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(18, 50.0), 0.5);
    // Lists name their values.
    ASSERT_EQ(controller->getParamStringByValue(12, 25.0 / 52.0, s), kResultOk);
    EXPECT_EQ(text(s), u"-1");
    ASSERT_EQ(controller->getParamStringByValue(2, 1.0, s), kResultOk);
    EXPECT_EQ(text(s), u"Sum L+R");
    // Zoom has 4 steps, so 0.5 is entry 2. The state test gets the same 0.5 from a plain value of
    // 2.
    ASSERT_EQ(controller->getParamStringByValue(45, 0.5, s), kResultOk);
    EXPECT_EQ(text(s), u"150%");
    ASSERT_EQ(controller->getParamStringByValue(47, 1.0, s), kResultOk);
    EXPECT_EQ(text(s), u"Linear Phase");
}

TEST_F(ControllerFixture, OffersTheFactoryPresetProgramList) {
    ASSERT_EQ(controller->getProgramListCount(), 1);
    ProgramListInfo info{};
    ASSERT_EQ(controller->getProgramListInfo(0, info), kResultOk);
    // The program list's ID is the preset parameter's ID, which lets a host link the two.
    EXPECT_EQ(info.id, static_cast<ProgramListID>(kParamIdPreset));
    EXPECT_EQ(text(info.name), u"Factory Preset");
    ASSERT_EQ(info.programCount, 24);
    const std::u16string names[8] = {u"No Preset",         u"Half Down",    u"Bend Up 1oct",
                                     u"Up & Down 4oct",    u"Harmony -3rd", u"Harmony +3rd Mix",
                                     u"Arabic Scale -3rd", u"Flat Pitch"};
    for (int32 k = 0; k < 24; ++k) {
        String128 name;
        ASSERT_EQ(controller->getProgramName(info.id, k, name), kResultOk);
        EXPECT_EQ(text(name), k < 8 ? names[k] : u"Empty") << k;
    }
    EXPECT_EQ(controller->getUnitCount(), 0); // no units of its own
}

TEST_F(ControllerFixture, ProgramSelectionLoadsFactoryPresetRows) {
    for (int32 row = 1; row < Mirelo::kFactoryPresetCount; ++row) {
        SCOPED_TRACE(row);
        handler.edits.clear();
        // row / 23 selects a row because the preset parameter has 23 steps.
        ASSERT_EQ(controller->setParamNormalized(kParamIdPreset, row / 23.0), kResultOk);
        std::vector<ParamID> sent;
        for (const Edit& e : handler.edits) {
            ASSERT_EQ(e.kind, 'p'); // no begin/end around a preset load
            sent.push_back(e.id);
            // Each edit carries the value now stored, and its plain value equals the row's entry
            // for that ID.
            EXPECT_DOUBLE_EQ(e.value, controller->getParamNormalized(e.id));
            EXPECT_DOUBLE_EQ(plain(e.id), Mirelo::kFactoryPresetValues[row][e.id]);
        }
        // Published parameters only, in table order; 4 and the settings are never touched.
        const std::vector<ParamID> expected = {1,  2,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                               20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
        EXPECT_EQ(sent, expected);
    }
    // These read the row loaded last by the loop.
    EXPECT_DOUBLE_EQ(plain(16), 10.0); // "Flat Pitch": Harmony Scale 10
    EXPECT_DOUBLE_EQ(plain(12), 14.0);
    EXPECT_DOUBLE_EQ(plain(20), 12.0);
}

TEST_F(ControllerFixture, ProgramsWithoutValuesChangeNothing) {
    controller->setParamNormalized(kParamIdPreset, 3 / 23.0);
    const double controlEnd = plain(13);
    // Each value here selects a row without values, or lies outside 0..1. All return kResultOk,
    // send no edit, and leave the preset-3 Control End unchanged.
    for (double v : {0.0, 8 / 23.0, 22 / 23.0, 1.0, 1.5, -0.5}) {
        handler.edits.clear();
        EXPECT_EQ(controller->setParamNormalized(kParamIdPreset, v), kResultOk) << v;
        EXPECT_TRUE(handler.edits.empty()) << v;
        EXPECT_DOUBLE_EQ(plain(13), controlEnd);
    }
}

TEST_F(ControllerFixture, ResetSendsClearAndKeepsNoValue) {
    peer.messages.clear();
    EXPECT_EQ(controller->setParamNormalized(kParamIdReset, 1.0), kResultOk);
    ASSERT_EQ(peer.messages.size(), 1u);
    EXPECT_EQ(peer.messages[0].id, "Clear");
    EXPECT_TRUE(handler.edits.empty());
    // A NaN is refused for every parameter and stored nowhere.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN is refused with kInvalidArgument and the stored value stays as it was.
    for (ParamID id : {kParamIdPreset, 1u, 8u, 12u, 45u}) {
        const double before = controller->getParamNormalized(id);
        EXPECT_EQ(controller->setParamNormalized(id, nan), kInvalidArgument) << id;
        EXPECT_EQ(controller->getParamNormalized(id), before) << id;
    }
    // Unknown IDs are refused by the base.
    EXPECT_EQ(controller->setParamNormalized(4, 0.5), kResultFalse);
    EXPECT_EQ(controller->setParamNormalized(999, 0.5), kResultFalse);
}

TEST_F(ControllerFixture, ComponentStateAppliesEveryValue) {
    std::vector<double> v = defaultStateValues();
    // State values are plain values indexed by ID minus one.
    v[2 - 1] = 3;   // Input Source "Sum L+R"
    v[8 - 1] = 37;  // Gate Threshold
    v[12 - 1] = 40; // Control Start
    v[19 - 1] = 20; // Mix
    v[43 - 1] = 1;  // Japanese
    v[45 - 1] = 2;  // Zoom 150%
    v[49 - 1] = 1;  // cyclic clearing
    ASSERT_EQ(load(stateBytes(v)), kResultOk);
    // IDs 13, 18 and 44 were not changed and keep their default plain values.
    for (ParamID id : {2u, 8u, 12u, 19u, 43u, 45u, 49u, 13u, 18u, 44u})
        EXPECT_DOUBLE_EQ(plain(id), v[id - 1]) << id;
    // A plain zoom of 2 on a 4-step list is normalized 0.5.
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(45), 0.5);
}

TEST_F(ControllerFixture, DamagedValuesStayWithinTheirRecords) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> v = defaultStateValues();
    // Each damaged value lands at the nearer end of its range: 99 becomes the last entry 3, -1e300
    // becomes 0, 1e9 becomes 100 and 7 becomes 4. A NaN gives 13.0.
    v[2 - 1] = 99;     // list index past its end
    v[8 - 1] = -1e300; // below the minimum
    v[13 - 1] = nan;   // NaN gives the default
    v[19 - 1] = 1e9;   // above the maximum
    v[45 - 1] = 7;     // zoom past its list
    v[3 - 1] = 3;      // fixed records hold anything; nothing breaks
    v[6 - 1] = nan;
    v[32 - 1] = 1e308;
    ASSERT_EQ(load(stateBytes(v)), kResultOk);
    EXPECT_DOUBLE_EQ(plain(2), 3.0);
    EXPECT_DOUBLE_EQ(plain(8), 0.0);
    EXPECT_DOUBLE_EQ(plain(13), 13.0);
    EXPECT_DOUBLE_EQ(plain(19), 100.0);
    EXPECT_DOUBLE_EQ(plain(45), 4.0);
    EXPECT_DOUBLE_EQ(plain(46), 0.0); // later values are still applied
}

TEST_F(ControllerFixture, ShortOrMissingStatesApplyWhatIsComplete) {
    std::vector<double> v = defaultStateValues();
    for (double& x : v) x = 1; // differs from the registered defaults of 2, 11, 12 ..
    std::vector<unsigned char> bytes = stateBytes(v);
    // Each value takes 8 bytes after the header, so this keeps IDs 1..10 and 5 bytes of ID 11.
    bytes.resize(Mirelo::kStateHeaderBytes + 10 * 8 + 5); // IDs 1..10 and part of 11
    EXPECT_EQ(load(bytes), kResultFalse);
    EXPECT_DOUBLE_EQ(plain(2), 1.0);
    EXPECT_DOUBLE_EQ(plain(10), 1.0);
    // The incomplete ID 11 is not applied and keeps 0, and the load reports kResultFalse.
    EXPECT_DOUBLE_EQ(plain(11), 0.0);

    const double before = controller->getParamNormalized(2);
    EXPECT_EQ(controller->setComponentState(nullptr), kResultFalse);
    // Streams that are null, 3 bytes long or empty fail without changing any value.
    EXPECT_EQ(load({1, 2, 3}), kResultFalse); // not even a header
    EXPECT_EQ(load({}), kResultFalse);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(2), before);
}

TEST_F(ControllerFixture, SendsItsAddressUntilAProcessorLinks) {
    peer.messages.clear();
    EXPECT_EQ(load(stateBytes(defaultStateValues())), kResultOk);
    // Every setComponentState call sends "Address", even one that fails on a null stream, so two
    // calls give two messages.
    EXPECT_EQ(controller->setComponentState(nullptr), kResultFalse); // sent even then
    ASSERT_EQ(peer.messages.size(), 2u);
    for (const ReceivedMessage& m : peer.messages) {
        EXPECT_EQ(m.id, "Address");
        ASSERT_TRUE(m.hasController);
        EXPECT_EQ(m.controller, controller->linkNumber());
    }
    Mirelo::ProcessorWord layout{3}, status{1};
    // Attaching words, even with no processor, counts as linked, so later loads send no address.
    controller->attachProcessorWords(nullptr, &layout, &status);
    peer.messages.clear();
    EXPECT_EQ(load(stateBytes(defaultStateValues())), kResultOk);
    EXPECT_TRUE(peer.messages.empty());
}

TEST_F(ControllerFixture, MakesAViewOnlyForTheEditorName) {
    EXPECT_EQ(controller->createView("Editor"), nullptr);
    EXPECT_EQ(controller->createView(nullptr), nullptr);
    // The name check is case-sensitive: "editor" passes and "Editor" does not.
    EXPECT_TRUE(Controller::isEditorViewName("editor"));
    EXPECT_FALSE(Controller::isEditorViewName("Editor"));
    EXPECT_FALSE(Controller::isEditorViewName(nullptr));
    EXPECT_EQ(controller->editor, nullptr);
}

TEST(Controller, StartsUnlinkedAndRefusesASecondInitialisation) {
    HostApplication host;
    auto* c = static_cast<MireloController*>(
        static_cast<IEditController*>(MireloController::createInstance(nullptr)));
    EXPECT_EQ(c->processorLayout, nullptr);
    EXPECT_EQ(c->processorStatus, nullptr);
    EXPECT_EQ(c->processorFlags, 0u);
    EXPECT_EQ(c->editor, nullptr);
    ASSERT_EQ(c->initialize(&host), kResultOk);
    // A second initialize returns kResultFalse and the count stays 33, so no parameter is added
    // twice.
    EXPECT_EQ(c->initialize(&host), kResultFalse); // the base refuses; nothing is added twice
    EXPECT_EQ(c->getParameterCount(), 33);
    c->terminate();
    c->release();
}

// A host that lets go of the controller without terminating it: nothing registered module-wide
// may still name it. The program list outlives it here, as any holder of it may make it.
TEST(Controller, ReleasedWithoutTerminateLeavesNothingThatCallsIt) {
    HostApplication host;
    auto* c = static_cast<MireloController*>(
        static_cast<IEditController*>(MireloController::createInstance(nullptr)));
    ASSERT_EQ(c->initialize(&host), kResultOk);
    ProgramList* list = c->getProgramList(kParamIdPreset);
    ASSERT_NE(list, nullptr);
    // The extra reference keeps the list alive after the controller is released.
    list->addRef();
    c->release();
    list->changed(); // tells its dependents (the memory checker reports a gone one)
    list->release();
}

TEST(Controller, WorksUnconnected) {
    // No host context: no message can be made; the reset still succeeds.
    auto* c = static_cast<MireloController*>(
        static_cast<IEditController*>(MireloController::createInstance(nullptr)));
    // Without initialize there is no host context. The reset still returns kResultOk, and loading
    // a state returns kResultOk as well.
    EXPECT_EQ(c->setParamNormalized(kParamIdReset, 1.0), kResultOk);
    StateStream s(stateBytes(defaultStateValues()));
    EXPECT_EQ(c->setComponentState(&s.stream), kResultOk); // nothing registered: values refused
    c->release();
}

} // namespace
