// The controller's conversions with any parameter ID, value and text: values come back
// within 0..1 (or are refused), and texts stay within the host's 128 characters.
#include "tests/fuzz/fuzz_pair.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace Steinberg;

namespace {

// Input: one byte choosing the parameter (past the list: an unknown ID), eight bytes of a
// double, then the text, two bytes a character.
Vst::ParamID chosenId(Vst::IEditController* controller, uint8_t choice) {
    static std::vector<Vst::ParamID> ids = [controller] {
        std::vector<Vst::ParamID> all;
        for (int32 i = 0; i < controller->getParameterCount(); ++i) {
            Vst::ParameterInfo info{};
            controller->getParameterInfo(i, info);
            all.push_back(info.id);
        }
        all.push_back(0xFFFFFFFFu);
        all.push_back(12345u);
        return all;
    }();
    return ids[choice % ids.size()];
}

struct GuardedString {
    Vst::String128 text;
    Vst::TChar guard[64];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    auto* controller = MireloFuzz::fuzzPair().controller;
    const Vst::ParamID id = chosenId(controller, data[0]);
    double value = 0;
    std::memcpy(&value, data + 1, 8);
    Vst::String128 text{};
    const size_t chars = std::min<size_t>((size - 9) / 2, 127);
    std::memcpy(text, data + 9, 2 * chars);
    text[chars] = 0;

    GuardedString shown;
    std::memset(&shown, 0x5A, sizeof shown);
    controller->getParamStringByValue(id, value, shown.text);
    for (auto c : shown.guard)
        if (c != 0x5A5A) MireloFuzz::fuzzFailure("getParamStringByValue wrote past 128 characters");

    Vst::ParamValue parsed = 0.5;
    if (controller->getParamValueByString(id, text, parsed) == kResultOk &&
        !(parsed >= 0 && parsed <= 1))
        MireloFuzz::fuzzFailure("getParamValueByString gave " + std::to_string(parsed));

    controller->normalizedParamToPlain(id, value);
    controller->plainParamToNormalized(id, value);
    controller->setParamNormalized(id, value);
    const double now = controller->getParamNormalized(id);
    if (!(now >= 0 && now <= 1))
        MireloFuzz::fuzzFailure("getParamNormalized gives " + std::to_string(now));
    return 0;
}
