/*
 * Holds a list of class entries (class info, create function, context) and answers a VST 3 host's
 * factory queries from it. Registration order gives the index that countClasses and the
 * getClassInfo calls use. createInstance looks up a class by its raw identifier, builds it with
 * the stored function and context, and hands the host only the interface it asked for. The factory
 * keeps its own reference count and deletes itself when the last reference goes.
 */
#include "sdk/plugin_factory.h"

#include "sdk/utf16.h"

#include <cstring>
#include <new>

namespace Steinberg {

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {}

bool CPluginFactory::registerClass(const PClassInfo2& info, FactoryCreateFunction create,
                                   void* context) {
    // A null create function or an identifier already in the list is refused, so the first
    // registration of a class identifier is the one kept.
    if (!create || isClassRegistered(FUID::fromTUID(info.cid))) return false;
    entries.push_back({info, create, context});
    return true;
}

bool CPluginFactory::isClassRegistered(const FUID& cid) const {
    for (const Entry& e : entries)
        if (FUID::fromTUID(e.info.cid) == cid) return true;
    return false;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    // Every factory version asked for gets the same IPluginFactory3 pointer, since each later
    // factory interface extends the earlier one.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) ||
        FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid) ||
        FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid)) {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef() {
    return ++refCount;
}

uint32 PLUGIN_API CPluginFactory::release() {
    // The count is kept in a local because after the delete no member may be read.
    const uint32 left = --refCount;
    if (left == 0) delete this;
    return left;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    *info = factoryInfo;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses() {
    return static_cast<int32>(entries.size());
}

const CPluginFactory::Entry* CPluginFactory::entryAt(int32 index) const {
    // A negative index or one at or past the end gives null, which each getClassInfo call turns
    // into kInvalidArgument.
    if (index < 0 || index >= static_cast<int32>(entries.size())) return nullptr;
    return &entries[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
    const Entry* e = entryAt(index);
    if (!info) return kInvalidArgument;
    if (!e) return kInvalidArgument;
    *info = PClassInfo(e->info.cid, e->info.cardinality, e->info.category, e->info.name);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
    const Entry* e = entryAt(index);
    if (!info || !e) return kInvalidArgument;
    *info = e->info;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    const Entry* e = entryAt(index);
    if (!info || !e) return kInvalidArgument;
    const PClassInfo2& src = e->info;
    *info = PClassInfoW();
    std::memcpy(info->cid, src.cid, sizeof(TUID));
    info->cardinality = src.cardinality;
    std::memcpy(info->category, src.category, sizeof(info->category));
    // Names are converted from UTF-8 and cut to the size of the wide field they go into.
    Mirelo::utf8ToUtf16(src.name, info->name, PClassInfo::kNameSize);
    info->classFlags = src.classFlags;
    std::memcpy(info->subCategories, src.subCategories, sizeof(info->subCategories));
    Mirelo::utf8ToUtf16(src.vendor, info->vendor, PClassInfoW::kVendorSize);
    Mirelo::utf8ToUtf16(src.version, info->version, PClassInfoW::kVersionSize);
    Mirelo::utf8ToUtf16(src.sdkVersion, info->sdkVersion, PClassInfoW::kVersionSize);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid) return kInvalidArgument;
    for (const Entry& e : entries) {
        // Compares the full identifier size as raw bytes, so cid must point at a whole identifier.
        if (std::memcmp(e.info.cid, cid, sizeof(TUID)) != 0) continue;
        FUnknown* instance = nullptr;
        try {
            // Both a thrown exception and a null result from create are reported as kOutOfMemory.
            instance = e.create(e.context);
        } catch (...) {
            // Nothing may cross the host boundary as an exception.
            return kOutOfMemory;
        }
        if (!instance) return kOutOfMemory;
        TUID wanted;
        // queryInterface takes an identifier array, not a string pointer, so the bytes are copied
        // into one.
        std::memcpy(wanted, iid, sizeof(TUID));
        const tresult result = instance->queryInterface(wanted, obj);
        // The reference from create is released whether or not the query succeeded; on success the
        // host keeps the one queryInterface gave.
        instance->release();
        if (result != kResultOk) {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    // No registered class has this identifier.
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/) {
    return kNotImplemented;
}

} // namespace Steinberg
