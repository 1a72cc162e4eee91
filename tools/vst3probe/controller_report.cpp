/*
 * Writes the "controller" section of the probe report from the edit controller in a PluginPair. It
 * lists each parameter's info and current normalized value, the strings of small list parameters,
 * the unit and program-list structure when IUnitInfo is offered, and whether an editor view can be
 * created. Interfaces and views obtained along the way are released before returning.
 */
#include "tools/vst3probe/probe_reports.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstunits.h"

namespace Vst3Probe {

using namespace Steinberg;

namespace {

// Treats the buffer as 128 UTF-16 units and stops at the first null.
std::string text128(const Vst::String128 s) {
    return utf16ToUtf8(reinterpret_cast<const char16_t*>(s), 128);
}

// The unitInfo object is always written with its present flag; the units and programLists arrays
// appear only when the controller offers the interface.
void reportUnits(JsonWriter& json, Vst::IEditController* controller) {
    Vst::IUnitInfo* units = nullptr;
    controller->queryInterface(Vst::IUnitInfo::iid, reinterpret_cast<void**>(&units));
    json.beginObject("unitInfo");
    json.value("present", units != nullptr);
    if (units != nullptr) {
        json.beginArray("units");
        for (int32 i = 0; i < units->getUnitCount(); ++i) {
            Vst::UnitInfo u{};
            // Units whose query fails are skipped, so the array can be shorter than the unit
            // count.
            if (units->getUnitInfo(i, u) != kResultOk) continue;
            json.beginObject();
            json.value("id", static_cast<int64_t>(u.id));
            json.value("parentUnitId", static_cast<int64_t>(u.parentUnitId));
            json.value("name", text128(u.name));
            json.value("programListId", static_cast<int64_t>(u.programListId));
            json.endObject();
        }
        json.endArray();
        json.beginArray("programLists");
        for (int32 i = 0; i < units->getProgramListCount(); ++i) {
            Vst::ProgramListInfo list{};
            if (units->getProgramListInfo(i, list) != kResultOk) continue;
            json.beginObject();
            json.value("id", static_cast<int64_t>(list.id));
            json.value("name", text128(list.name));
            json.value("programCount", static_cast<int64_t>(list.programCount));
            json.beginArray("names");
            for (int32 p = 0; p < list.programCount; ++p) {
                Vst::String128 name{};
                // The result is not checked; the name buffer starts zeroed, so a failed call
                // yields an empty string.
                units->getProgramName(list.id, p, name);
                json.value(nullptr, text128(name));
            }
            json.endArray();
            json.endObject();
        }
        json.endArray();
        units->release();
    }
    json.endObject();
}

} // namespace

void reportController(JsonWriter& json, PluginPair& pair) {
    auto* controller = pair.controller;
    const int32 count = controller->getParameterCount();
    json.beginObject("controller");
    json.value("parameterCount", static_cast<int64_t>(count));
    json.beginArray("parameters");
    for (int32 i = 0; i < count; ++i) {
        Vst::ParameterInfo info{};
        json.beginObject();
        // The result code is recorded and the fields are written anyway; since info starts zeroed,
        // a failed call shows zeros and empty strings.
        json.value("result", static_cast<int>(controller->getParameterInfo(i, info)));
        json.value("id", static_cast<int64_t>(info.id));
        json.value("title", text128(info.title));
        json.value("shortTitle", text128(info.shortTitle));
        json.value("units", text128(info.units));
        json.value("stepCount", static_cast<int64_t>(info.stepCount));
        json.value("defaultNormalized", info.defaultNormalizedValue);
        json.value("unitId", static_cast<int64_t>(info.unitId));
        json.value("flags", static_cast<int64_t>(info.flags));
        json.value("normalized", controller->getParamNormalized(info.id));
        // Only list parameters with 1 to 255 steps are expanded, into stepCount + 1 strings at
        // normalized k / stepCount; with 2 steps that is 0, 0.5 and 1.
        if ((info.flags & Vst::ParameterInfo::kIsList) != 0 && info.stepCount > 0 &&
            info.stepCount < 256) {
            json.beginArray("valueStrings");
            for (int32 k = 0; k <= info.stepCount; ++k) {
                Vst::String128 s{};
                controller->getParamStringByValue(info.id, static_cast<double>(k) / info.stepCount,
                                                  s);
                json.value(nullptr, text128(s));
            }
            json.endArray();
        }
        json.endObject();
    }
    json.endArray();
    reportUnits(json, controller);
    // The view is created only to see whether one is offered, and is released without being
    // attached.
    IPlugView* view = controller->createView(Vst::ViewType::kEditor);
    json.value("createViewEditor", view != nullptr);
    if (view != nullptr) view->release();
    json.endObject();
}

} // namespace Vst3Probe
