// What every battery run shares: the plug-in pair under test, its parameters, the seed's
// random source and the tallies and failures of the whole battery.
#pragma once

#include "tools/fuzz_soak/random_source.h"
#include "tools/vst3probe/plugin_pair.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FuzzSoak {

struct Tally {
    uint64_t runs = 0;
    uint64_t blocks = 0;
    uint64_t states = 0;
    uint64_t conversions = 0;
    uint64_t threadRuns = 0;
    uint64_t restarts = 0; // restart requests the two-thread runs' host handlers received
    uint64_t modeRuns = 0; // one mode of one seed on one bundle
    uint64_t failedModeRuns = 0;
    std::vector<std::string> failures;
};

struct RunContext {
    Vst3Probe::PluginPair& pair;
    const std::vector<Steinberg::Vst::ParameterInfo>& parameters;
    RandomSource& random;
    Tally& tally;
    std::string label; // bundle, mode and seed, for the failure lines
    uint64_t seed;

    // A run stops reporting after a few failures: the first ones tell what went wrong.
    void fail(const std::string& what) {
        if (++failuresInRun <= kFailuresShownPerRun) tally.failures.push_back(label + ": " + what);
    }
    static constexpr int kFailuresShownPerRun = 4;
    int failuresInRun = 0;
};

// Peak of a bounded (|x| <= 1) input that a sound output stays within.
inline constexpr double kOutputBound = 8.0;
// What counts as silence once the input has stopped for latency and tail.
inline constexpr double kSilenceLevel = 1e-5;

// Rates the processor runs at, and some it must refuse or keep silent at.
inline constexpr double kSupportedRates[] = {44100,  48000,  88200,  96000,  176400,
                                             192000, 352800, 384000, 705600, 768000};
inline constexpr double kUnsupportedRates[] = {32000, 22050, 1, 0, -48000, 1e12};

// Values no host should send but some do.
inline constexpr double kHostileValues[] = {
    __builtin_nan(""), __builtin_inf(), -__builtin_inf(), -1.0, 2.0, 1e300, -1e300, 1e-310, -0.0};
// Parameter IDs the plug-in does not have.
inline constexpr Steinberg::Vst::ParamID kUnknownIds[] = {0xFFFFFFFFu, 12345u, 0x70727375u, 50u};

std::vector<Steinberg::Vst::ParameterInfo>
parametersOf(Steinberg::Vst::IEditController* controller);

// One kind of run; each draws everything it does from ctx.random.
void soakRun(RunContext& ctx);
void stateRun(RunContext& ctx);
void lifecycleRun(RunContext& ctx, Steinberg::FUnknown* host);
void conversionRun(RunContext& ctx);
void twoThreadRun(RunContext& ctx);

} // namespace FuzzSoak
