/*
 * Loads a VST 3 module on Linux with dlopen and drives its entry points. load turns a bundle
 * folder into its shared object path, requires ModuleEntry, ModuleExit and GetPluginFactory, calls
 * ModuleEntry and keeps the factory. unload releases the factory, calls ModuleExit only when
 * ModuleEntry succeeded, and then closes the library; entered records that pairing.
 */
#include "tools/vst3probe/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace Vst3Probe {

namespace {
// A host loads the code of its own processor from the bundle.
#if defined(__aarch64__)
constexpr const char* kCodeFolder = "/Contents/aarch64-linux/";
#else
constexpr const char* kCodeFolder = "/Contents/x86_64-linux/";
#endif
} // namespace

// Trailing slashes are removed, and a missing path or a non-directory is returned unchanged so a
// plain .so can be given. A bundle such as "/x/Foo.vst3/" becomes
// "/x/Foo.vst3/Contents/x86_64-linux/Foo.so" on x86-64.
std::string moduleFileOf(const std::string& bundlePath) {
    std::string path = bundlePath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return path;
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0)
        name.resize(name.size() - 5);
    return path + kCodeFolder + name + ".so";
}

bool ModuleLoader::load(const std::string& bundlePath, std::string& error) {
    const std::string file = moduleFileOf(bundlePath);
    // RTLD_NOW resolves every symbol at load time, so missing ones fail here; RTLD_LOCAL keeps the
    // module's symbols out of the global namespace.
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = "dlopen failed: " + std::string(why != nullptr ? why : file);
        return false;
    }
    using EntryProc = bool (*)(void*);
    auto entry = reinterpret_cast<EntryProc>(dlsym(handle, "ModuleEntry"));
    getFactory = reinterpret_cast<GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
    // ModuleExit is only looked up here, so that unload can later rely on finding it.
    if (entry == nullptr || getFactory == nullptr || dlsym(handle, "ModuleExit") == nullptr) {
        error = "the module lacks ModuleEntry, ModuleExit or GetPluginFactory";
        return false;
    }
    // If ModuleEntry fails the library stays open and entered stays false, so unload closes it
    // without calling ModuleExit.
    if (!entry(handle)) {
        error = "ModuleEntry failed";
        return false;
    }
    entered = true;
    pluginFactory = getFactory();
    if (pluginFactory == nullptr) {
        error = "GetPluginFactory returned null";
        return false;
    }
    return true;
}

// The caller releases the returned factory, as reportFactory does.
Steinberg::IPluginFactory* ModuleLoader::factoryAgain() const {
    return getFactory != nullptr ? getFactory() : nullptr;
}

bool ModuleLoader::unload() {
    bool ok = true;
    if (pluginFactory != nullptr) {
        pluginFactory->release();
        pluginFactory = nullptr;
    }
    if (handle != nullptr) {
        if (entered) {
            using ExitProc = bool (*)();
            auto exitProc = reinterpret_cast<ExitProc>(dlsym(handle, "ModuleExit"));
            // ok is false when ModuleExit is missing or returns false; the library is closed
            // either way.
            ok = exitProc != nullptr && exitProc();
            entered = false;
        }
        dlclose(handle);
        handle = nullptr;
    }
    return ok;
}

} // namespace Vst3Probe
