/*
 * Writes the "factory" section: the factory info, whether a second GetPluginFactory call returns
 * the same object, which extended factory interfaces exist, and each class's info from the plain,
 * version 2 and Unicode queries. The section is closed before findProcessorClass runs, and its
 * result for the given class id is what the function returns.
 */
#include "tools/vst3probe/probe_reports.h"

#include <cstring>

namespace Vst3Probe {

using namespace Steinberg;

// Formats the 16 bytes as 32 uppercase hex digits, byte by byte in memory order.
std::string uidText(const TUID uid) {
    std::string hex = hexBytes(uid, 16);
    for (auto& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

bool reportFactory(JsonWriter& json, ModuleLoader& module, TUID processorCid) {
    IPluginFactory* factory = module.factory();
    PFactoryInfo info{};
    json.beginObject("factory");
    json.value("infoResult", static_cast<int>(factory->getFactoryInfo(&info)));
    json.value("vendor", info.vendor);
    json.value("url", info.url);
    json.value("email", info.email);
    json.value("flags", static_cast<int64_t>(info.flags));

    // The second reference is released at once; the first stays with the module loader until it
    // unloads.
    IPluginFactory* again = module.factoryAgain();
    json.value("sameObjectOnSecondCall", again == factory);
    if (again != nullptr) again->release();

    IPluginFactory2* f2 = nullptr;
    IPluginFactory3* f3 = nullptr;
    factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&f2));
    factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&f3));
    json.value("hasFactory2", f2 != nullptr);
    json.value("hasFactory3", f3 != nullptr);

    const int32 count = factory->countClasses();
    json.value("classCount", static_cast<int64_t>(count));
    json.beginArray("classes");
    for (int32 i = 0; i < count; ++i) {
        PClassInfo ci{};
        json.beginObject();
        // The result is not checked; ci starts zeroed, so a failed call writes empty fields.
        factory->getClassInfo(i, &ci);
        json.value("cid", uidText(ci.cid));
        json.value("cardinality", static_cast<int64_t>(ci.cardinality));
        json.value("category", ci.category);
        json.value("name", ci.name);
        PClassInfo2 c2{};
        // Version 2 fields appear only when the factory supports that interface and the call
        // succeeds for this class.
        if (f2 != nullptr && f2->getClassInfo2(i, &c2) == kResultOk) {
            json.value("classFlags", static_cast<int64_t>(c2.classFlags));
            json.value("subCategories", c2.subCategories);
            json.value("vendor", c2.vendor);
            json.value("version", c2.version);
            json.value("sdkVersion", c2.sdkVersion);
        }
        PClassInfoW cw{};
        if (f3 != nullptr && f3->getClassInfoUnicode(i, &cw) == kResultOk) {
            // The field sizes bound each conversion, so text without a terminating null does not
            // overrun.
            json.value("nameUnicode", utf16ToUtf8(reinterpret_cast<const char16_t*>(cw.name),
                                                  PClassInfo::kNameSize));
            json.value("versionUnicode", utf16ToUtf8(reinterpret_cast<const char16_t*>(cw.version),
                                                     PClassInfo2::kVersionSize));
        }
        json.endObject();
    }
    json.endArray();
    json.endObject();
    // Kept until after the loop because every class is queried through them.
    if (f2 != nullptr) f2->release();
    if (f3 != nullptr) f3->release();
    return findProcessorClass(factory, processorCid);
}

} // namespace Vst3Probe
