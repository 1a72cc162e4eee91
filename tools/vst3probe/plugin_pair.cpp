/*
 * Creates a plug-in's processor and controller from one factory and links them the way a host
 * does. findProcessorClass picks the processor class, open then creates and initialises the
 * component, gets its audio interface, creates the controller class the component names and
 * connects the two connection points when both exist. The close paths run in a fixed order:
 * disconnect and release the connection points, then terminate and release each side, with each
 * pointer nulled so a repeated call does nothing. Whatever open acquired before a failure stays in
 * the members and is released by close, which the destructor calls.
 */
#include "tools/vst3probe/plugin_pair.h"

#include <cstring>

namespace Vst3Probe {

using namespace Steinberg;

// Scans the entries in index order and copies the identifier of the first one whose category
// matches; entries whose info cannot be read are skipped, and an empty factory gives false.
bool findProcessorClass(IPluginFactory* factory, TUID processorCid) {
    for (int32 i = 0; i < factory->countClasses(); ++i) {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) == kResultOk &&
            std::strcmp(info.category, kVstAudioEffectClass) == 0) {
            std::memcpy(processorCid, info.cid, sizeof(TUID));
            return true;
        }
    }
    return false;
}

bool PluginPair::open(IPluginFactory* factory, const TUID processorCid, Vst::HostApplication* host,
                      std::string& error) {
    void* obj = nullptr;
    if (factory->createInstance(processorCid, Vst::IComponent::iid, &obj) != kResultOk ||
        obj == nullptr) {
        error = "the factory cannot create the processor";
        return false;
    }
    component = static_cast<Vst::IComponent*>(obj);
    if (component->initialize(host) != kResultOk) {
        error = "processor initialize failed";
        return false;
    }
    obj = nullptr;
    // The processor interface is a second reference on the same object, released separately from
    // the component in releaseProcessor.
    if (component->queryInterface(Vst::IAudioProcessor::iid, &obj) != kResultOk || obj == nullptr) {
        error = "the processor has no IAudioProcessor";
        return false;
    }
    processor = static_cast<Vst::IAudioProcessor*>(obj);
    if (component->getControllerClassId(controllerCid) != kResultOk) {
        error = "the processor names no controller class";
        return false;
    }
    obj = nullptr;
    if (factory->createInstance(controllerCid, Vst::IEditController::iid, &obj) != kResultOk ||
        obj == nullptr) {
        error = "the factory cannot create the controller";
        return false;
    }
    controller = static_cast<Vst::IEditController*>(obj);
    if (controller->initialize(host) != kResultOk) {
        error = "controller initialize failed";
        return false;
    }
    obj = nullptr;
    if (component->queryInterface(Vst::IConnectionPoint::iid, &obj) == kResultOk && obj != nullptr)
        componentPoint = static_cast<Vst::IConnectionPoint*>(obj);
    obj = nullptr;
    if (controller->queryInterface(Vst::IConnectionPoint::iid, &obj) == kResultOk && obj != nullptr)
        controllerPoint = static_cast<Vst::IConnectionPoint*>(obj);
    // connected turns true only when both directions connect; if the component's connect fails,
    // the controller's is not attempted.
    if (componentPoint != nullptr && controllerPoint != nullptr)
        connected = componentPoint->connect(controllerPoint) == kResultOk &&
                    controllerPoint->connect(componentPoint) == kResultOk;
    return true;
}

// With processorFirst the processor goes before the controller, and the later releaseProcessor
// call finds null pointers and does nothing; otherwise the controller goes first.
void PluginPair::close(bool processorFirst) {
    disconnect();
    if (processorFirst) releaseProcessor();
    closeController();
    releaseProcessor();
}

void PluginPair::closeController() {
    disconnect();
    if (controller != nullptr) {
        controller->terminate();
        controller->release();
        controller = nullptr;
    }
}

void PluginPair::disconnect() {
    if (connected) {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
        connected = false;
    }
    // The points are released even when they never connected, since each holds a reference from
    // queryInterface.
    if (componentPoint != nullptr) componentPoint->release();
    if (controllerPoint != nullptr) controllerPoint->release();
    componentPoint = controllerPoint = nullptr;
}

void PluginPair::releaseProcessor() {
    if (processor != nullptr) {
        processor->release();
        processor = nullptr;
    }
    if (component != nullptr) {
        component->terminate();
        component->release();
        component = nullptr;
    }
}

} // namespace Vst3Probe
