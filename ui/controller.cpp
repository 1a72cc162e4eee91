#include "ui/controller.h"

#include "base/source/fobject.h"
#include "model/component_state.h"
#include "model/parameters.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "sdk/host_call_guard.h"
#include "sdk/link_registry.h"
#include "sdk/utf16.h"
#include "ui/editor/gui_editor.h"

#include <cmath>
#include <cstring>
#include <string>

namespace Steinberg {
namespace Vst {
namespace {

constexpr int32 kProgramCount = 24;
constexpr int32 kLastTableParam = Mirelo::kParamCustomDefault; // records 0..32 may be published
constexpr int32 kLastSetting = Mirelo::kParamCyclicClear;

// Number of strings of the settings lists 43..47 (44 is a plain switch).
constexpr int32 kSettingStringCounts[5] = {2, 0, 5, 2, 2};

// A value a host sent, as the nearest one within 0..1; NaN as the parameter's default.
ParamValue validNormalized(Parameter& parameter, ParamValue value) {
    return std::isnan(value) ? parameter.getInfo().defaultNormalizedValue
                             : Mirelo::clampUnit(value);
}

struct Utf16 {
    explicit Utf16(const char* utf8) : text(Mirelo::toUtf16(utf8)) {}
    const TChar* get() const { return reinterpret_cast<const TChar*>(text.c_str()); }
    std::u16string text;
};

void appendStrings(StringListParameter* p, const Mirelo::OptionList& list, int32 count) {
    if (count > list.count) count = list.count;
    for (int32 i = 0; i < count; ++i) {
        String128 s;
        Mirelo::utf8ToUtf16(list.items[i], s, 128);
        p->appendString(s);
    }
}

// At most 127 characters of `from` (up to its end) and the terminating zero into `to`.
void copyBounded(const TChar* from, String128 to) {
    int32 n = 0;
    for (; n < 127 && from[n]; ++n) to[n] = from[n];
    to[n] = 0;
}

} // namespace

Controller::Controller()
    : linkNumber_(Mirelo::LinkRegistry::addController(static_cast<Mirelo::ControllerLink*>(this))) {
}

Controller::~Controller() {
    // release has unlinked it already; this covers one deleted without it.
    Mirelo::LinkRegistry::removeController(static_cast<Mirelo::ControllerLink*>(this));
    // A host that lets go without terminating would leave the base's program list registered
    // with the module-wide update handler, naming this object as its dependent after it is
    // gone. The base's terminate can be repeated.
    try {
        EditControllerEx1::terminate();
    } catch (...) {
    }
}

uint32 PLUGIN_API Controller::release() {
    const uint32 left = references.remove();
    if (left == 0) tearDown();
    return left;
}

void Controller::tearDown() {
    // Before any destructor runs: a processor's call that read the pointer just before must
    // have found the count at zero (and called nothing) before the object starts coming apart.
    Mirelo::LinkRegistry::removeController(static_cast<Mirelo::ControllerLink*>(this));
    delete this;
}

tresult PLUGIN_API Controller::initialize(FUnknown* context) try {
    if (EditControllerEx1::initialize(context) != kResultOk) return kResultFalse;
    // Linkable again after a terminate.
    Mirelo::LinkRegistry::acceptLinks(static_cast<Mirelo::ControllerLink*>(this));
    setKnobMode(kLinearMode);
    registerTableParameters();
    registerProductParameters();
    registerProductExtras();
    registerSettingsParameters();
    return kResultOk;
} catch (...) {
    return Mirelo::exceptionResult();
}

tresult PLUGIN_API Controller::terminate() try {
    // The processor may ask for a restart from the audio thread up to here; the base releases
    // the component handler that such a request would use. No processor links again before
    // initialize, so the words dropped next stay dropped.
    Mirelo::LinkRegistry::unlinkController(static_cast<Mirelo::ControllerLink*>(this));
    processorGone(processorLink);
    withdrawRestartHandler();
    return EditControllerEx1::terminate();
} catch (...) {
    return Mirelo::exceptionResult();
}

void Controller::registerTableParameters() {
    using Mirelo::kParamSpecs;
    for (int32 index = 0; index <= kLastTableParam; ++index) {
        const Mirelo::ParamSpec& spec = kParamSpecs[index];
        if (spec.notApplicable) continue;
        const Utf16 title(spec.name);
        const Utf16 units(spec.units);
        const auto id = static_cast<ParamID>(index);
        switch (spec.kind) {
        case Mirelo::kParamKindProgram:
            registerProgramList();
            break;
        case Mirelo::kParamKindOnOff:
            if (index == Mirelo::kParamBypass)
                parameters.addParameter(title.get(), units.get(), spec.stepCount, spec.defaultValue,
                                        ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass,
                                        static_cast<int32>(id), kRootUnitId);
            break;
        case Mirelo::kParamKindList: {
            auto* p = new StringListParameter(title.get(), id, nullptr,
                                              ParameterInfo::kCanAutomate | ParameterInfo::kIsList,
                                              kRootUnitId);
            appendStrings(p, Mirelo::optionListOf(index), spec.stepCount + 1);
            parameters.addParameter(p);
            break;
        }
        case Mirelo::kParamKindContinuous:
        default: {
            auto* p =
                new RangeParameter(title.get(), id, units.get(), spec.minValue, spec.maxValue,
                                   spec.defaultValue, 0, ParameterInfo::kCanAutomate, kRootUnitId);
            p->setPrecision(2);
            parameters.addParameter(p);
            break;
        }
        }
    }
}

void Controller::registerProgramList() {
    String128 listName;
    Mirelo::utf8ToUtf16(Mirelo::kParamSpecs[Mirelo::kParamFactoryPreset].name, listName, 128);
    auto* list = new ProgramList(listName, Mirelo::kParamIdPreset, kRootUnitId);
    addProgramList(list); // takes the reference
    for (int32 k = 0; k < kProgramCount; ++k) {
        String128 name;
        Mirelo::utf8ToUtf16(
            k < Mirelo::kFactoryPresetCount ? Mirelo::kFactoryPresetNames[k] : "Empty", name, 128);
        list->addProgram(name);
    }
    Parameter* p = list->getParameter();
    p->getInfo().flags &= ~ParameterInfo::kCanAutomate;
    parameters.addParameter(p);
}

void Controller::registerSettingsParameters() {
    for (int32 index = Mirelo::kFirstSettingParam; index <= kLastSetting; ++index) {
        const int32 entry = index - Mirelo::kFirstSettingParam;
        const Utf16 title(Mirelo::kSettingTitles[entry]);
        const auto id = static_cast<ParamID>(index);
        const int32 strings = entry < 5 ? kSettingStringCounts[entry] : 0;
        if (strings > 0) {
            auto* p = new StringListParameter(title.get(), id, nullptr, ParameterInfo::kIsList,
                                              kRootUnitId);
            appendStrings(p, Mirelo::optionListOf(index), strings);
            parameters.addParameter(p);
        } else {
            parameters.addParameter(title.get(), nullptr, 1, 0.0, ParameterInfo::kNoFlags,
                                    static_cast<int32>(id), kRootUnitId);
        }
    }
}

template <typename FillAttributes>
void Controller::sendToProcessor(const char* id, FillAttributes&& fill) {
    if (IMessage* message = allocateMessage()) {
        message->setMessageID(id);
        if (IAttributeList* attributes = message->getAttributes()) fill(*attributes);
        sendMessage(message);
        message->release();
    }
}

void Controller::sendAddress() {
    sendToProcessor("Address", [this](IAttributeList& a) { a.setInt("Controller", linkNumber()); });
}

void Controller::sendClear() {
    sendToProcessor("Clear", [](IAttributeList&) {});
}

void Controller::sendSetting(ParamID tag, ParamValue plain) {
    sendToProcessor("Setting", [&](IAttributeList& a) {
        a.setInt("ID", static_cast<int64>(tag));
        a.setFloat("Value", plain);
    });
}

tresult Controller::performEdit(ParamID tag, ParamValue valueNormalized) {
    if (Mirelo::isSettingParam(tag) && !std::isnan(valueNormalized))
        sendSetting(tag, normalizedParamToPlain(tag, valueNormalized));
    return EditControllerEx1::performEdit(tag, valueNormalized);
}

tresult PLUGIN_API Controller::setComponentState(IBStream* state) try {
    if (!processorLayout) sendAddress();
    if (!state) return kResultFalse;
    if (state->seek(static_cast<int64>(Mirelo::kStateHeaderBytes), IBStream::kIBSeekSet, nullptr) !=
        kResultOk)
        return kResultFalse;
    // Each value is applied as it is read; a short read stops there.
    const bool complete = Mirelo::readStateValues(state, [this](int32 id, double plain) {
        const auto tag = static_cast<ParamID>(id);
        setParamNormalized(tag, plainParamToNormalized(tag, plain));
    });
    return complete ? kResultOk : kResultFalse;
} catch (...) {
    return Mirelo::exceptionResult();
}

tresult PLUGIN_API Controller::getParameterInfo(int32 paramIndex, ParameterInfo& info) try {
    if (paramIndex < 0 || paramIndex >= getParameterCount()) return kInvalidArgument;
    return EditControllerEx1::getParameterInfo(paramIndex, info);
} catch (...) {
    return Mirelo::exceptionResult();
}

tresult PLUGIN_API Controller::setParamNormalized(ParamID tag, ParamValue value) try {
    if (tag == Mirelo::kParamIdReset) {
        sendClear();
        return kResultOk;
    }
    // The base would store a NaN as it comes; no parameter can take it.
    if (std::isnan(value)) return kInvalidArgument;
    const tresult result = EditControllerEx1::setParamNormalized(tag, value);
    if (result != kResultOk) return result;
    if (tag == Mirelo::kParamIdPreset) {
        int32 program = static_cast<int32>(Mirelo::clampUnit(value) * kProgramCount);
        if (program > kProgramCount - 1) program = kProgramCount - 1;
        if (program < Mirelo::kFactoryPresetCount) loadFactoryPreset(program);
        return kResultOk;
    }
    if (Mirelo::isSettingParam(tag)) {
        // From any source (automation, a state, the editor's own menu) the editor follows.
        if (editor) editor->settingChanged(static_cast<int32>(tag));
        return kResultOk;
    }
    showValueInEditor(tag, value);
    return kResultOk;
} catch (...) {
    return Mirelo::exceptionResult();
}

tresult PLUGIN_API Controller::getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                                     String128 string) try {
    if (!string) return kInvalidArgument;
    string[0] = 0;
    Parameter* parameter = getParameterObject(tag);
    if (!parameter) return kResultFalse;
    // The SDK's formatting indexes its string lists unchecked and prints numbers of any size.
    TChar text[4 * 128] = {};
    parameter->toString(validNormalized(*parameter, valueNormalized), text);
    copyBounded(text, string);
    return kResultTrue;
} catch (...) {
    if (string) string[0] = 0;
    return Mirelo::exceptionResult();
}

ParamValue PLUGIN_API Controller::normalizedParamToPlain(ParamID tag,
                                                         ParamValue valueNormalized) try {
    Parameter* parameter = getParameterObject(tag);
    // The SDK's lists turn any double into an index unchecked.
    return parameter ? parameter->toPlain(validNormalized(*parameter, valueNormalized))
                     : valueNormalized;
} catch (...) {
    return 0.0;
}

ParamValue PLUGIN_API Controller::plainParamToNormalized(ParamID tag, ParamValue plainValue) try {
    Parameter* parameter = getParameterObject(tag);
    return parameter ? validNormalized(*parameter, parameter->toNormalized(plainValue))
                     : plainValue;
} catch (...) {
    return 0.0;
}

tresult PLUGIN_API Controller::getParamValueByString(ParamID tag, TChar* string,
                                                     ParamValue& valueNormalized) try {
    if (!string) return kInvalidArgument;
    Parameter* parameter = getParameterObject(tag);
    if (!parameter) return kResultFalse;
    String128 text;
    copyBounded(string, text);
    ParamValue v = 0.0;
    if (!parameter->fromString(text, v) || std::isnan(v)) return kResultFalse;
    valueNormalized = Mirelo::clampUnit(v);
    return kResultTrue;
} catch (...) {
    return Mirelo::exceptionResult();
}

tresult PLUGIN_API Controller::getUnitInfo(int32 unitIndex, UnitInfo& info) try {
    if (unitIndex < 0 || unitIndex >= getUnitCount()) return kInvalidArgument;
    return EditControllerEx1::getUnitInfo(unitIndex, info);
} catch (...) {
    return Mirelo::exceptionResult();
}

void Controller::showValueInEditor(ParamID tag, ParamValue value) {
    if (!editor || tag > static_cast<ParamID>(Mirelo::kLastEffectParam)) return;
    VSTGUI::CControl* control = editor->controls[tag];
    if (!control) return;
    double v = value;
    const int32 kind = Mirelo::kParamSpecs[tag].kind;
    if (kind == Mirelo::kParamKindList)
        v = normalizedParamToPlain(tag, value);
    else if (kind == Mirelo::kParamKindOnOff)
        v = std::round(value);
    control->setVisible(false);
    control->setValue(static_cast<float>(v));
    control->setVisible(true);
    control->setDirty(true);
    editor->updateValueText(static_cast<int32>(tag));
}

void Controller::loadFactoryPreset(int32 row) {
    if (row < 1 || row >= Mirelo::kFactoryPresetCount) return;
    for (const int32 id : Mirelo::kPresetParamOrder) {
        const auto tag = static_cast<ParamID>(id);
        // Parameters the host was never told about (the fixed ones) are not sent: their
        // values are not normalized and the processor keeps them at their defaults anyway.
        if (!getParameterObject(tag)) continue;
        const ParamValue normalized =
            plainParamToNormalized(tag, Mirelo::kFactoryPresetValues[row][id]);
        setParamNormalized(tag, normalized);
        performEdit(tag, normalized);
    }
}

IPlugView* PLUGIN_API Controller::createView(FIDString name) try {
    IPlugView* view = createEditor(name);
    // From now on the editor takes the processor's words from here whenever it reads them.
    if (view && editor) editor->followProcessorWords(this);
    return view;
} catch (...) {
    return nullptr;
}

IPlugView* Controller::createEditor(FIDString name) {
    if (!isEditorViewName(name)) return nullptr;
    editor = new GUIEditor(this, processorLayout, processorStatus);
    return editor;
}

bool Controller::isEditorViewName(FIDString name) {
    return name && std::strcmp(name, ViewType::kEditor) == 0;
}

void Controller::editorDestroyed(EditorView* view) {
    // An older view going away leaves the newer one in place.
    if (editor && static_cast<EditorView*>(editor) == view) editor = nullptr;
}

bool Controller::hasOpenEditor() const {
    return editor && editor->isOpen();
}

void Controller::busLayoutChanged() {
    handWordsToEditor();
    if (!hasOpenEditor()) return;
    editor->removeBusLayoutControls();
    editor->createBusLayoutControls();
    editor->refreshStatusOverlay();
}

void Controller::statusChanged() {
    handWordsToEditor();
    if (hasOpenEditor()) editor->refreshStatusOverlay();
}

void Controller::handWordsToEditor() {
    if (editor) editor->setProcessorWords(processorLayout, processorStatus);
}

// May come on the audio thread (setProcessing): atomics only, the editor is left alone. The
// processor claims the link first, so that the words of one processor never mix with
// another's (processorGone clears the words before it lets go of the link).
void Controller::attachProcessorWords(Mirelo::ProcessorLink* from,
                                      const Mirelo::ProcessorWord* busLayout,
                                      const Mirelo::ProcessorWord* status) {
    Mirelo::ProcessorLink* linked = nullptr;
    if (!processorLink.compare_exchange_strong(linked, from) && linked != from) return;
    const Mirelo::ProcessorWord* none = nullptr;
    processorLayout.compare_exchange_strong(none, busLayout);
    none = nullptr;
    processorStatus.compare_exchange_strong(none, status);
}

tresult PLUGIN_API Controller::setComponentHandler(IComponentHandler* handler) try {
    withdrawRestartHandler();
    const tresult result = EditControllerEx1::setComponentHandler(handler);
    restartHandler = componentHandler;
    return result;
} catch (...) {
    return Mirelo::exceptionResult();
}

// Any thread; never waits. The count is raised before the handler is read, so that a
// withdrawal either finds the call under way or hides the handler from it.
bool Controller::requestRestart(int32 flags) {
    Mirelo::CallsUnderWay::Scope call(restartCalls);
    IComponentHandler* handler = restartHandler.load();
    if (!handler) return false;
    handler->restartComponent(flags);
    return true;
}

void Controller::withdrawRestartHandler() {
    restartHandler = nullptr;
    // A host that changes its handler or terminates from inside its own restartComponent on
    // this thread is inside a request that cannot end before this returns.
    restartCalls.waitForOtherThreads();
}

bool Controller::dropProcessorWords(Mirelo::ProcessorLink* processor) {
    if (!processor || processor != processorLink) return false;
    processorLayout = nullptr;
    processorStatus = nullptr;
    processorFlags = 0;
    processorLink = nullptr;
    return true;
}

void Controller::processorWordsDropped() {
    // The editor must not read words of a processor that no longer exists.
    if (editor) {
        handWordsToEditor();
        editor->refreshStatusOverlay();
    }
}

void Controller::processorGone(Mirelo::ProcessorLink* processor) {
    if (dropProcessorWords(processor)) processorWordsDropped();
}

} // namespace Vst
} // namespace Steinberg
