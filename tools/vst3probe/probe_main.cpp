// vst3probe: loads a VST 3 bundle through the raw interfaces and prints what a host sees
// that JUCE hides (factory and class entries, raw parameter flags, units, program lists,
// state round trips, block processing at given rates) as JSON.
#include "tools/vst3probe/probe_reports.h"
#include "tools/vst3probe/render.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace Vst3Probe;

namespace {

// Empty items are skipped and text that is not a number gives 0, so "48000,,abc" yields {48000,
// 0}.
std::vector<double> parseRates(const std::string& list) {
    std::vector<double> rates;
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty()) rates.push_back(std::strtod(item.c_str(), nullptr));
    return rates;
}

int usage() {
    std::fprintf(stderr,
                 "usage: vst3probe BUNDLE.vst3 [--rates R1,R2,...] [--gentle]\n"
                 "  prints a JSON report; --rates lists the sample rates to process at\n"
                 "  (default 32000,44100,48000,32000), each in 32 and 64 bit; --gentle leaves out\n"
                 "  null and short state streams.\n"
                 "usage: vst3probe BUNDLE.vst3 --render IN.f64 OUT.f64 [--rate R] [--block N]\n"
                 "                 [--precision 32|64] [--set ID=NORM]...\n"
                 "  plays IN (mono float64) on both input channels, writes output channel 0.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // The bundle must come first; a leading dash means no bundle was given.
    if (argc < 2 || argv[1][0] == '-') return usage();
    std::vector<double> rates = {32000, 44100, 48000, 32000};
    bool hostile = true;
    bool rendering = false;
    RenderOptions renderOptions;
    // Parsing stops after --render because parseRenderOptions consumes every remaining argument
    // itself.
    for (int i = 2; i < argc && !rendering; ++i) {
        const std::string flag = argv[i];
        if (flag == "--render") {
            if (!parseRenderOptions(argc, argv, i, renderOptions)) return usage();
            rendering = true;
        } else if (flag == "--rates" && i + 1 < argc)
            rates = parseRates(argv[++i]);
        else if (flag == "--gentle")
            hostile = false;
        else
            return usage();
    }

    JsonWriter json;
    json.beginObject();
    ModuleLoader module;
    std::string error;
    int rc = 0;
    // A load failure exits before any JSON is printed.
    if (!module.load(argv[1], error)) {
        std::fprintf(stderr, "vst3probe: %s\n", error.c_str());
        return 1;
    }
    json.value("module", moduleFileOf(argv[1]));
    Steinberg::TUID processorCid{};
    if (!reportFactory(json, module, processorCid)) {
        error = "no Audio Module Class in the factory";
        rc = 1;
    } else {
        // The SDK's host object does not count references (release never deletes it), so it
        // lives on the stack for as long as the plug-in may call it.
        Steinberg::Vst::HostApplication hostApplication;
        auto* host = &hostApplication;
        {
            PluginPair pair;
            long latency = 0;
            if (rendering) {
                if (pair.open(module.factory(), processorCid, host, error) &&
                    render(pair, renderOptions, latency, error))
                    json.value("latencySamples", static_cast<int64_t>(latency));
                else
                    rc = 1;
            } else if (pair.open(module.factory(), processorCid, host, error)) {
                reportProcessorSetup(json, pair);
                reportController(json, pair);
                reportState(json, pair, hostile);
                reportProcessing(json, pair, rates);
            } else {
                rc = 1;
            }
        }
        // The teardown and forged-address probes run only when the main pair opened and the report
        // was not a render.
        if (rc == 0 && !rendering) {
            reportReverseTeardown(json, module.factory(), processorCid, host);
            reportForgedLink(json, module.factory(), processorCid, host);
        }
    }
    // unload runs on every path that loaded the module, so ModuleExit's answer is always part of
    // the report.
    json.value("moduleExit", module.unload());
    // The error goes both into the JSON and to stderr, while rc carries the exit status.
    if (!error.empty()) json.value("error", error);
    json.endObject();
    std::printf("%s\n", json.text().c_str());
    if (!error.empty()) std::fprintf(stderr, "vst3probe: %s\n", error.c_str());
    return rc;
}
