// The module's class factory: the vendor information and the processor and controller classes.
#include "model/class_ids.h"
#include "plugin/processor.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "sdk/plugin_factory.h"
#include "ui/mirelo_controller.h"

namespace {

using namespace Steinberg;

constexpr const char* kVendor = "Quillmoor";
constexpr const char* kUrl = "https://www.quillmoor.com";
constexpr const char* kEmail = "mailto:support@quillmoor.com";
constexpr const char* kVersion = "1.0.2.11";
constexpr const char* kSdkVersion = "VST 3.8.0";

// The factory currently handed out, or null; it is stored without a reference of its own, so the
// host's references alone keep it alive.
IPluginFactory* gFactory = nullptr;

// Forgets the module's pointer when the last reference goes, so a later call builds anew.
class MireloFactory : public CPluginFactory {
public:
    using CPluginFactory::CPluginFactory;
    // Clears the pointer only if it still names this object, so a newer factory is left alone.
    ~MireloFactory() override {
        if (gFactory == this) gFactory = nullptr;
    }
};

IPluginFactory* createFactory() {
    // owned() adopts the single reference that new gives, without adding another.
    IPtr<MireloFactory> factory =
        owned(new MireloFactory(PFactoryInfo(kVendor, kUrl, kEmail, PFactoryInfo::kUnicode)));

    TUID processorId;
    Mirelo::kProcessorUID.toTUID(processorId);
    // Distributable lets the host run the processor apart from its controller.
    factory->registerClass(PClassInfo2(processorId, PClassInfo::kManyInstances,
                                       kVstAudioEffectClass, MIRELO_BUNDLE_NAME,
                                       Vst::kDistributable, "Fx|Pitch Shift", nullptr, kVersion,
                                       kSdkVersion),
                           Vst::Processor::createInstance);

    TUID controllerId;
    Mirelo::kControllerUID.toTUID(controllerId);
    factory->registerClass(
        PClassInfo2(controllerId, PClassInfo::kManyInstances, kVstComponentControllerClass,
                    MIRELO_BUNDLE_NAME "Controller", 0, "", nullptr, kVersion, kSdkVersion),
        Vst::MireloController::createInstance);
    // take() passes that one reference to the caller rather than releasing it, so the first host
    // caller owns it.
    return factory.take();
}

} // namespace

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory() {
    // Each later call adds a reference, so every caller releases its own.
    if (gFactory) {
        gFactory->addRef();
        return gFactory;
    }
    try {
        // new or registerClass may throw while the factory is being built.
        gFactory = createFactory();
    } catch (...) {
        return nullptr; // out of memory: no factory, and nothing thrown into the host
    }
    return gFactory;
}
