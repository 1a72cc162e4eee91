// Settings chosen in the editor reach the processor and its saved state also in a host that
// forwards only the parameters it shows: the settings are not automatable, so such a host drops
// their edits.
#include "model/component_state.h"
#include "plugin/processor.h"
#include "tests/unit/ui/editor_fixture.h"

#include <cstring>

namespace {

using namespace TestHost;

// A host that knows only the automatable parameters: an edit of any other one goes nowhere.
class ShownParametersOnlyHandler : public RecordingHandler {
public:
    explicit ShownParametersOnlyHandler(EditController& controller) : controller(controller) {}
    tresult PLUGIN_API performEdit(ParamID id, ParamValue v) override {
        Parameter* parameter = controller.getParameterObject(id);
        if (!parameter || !(parameter->getInfo().flags & ParameterInfo::kCanAutomate)) {
            dropped.push_back(id);
            return kResultFalse;
        }
        return RecordingHandler::performEdit(id, v);
    }
    EditController& controller;
    std::vector<ParamID> dropped;
};

struct SettingsReachProcessor : EditorFixture {
    SettingsReachProcessor() {
        processor = static_cast<Processor*>(
            static_cast<IAudioProcessor*>(Processor::createInstance(nullptr)));
        EXPECT_EQ(processor->initialize(&host), kResultOk);
        // The real processor in place of the recording peer.
        controller->disconnect(&peer);
        processor->connect(controller);
        controller->connect(processor);
        controller->setComponentHandler(&shownOnly);
        ProcessSetup setup{kRealtime, kSample32, 512, 44100.0};
        EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
        EXPECT_EQ(processor->setActive(true), kResultOk);
        MemoryStream stream;
        EXPECT_EQ(processor->getState(&stream), kResultOk);
        stream.seek(0, IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(controller->setComponentState(&stream), kResultOk);
        // The fixture lent the controller words already, so it sent no "Address": link here,
        // for the processor's restart requests.
        HostMessage address;
        address.setMessageID("Address");
        address.getAttributes()->setInt("Controller", controller->linkNumber());
        EXPECT_EQ(processor->notify(&address), kResultOk);
    }
    ~SettingsReachProcessor() override {
        closeEditor();
        processor->setActive(false);
        controller->disconnect(processor);
        processor->disconnect(controller);
        processor->terminate();
        processor->release();
        controller->setComponentHandler(&handler);
    }
    // Parameter id as the processor would save it now.
    double savedValue(int32 id) {
        MemoryStream stream;
        EXPECT_EQ(processor->getState(&stream), kResultOk);
        double value = -1.0;
        int64 at = 0;
        stream.seek(Mirelo::kStateHeaderBytes + 8 * (id - 1), IBStream::kIBSeekSet, &at);
        unsigned char bytes[8] = {};
        int32 read = 0;
        stream.read(bytes, 8, &read);
        if (read == 8) value = Mirelo::decodeLittleEndian(bytes);
        return value;
    }

    Processor* processor = nullptr;
    ShownParametersOnlyHandler shownOnly{*controller};
};

TEST_F(SettingsReachProcessor, EverySettingChosenFromTheMenuIsSavedAndInForce) {
    ASSERT_EQ(openEditor(), kResultOk);
    EXPECT_EQ(processor->getLatencySamples(), 0u); // "Latency Notification" starts off
    struct Row {
        int32 id;
        int32 index; // an entry other than the default
    };
    const int32 otherLanguage = 1 - static_cast<int32>(savedValue(Mirelo::kParamLanguage));
    const Row rows[] = {
        {Mirelo::kParamLanguage, otherLanguage},
        {Mirelo::kParamShowTooltips, 0},
        {Mirelo::kParamZoom, 2},
        {Mirelo::kParamKnobMode, 1},
        {Mirelo::kParamSrcPhase, 1},
        {Mirelo::kParamLatencyNotification, 1},
        {Mirelo::kParamCyclicClear, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        shownOnly.dropped.clear();
        shownOnly.restarts.clear();
        ASSERT_TRUE(chooseSetting(view->menu->settingsMenu(row.id), row.index));
        EXPECT_EQ(shownOnly.dropped, std::vector<ParamID>{static_cast<ParamID>(row.id)})
            << "the host was expected to drop the edit";
        EXPECT_EQ(savedValue(row.id), row.index);
        EXPECT_EQ(processor->paramValue(row.id), row.index);
        if (row.id == Mirelo::kParamLatencyNotification) {
            // The processor tells the host, which then finds the engine's delay reported.
            EXPECT_EQ(shownOnly.restarts, std::vector<int32>{kLatencyChanged});
            EXPECT_GT(processor->getLatencySamples(), 0u);
        }
    }
    // A later state, saved with the session, comes back with them.
    ASSERT_TRUE(chooseSetting(view->menu->settingsMenu(Mirelo::kParamLatencyNotification), 0));
    EXPECT_EQ(processor->getLatencySamples(), 0u);
}

// Only the settings, with valid values, are taken from the message: a host may pass on
// anything it likes.
TEST_F(SettingsReachProcessor, TheProcessorTakesOnlyValidSettingsFromTheMessage) {
    struct Row {
        int64 id;
        double value;
        int32 checkedId;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {Mirelo::kParamZoom, 3.0, Mirelo::kParamZoom, 3.0},
        {Mirelo::kParamZoom, 9.0, Mirelo::kParamZoom, 4.0}, // within the list
        {Mirelo::kParamZoom, 2.4, Mirelo::kParamZoom, 2.0}, // on its steps
        {Mirelo::kParamZoom, nan, Mirelo::kParamZoom, 2.0}, // ignored
        {Mirelo::kParamMix, 0.0, Mirelo::kParamMix, 100.0}, // not a setting
        {42, 1.0, 42, 0.0},                                 // reserved
        {50, 1.0, Mirelo::kParamCyclicClear, 0.0},          // past the settings
        {-1, 1.0, Mirelo::kParamCyclicClear, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        HostMessage message;
        message.setMessageID("Setting");
        message.getAttributes()->setInt("ID", row.id);
        message.getAttributes()->setFloat("Value", row.value);
        EXPECT_EQ(processor->notify(&message), kResultOk);
        EXPECT_EQ(savedValue(row.checkedId), row.expected);
    }
    // Without its attributes nothing changes.
    HostMessage bare;
    bare.setMessageID("Setting");
    EXPECT_EQ(processor->notify(&bare), kResultOk);
    EXPECT_EQ(savedValue(Mirelo::kParamZoom), 2.0);
}

} // namespace
