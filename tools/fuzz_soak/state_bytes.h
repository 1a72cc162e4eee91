// Component states as bytes: read from the processor, handed to either side, and damaged.
#pragma once

#include "tools/fuzz_soak/random_source.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <vector>

namespace FuzzSoak {

using StateBytes = std::vector<char>;

StateBytes readState(Steinberg::Vst::IComponent* component, Steinberg::tresult& result);
Steinberg::tresult loadProcessorState(Steinberg::Vst::IComponent* component,
                                      const StateBytes& bytes);
Steinberg::tresult loadControllerState(Steinberg::Vst::IEditController* controller,
                                       const StateBytes& bytes);

// The saved state: an 8-byte header, then the values of parameters 1.. as little-endian
// doubles in their plain units. False when the state holds no value for the parameter.
bool plainValueIn(const StateBytes& state, Steinberg::Vst::ParamID id, double& plain);
bool putPlainValue(StateBytes& state, Steinberg::Vst::ParamID id, double plain);

// A damaged copy of a valid state: cut short, lengthened, bytes flipped, values replaced
// by hostile doubles, or random bytes altogether.
StateBytes damagedState(RandomSource& random, const StateBytes& valid);

} // namespace FuzzSoak
