// A processor and its controller created from one factory, initialised with the SDK's
// HostApplication and connected to each other the way hosts do.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <string>

namespace Vst3Probe {

// The first "Audio Module Class" entry of the factory; false when there is none.
bool findProcessorClass(Steinberg::IPluginFactory* factory, Steinberg::TUID processorCid);

class PluginPair {
public:
    ~PluginPair() { close(); }

    // processorCid: the "Audio Module Class" entry; the controller class comes from the processor.
    bool open(Steinberg::IPluginFactory* factory, const Steinberg::TUID processorCid,
              Steinberg::Vst::HostApplication* host, std::string& error);
    // Disconnects, terminates and releases both sides (the controller first, as most hosts
    // do, unless processorFirst).
    void close(bool processorFirst = false);
    // Disconnects both sides, then terminates and releases the controller alone (a host
    // closing the controller while the processor plays on).
    void closeController();

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::TUID controllerCid{};
    bool connected = false;

private:
    void releaseProcessor();
    void disconnect();
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
};

} // namespace Vst3Probe
