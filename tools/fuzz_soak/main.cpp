// fuzz_soak: drives built bundles through the real VST 3 interfaces with fixed seeds
// (random automation and formats, hostile values, damaged states, lifecycle abuse, the
// controller's conversions, an audio and a main thread at once) and reports any crash-free
// failure it sees. One seed gives the same runs on every machine; rerun a failure with
// --seeds N.
#include "tools/fuzz_soak/battery.h"
#include "tools/vst3probe/module_loader.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace FuzzSoak;
using namespace Steinberg;

namespace {

// Bit flags, so one unsigned can hold any set of modes; all five together make 31.
enum Mode : unsigned { kSoak = 1, kState = 2, kLifecycle = 4, kConvert = 8, kThreads = 16 };

struct ModeName {
    Mode mode;
    const char* name;
};
// Each seed runs the modes in this order, and parseModes matches its names against this table.
constexpr ModeName kModes[] = {{kSoak, "soak"},
                               {kState, "state"},
                               {kLifecycle, "lifecycle"},
                               {kConvert, "convert"},
                               {kThreads, "threads"}};

struct Options {
    uint64_t firstSeed = 1;
    uint64_t lastSeed = 20;
    double minutes = 0; // > 0: stop after this long (seeds past lastSeed too when open-ended)
    bool openEnded = false;
    unsigned modes = kSoak | kState | kLifecycle | kConvert | kThreads;
    std::vector<std::string> bundles;
};

// Returns 2, which keeps bad arguments apart from exit code 1, a failed check.
int usage() {
    std::fprintf(stderr,
                 "usage: fuzz_soak [--seeds FIRST-LAST | --seeds FIRST-] [--minutes M]\n"
                 "                 [--modes soak,state,lifecycle,convert,threads] BUNDLE.vst3...\n"
                 "  runs every mode for every seed (default 1-20) on each bundle; an open seed\n"
                 "  range needs --minutes. Exits 1 when any check failed.\n");
    return 2;
}

// Example: "soak,threads" gives 1 | 16 = 17. An empty list, an empty name as in "state,," or a
// trailing comma, or any unknown name returns false.
bool parseModes(const std::string& list, unsigned& modes) {
    modes = 0;
    size_t start = 0;
    // The <= lets the loop read the last name after the final comma; start moves past the end once
    // that name has been read.
    while (start <= list.size()) {
        // find gives npos on the last name, and min turns that into the end of the string.
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        bool known = false;
        for (const auto& m : kModes)
            if (name == m.name) {
                modes |= m.mode;
                known = true;
            }
        if (!known) return false;
        start = comma + 1;
    }
    return modes != 0;
}

// Examples: "--seeds 7" runs seed 7 alone, "3-9" runs 3 to 9, and "5-" is open-ended. An option
// with no value after it, or any other argument starting with '-', fails the parse.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seeds" && hasValue) {
            const std::string range = argv[++i];
            const size_t dash = range.find('-');
            options.firstSeed = std::strtoull(range.c_str(), nullptr, 10);
            if (dash == std::string::npos)
                options.lastSeed = options.firstSeed;
            else if (dash + 1 == range.size())
                options.openEnded = true;
            else
                options.lastSeed = std::strtoull(range.c_str() + dash + 1, nullptr, 10);
        } else if (arg == "--minutes" && hasValue) {
            options.minutes = std::strtod(argv[++i], nullptr);
        } else if (arg == "--modes" && hasValue) {
            if (!parseModes(argv[++i], options.modes)) return false;
        } else if (!arg.empty() && arg[0] != '-') {
            options.bundles.push_back(arg);
        } else {
            return false;
        }
    }
    // Needs at least one bundle, a time limit for an open seed range, and a range that does not
    // run backwards.
    return !options.bundles.empty() && (!options.openEnded || options.minutes > 0) &&
           options.lastSeed >= options.firstSeed;
}

// Runs one mode of one seed on a fresh processor and controller.
void runMode(Mode mode, const char* modeName, uint64_t seed, const std::string& bundle,
             IPluginFactory* factory, const TUID processorCid, Vst::HostApplication& host,
             Tally& tally) {
    Vst3Probe::PluginPair pair;
    std::string error;
    const std::string label = bundle + " " + modeName + " seed " + std::to_string(seed);
    // A pair that fails to open is recorded as a failure, but the return comes before modeRuns, so
    // the pass and fail counts leave it out.
    if (!pair.open(factory, processorCid, &host, error)) {
        tally.failures.push_back(label + ": " + error);
        return;
    }
    const auto parameters = parametersOf(pair.controller);
    // Mixes the mode into the seed so each mode draws its own sequence; for example, seed 2 in
    // kState gives 2*31+2 = 64.
    RandomSource random(seed * 31 + mode);
    RunContext ctx{pair, parameters, random, tally, label, seed};
    // A mode run counts as failed when it added at least one message to tally.failures.
    const size_t failuresBefore = tally.failures.size();
    switch (mode) {
    case kSoak:
        soakRun(ctx);
        break;
    case kState:
        stateRun(ctx);
        break;
    case kLifecycle:
        lifecycleRun(ctx, &host);
        break;
    case kConvert:
        conversionRun(ctx);
        break;
    case kThreads:
        twoThreadRun(ctx);
        break;
    }
    ++tally.modeRuns;
    if (tally.failures.size() != failuresBefore) ++tally.failedModeRuns;
}

} // namespace

namespace FuzzSoak {

// Parameters whose getParameterInfo call does not return kResultOk are left out, so the list can
// be shorter than getParameterCount.
std::vector<Vst::ParameterInfo> parametersOf(Vst::IEditController* controller) {
    std::vector<Vst::ParameterInfo> parameters;
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        Vst::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) == kResultOk) parameters.push_back(info);
    }
    return parameters;
}

} // namespace FuzzSoak

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return usage();
    const auto started = std::chrono::steady_clock::now();
    // Always false when minutes is 0; otherwise it compares the time since start with minutes
    // times 60 seconds.
    const auto timeUp = [&] {
        return options.minutes > 0 && std::chrono::steady_clock::now() - started >
                                          std::chrono::duration<double>(options.minutes * 60.0);
    };

    Tally tally;
    uint64_t seedsDone = 0;
    struct Loaded {
        Vst3Probe::ModuleLoader module;
        TUID processorCid{};
    };
    // Sized up front so each module is loaded in place and stays loaded until the unload loop.
    std::vector<Loaded> loaded(options.bundles.size());
    for (size_t b = 0; b < options.bundles.size(); ++b) {
        std::string error;
        if (!loaded[b].module.load(options.bundles[b], error) ||
            !Vst3Probe::findProcessorClass(loaded[b].module.factory(), loaded[b].processorCid)) {
            std::fprintf(stderr, "fuzz_soak: %s: %s\n", options.bundles[b].c_str(),
                         error.empty() ? "no Audio Module Class" : error.c_str());
            // One bundle that fails to load, or has no processor class, stops the program before
            // any seed runs.
            return 1;
        }
    }
    // The SDK's host object counts no references: it lives here until the modules go.
    Vst::HostApplication host;
    size_t reported = 0;
    // An open range keeps going until timeUp ends it, which is why parseOptions requires --minutes
    // for one.
    for (uint64_t seed = options.firstSeed; options.openEnded || seed <= options.lastSeed; ++seed) {
        // Checked only between seeds, so a seed that has started always finishes every bundle and
        // mode.
        if (timeUp()) break;
        for (size_t b = 0; b < options.bundles.size(); ++b)
            for (const auto& m : kModes)
                if (options.modes & m.mode)
                    runMode(m.mode, m.name, seed, options.bundles[b], loaded[b].module.factory(),
                            loaded[b].processorCid, host, tally);
        ++seedsDone;
        // reported marks the messages already printed, so each seed prints only its new failures.
        for (; reported < tally.failures.size(); ++reported)
            std::printf("FAIL %s\n", tally.failures[reported].c_str());
        std::fflush(stdout);
    }
    // Unloads after every run; a failed unload becomes a failure, so the exit code is 1.
    for (auto& l : loaded)
        if (!l.module.unload()) tally.failures.push_back("ModuleExit failed");
    for (; reported < tally.failures.size(); ++reported)
        std::printf("FAIL %s\n", tally.failures[reported].c_str());

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The last seed shown is derived from the seeds actually finished, which matters when time
    // ends the run early.
    std::printf("fuzz_soak: seeds %llu-%llu on %zu bundle(s) in %.1f s: %llu runs, %llu blocks, "
                "%llu states, %llu conversions, %llu two-thread runs (%llu restart requests)\n",
                static_cast<unsigned long long>(options.firstSeed),
                static_cast<unsigned long long>(options.firstSeed + seedsDone - 1),
                options.bundles.size(), seconds, static_cast<unsigned long long>(tally.runs),
                static_cast<unsigned long long>(tally.blocks),
                static_cast<unsigned long long>(tally.states),
                static_cast<unsigned long long>(tally.conversions),
                static_cast<unsigned long long>(tally.threadRuns),
                static_cast<unsigned long long>(tally.restarts));
    std::printf("%llu passed, %llu failed\n",
                static_cast<unsigned long long>(tally.modeRuns - tally.failedModeRuns),
                static_cast<unsigned long long>(tally.failedModeRuns));
    // Any failure message gives exit 1, including ones from pairs that failed to open and from
    // unloading.
    return tally.failures.empty() ? 0 : 1;
}
