// Any bytes as the component state for the controller: every parameter stays within 0..1,
// on its step, and shows a text.
#include "tests/fuzz/fuzz_pair.h"
#include "tools/fuzz_soak/state_bytes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace Steinberg;

// Every input goes to the same process-wide controller, loaded with the input bytes as its
// component state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* controller = MireloFuzz::fuzzPair().controller;
    const FuzzSoak::StateBytes bytes(reinterpret_cast<const char*>(data),
                                     reinterpret_cast<const char*>(data) + size);
    FuzzSoak::loadControllerState(controller, bytes);
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        Vst::ParameterInfo info{};
        controller->getParameterInfo(i, info);
        const double value = controller->getParamNormalized(info.id);
        // Written as a negated range test so that a NaN, which fails both comparisons, is reported
        // as well.
        if (!(value >= 0 && value <= 1))
            MireloFuzz::fuzzFailure("parameter " + std::to_string(info.id) + " at " +
                                    std::to_string(value));
        if (info.stepCount > 0) {
            // With stepCount 4, a value of 0.5 gives step 2.0 and passes, while 0.3 gives 1.2 and
            // fails.
            const double step = value * info.stepCount;
            if (std::fabs(step - std::round(step)) > 1e-9)
                MireloFuzz::fuzzFailure("parameter " + std::to_string(info.id) + " off its steps");
        }
        Vst::String128 text{};
        // The text is not checked. The call is made so that a crash on any of these values shows
        // up.
        controller->getParamStringByValue(info.id, value, text);
    }
    return 0;
}
