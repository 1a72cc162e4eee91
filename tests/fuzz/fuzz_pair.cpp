/*
 * Opens the module's processor and controller once per process through its exported factory. It
 * prepares the processor for stereo real-time 32-bit float blocks at 48 kHz, then makes it active
 * and processing. Failures stop the process with a message.
 */
#include "tests/fuzz/fuzz_pair.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cstdio>
#include <cstdlib>

extern "C" Steinberg::IPluginFactory* GetPluginFactory();

namespace MireloFuzz {

using namespace Steinberg;

Vst3Probe::PluginPair& fuzzPair() {
    // The SDK's host object counts no references; both live as long as the process.
    static Vst::HostApplication host;
    // The lambda runs only on the first call. A failed open aborts inside fuzzFailure, so a
    // half-opened pair is never returned.
    static Vst3Probe::PluginPair* pair = [] {
        auto* opened = new Vst3Probe::PluginPair();
        IPluginFactory* factory = GetPluginFactory();
        TUID processorCid{};
        std::string error;
        if (!Vst3Probe::findProcessorClass(factory, processorCid) ||
            !opened->open(factory, processorCid, &host, error))
            fuzzFailure("cannot open the plug-in: " + error);
        // In order: real-time mode, 32-bit float samples, at most 256 samples per block, and 48000
        // Hz.
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 256, 48000};
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
        opened->processor->setBusArrangements(&stereo, 1, &stereo, 1);
        opened->processor->setupProcessing(setup);
        opened->component->setActive(true);
        opened->processor->setProcessing(true);
        return opened;
    }();
    return *pair;
}

void fuzzFailure(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    // abort ends the run as a crash, so the failing input is kept along with the message printed
    // above.
    std::abort();
}

} // namespace MireloFuzz
