// Loads a Linux VST 3 bundle the way hosts do: dlopen, ModuleEntry, GetPluginFactory;
// ModuleExit and dlclose only after the caller released every interface.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <string>

namespace Vst3Probe {

class ModuleLoader {
public:
    ~ModuleLoader() { unload(); }

    // bundlePath: NAME.vst3 folder (or the .so itself).
    bool load(const std::string& bundlePath, std::string& error);
    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    // Calls GetPluginFactory again; the caller owns the returned reference.
    Steinberg::IPluginFactory* factoryAgain() const;
    // Releases the factory, calls ModuleExit and closes the library. Returns ModuleExit's answer.
    bool unload();

private:
    void* handle = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    using GetFactoryProc = Steinberg::IPluginFactory* (*)();
    GetFactoryProc getFactory = nullptr;
    bool entered = false;
};

// NAME.vst3/Contents/<arch>-linux/NAME.so (the probe's own processor) for a bundle folder;
// the path itself otherwise.
std::string moduleFileOf(const std::string& bundlePath);

} // namespace Vst3Probe
