#pragma once
// Records of the processing frame: switch-like options waiting for a safe moment, and the
// three rates of the chain.
#include <cstdint>

namespace Mirelo {

// The last value received and the value in effect. Both start at -1 so that the first value
// of every option counts as a change.
struct OptionSlot {
    double pending = -1.0;
    double applied = -1.0;

    bool changed() const { return pending != applied; }
    // Takes the pending value over; true when it differed.
    bool take() {
        const bool was = changed();
        applied = pending;
        return was;
    }
};

// A rate in whole hertz and the rate for which the rate-dependent set-up last ran.
struct RateState {
    int32_t rate = -1;
    int32_t appliedRate = -1;
};

} // namespace Mirelo
