// Input blocks (tones, full-scale noise, silence, bursts of NaN, infinities and
// denormals) and the checks on what comes out.
#pragma once

#include "tools/fuzz_soak/block_runner.h"
#include "tools/fuzz_soak/random_source.h"

namespace FuzzSoak {

enum class SignalKind { Noise, Tone, Silence, Impulses };

struct SignalState {
    SignalKind kind = SignalKind::Noise;
    double phase = 0;
    double step = 0.05;
    double level = 1.0; // peak, at most 1
};

// Fills the runner's inputs for one block; returns false when a burst of non-finite,
// denormal or huge samples went in (the input is then no longer bounded).
bool fillInput(BlockRunner& runner, RandomSource& random, SignalState& signal, int samples,
               bool allowBursts);

void fillSilence(BlockRunner& runner, int samples);

// Largest magnitude in the outputs (infinity when any sample is not finite).
double outputPeak(const BlockRunner& runner, int samples);

} // namespace FuzzSoak
