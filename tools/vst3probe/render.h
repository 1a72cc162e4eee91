// The probe's render mode: one signal through the processor, as a host would play it, for
// comparing builds of the plug-in (another architecture under emulation, say) sample by sample.
#pragma once

#include "tools/vst3probe/plugin_pair.h"

#include <string>
#include <utility>
#include <vector>

namespace Vst3Probe {

struct RenderOptions {
    std::string input;  // mono float64 samples, played on both channels of a stereo input
    std::string output; // output channel 0 as float64 samples
    double rate = 48000;
    int block = 512;
    int precision = 32;                            // 32 or 64 bit samples
    std::vector<std::pair<unsigned, double>> sets; // parameter ID, normalized value
};

// Parses "--render IN OUT [--rate R] [--block N] [--precision 32|64] [--set ID=NORM]..." from
// argv[first]; NORM may be a fraction "a/b". False on a malformed command line.
bool parseRenderOptions(int argc, char** argv, int first, RenderOptions& options);

// Applies the values through the component state, then processes the input in blocks. Returns
// false with a message in error when something fails; latency gets the reported latency.
bool render(PluginPair& pair, const RenderOptions& options, long& latency, std::string& error);

} // namespace Vst3Probe
