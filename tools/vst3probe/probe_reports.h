// The sections of the probe's JSON report.
#pragma once

#include "tools/vst3probe/json_writer.h"
#include "tools/vst3probe/module_loader.h"
#include "tools/vst3probe/plugin_pair.h"

#include <vector>

namespace Vst3Probe {

// Factory information and every class entry (PClassInfo, PClassInfo2, PClassInfoW).
// Stores the first "Audio Module Class" identifier in processorCid; false when there is none.
bool reportFactory(JsonWriter& json, ModuleLoader& module, Steinberg::TUID processorCid);

// Buses, sample sizes, latency, tail and bus-arrangement answers of the processor.
void reportProcessorSetup(JsonWriter& json, PluginPair& pair);

// Parameters with raw flags, value strings of list parameters, units and program lists.
void reportController(JsonWriter& json, PluginPair& pair);

// Component state bytes and the round trips through processor and controller; `hostile`
// adds null and short streams.
void reportState(JsonWriter& json, PluginPair& pair, bool hostile);

// For each rate and sample size: set-up answer, and whether blocks write the outputs.
void reportProcessing(JsonWriter& json, PluginPair& pair, const std::vector<double>& rates);

// A second pair that links up, processes a block and is torn down processor first.
void reportReverseTeardown(JsonWriter& json, Steinberg::IPluginFactory* factory,
                           const Steinberg::TUID processorCid,
                           Steinberg::Vst::HostApplication* host);

// A pair whose processor receives "Address" messages with forged controller addresses.
void reportForgedLink(JsonWriter& json, Steinberg::IPluginFactory* factory,
                      const Steinberg::TUID processorCid, Steinberg::Vst::HostApplication* host);

std::string uidText(const Steinberg::TUID uid);

} // namespace Vst3Probe
