// The module's own processor and controller, created through its factory and linked the way
// hosts do, once per fuzzing process.
#pragma once

#include "tools/vst3probe/plugin_pair.h"

#include <string>

namespace MireloFuzz {

// Opened at the first call; a processor set up for 48 kHz float blocks and processing.
Vst3Probe::PluginPair& fuzzPair();

// Stops the fuzzer with a crash report naming what failed.
[[noreturn]] void fuzzFailure(const std::string& what);

} // namespace MireloFuzz
