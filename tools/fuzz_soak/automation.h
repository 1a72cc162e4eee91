// Random parameter automation for one block, as a host (or a hostile one) would send it.
#pragma once

#include "tools/fuzz_soak/battery.h"
#include "tools/fuzz_soak/parameter_changes.h"
#include "tools/fuzz_soak/state_bytes.h"

namespace FuzzSoak {

// Fills `changes` with up to a few points at random offsets within the block. With
// `hostile`, some values are NaN, infinite or outside 0..1, some IDs unknown and some
// offsets outside the block or out of order.
void randomAutomation(RunContext& ctx, ParameterChanges& changes, int blockSamples, bool hostile);

// A value a host may send for this parameter: anywhere in 0..1, or on one of its steps.
double randomNormalized(RandomSource& random, const Steinberg::Vst::ParameterInfo& info);

// A valid state as a user's preset would be: every parameter at a random value of its own.
StateBytes randomValidState(RunContext& ctx, const StateBytes& base);

} // namespace FuzzSoak
