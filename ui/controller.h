#pragma once
// The edit controller: publishes the parameter table to the host, offers the factory presets as
// a program list, reads the processor's saved state, and links itself to the processor of the
// same process (see sdk/controller_link.h).
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "sdk/calls_under_way.h"
#include "sdk/controller_link.h"
#include "sdk/reference_count.h"

#include <atomic>

namespace Steinberg {
namespace Vst {

class GUIEditor;

class Controller : public EditControllerEx1,
                   public Mirelo::ControllerLink,
                   public Mirelo::ProcessorWordSource {
public:
    Controller();
    ~Controller() override;

    // IPluginBase
    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API terminate() SMTG_OVERRIDE;

    // IEditController
    tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE;
    // A restart request under way (it may come on the audio thread) ends before the base lets
    // go of the old handler; later requests reach the new one.
    tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) SMTG_OVERRIDE;
    // The base indexes its list unchecked (and throws past its end): answer bad indices here.
    tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) SMTG_OVERRIDE;
    tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) SMTG_OVERRIDE;
    // Any value a host sends is formatted: outside 0..1 as the nearer end, NaN as the default;
    // the text always fits the host's 128 characters.
    tresult PLUGIN_API getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                             String128 string) SMTG_OVERRIDE;
    // Hostile values convert as the nearest valid one (NaN as the default), so a list never
    // answers a plain value past its ends and a normalized value stays within 0..1.
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID tag,
                                                 ParamValue valueNormalized) SMTG_OVERRIDE;
    ParamValue PLUGIN_API plainParamToNormalized(ParamID tag, ParamValue plainValue) SMTG_OVERRIDE;
    // Results within 0..1; a text that is no number is refused.
    tresult PLUGIN_API getParamValueByString(ParamID tag, TChar* string,
                                             ParamValue& valueNormalized) SMTG_OVERRIDE;
    // IUnitInfo: the base indexes its unit list unchecked.
    tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) SMTG_OVERRIDE;
    IPlugView* PLUGIN_API createView(FIDString name) SMTG_OVERRIDE;

    // EditController
    // A setting (43..49) also goes straight to the processor as a "Setting" message: hosts that
    // forward only the parameters they show (the settings are not automatable) drop the edit.
    tresult performEdit(ParamID tag, ParamValue valueNormalized) SMTG_OVERRIDE;
    void editorDestroyed(EditorView* editor) SMTG_OVERRIDE;

    // Hooks for a product: extra parameters and extras, registered after the table-driven
    // parameters and before the settings. Empty here.
    virtual void registerProductParameters() {}
    virtual void registerProductExtras() {}
    // The editor view for `name` (a plain GUIEditor here), or nullptr.
    virtual IPlugView* createEditor(FIDString name);

    static bool isEditorViewName(FIDString name);
    void registerSettingsParameters();
    // Applies factory preset row `row` (1..7) to the parameters and hands the values to the
    // host; any other row changes nothing.
    void loadFactoryPreset(int32 row);

    // Mirelo::ControllerLink (called by the linked processor and the link registry)
    void attachProcessorWords(Mirelo::ProcessorLink* from, const Mirelo::ProcessorWord* busLayout,
                              const Mirelo::ProcessorWord* status) override;
    void setProcessorFlags(uint64 bits) override { processorFlags.fetch_or(bits); }
    bool hasOpenEditor() const override;
    void busLayoutChanged() override;
    void statusChanged() override;
    bool requestRestart(int32 flags) override;
    bool dropProcessorWords(Mirelo::ProcessorLink* processor) override;
    void processorWordsDropped() override;
    // Both: the processor's words are gone from here and from the editor.
    void processorGone(Mirelo::ProcessorLink* processor);
    Mirelo::Hold tryHold() override {
        return references.tryAdd() ? Mirelo::Hold::Taken : Mirelo::Hold::Refused;
    }
    bool dropHoldKeepingLast() override { return references.remove() == 0; }
    void destroyKept() override { tearDown(); }

    // Mirelo::ProcessorWordSource (the editors this controller makes)
    const Mirelo::ProcessorWord* linkedBusLayout() const override { return processorLayout; }
    const Mirelo::ProcessorWord* linkedStatus() const override { return processorStatus; }

    // The number this controller sends in its "Address" message: its own in the registry,
    // never given to another controller, so a late message links no other instance's.
    int64 linkNumber() const { return linkNumber_; }

    OBJ_METHODS(Controller, EditControllerEx1)
    // Counted here rather than by the base, whose count the processor could not hold without
    // bringing back a controller already being destroyed (and whose release reads the count
    // unguarded on this platform).
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return references.add(); }
    uint32 PLUGIN_API release() SMTG_OVERRIDE;

    // Written by the linked processor, also from the audio thread; null until it links, and
    // again once it is gone.
    std::atomic<const Mirelo::ProcessorWord*> processorLayout{nullptr};
    std::atomic<const Mirelo::ProcessorWord*> processorStatus{nullptr};
    std::atomic<uint64> processorFlags{0};
    // The open editor, not owned; null while there is none. Main thread only.
    GUIEditor* editor = nullptr;

protected:
    // Whose words processorLayout and processorStatus point into; claimed first by a
    // processor that attaches its words.
    std::atomic<Mirelo::ProcessorLink*> processorLink{nullptr};

private:
    void registerTableParameters();
    void registerProgramList();
    // Sends message id to the connected processor, fill(attributes) setting its attributes.
    template <typename FillAttributes>
    void sendToProcessor(const char* id, FillAttributes&& fill);
    void sendAddress();
    void sendClear();
    void sendSetting(ParamID tag, ParamValue plain);
    // Moves the open editor's control and value field for tag to a new normalized value.
    void showValueInEditor(ParamID tag, ParamValue value);
    // Main thread: the editor takes the words as they are now.
    void handWordsToEditor();
    // Main thread: once this returns, no restart request reaches the component handler.
    void withdrawRestartHandler();
    // Its count reached zero: unlinked from every processor, then deleted.
    void tearDown();

    // The host's component handler as restart requests see it: published once the base holds
    // it, withdrawn before the base lets go of it.
    std::atomic<IComponentHandler*> restartHandler{nullptr};
    Mirelo::CallsUnderWay restartCalls; // restart requests under way
    Mirelo::ReferenceCount references;
    // Last: registering happens once everything above exists (no message can name the
    // controller before the number is known anyway).
    const int64 linkNumber_;
};

} // namespace Vst
} // namespace Steinberg
