/*
 * Draws random parameter values and per-block automation for the fuzz runs, taking everything from
 * ctx.random so that a seed reproduces it. randomNormalized feeds both randomValidState and
 * randomAutomation.
 */
#include "tools/fuzz_soak/automation.h"

namespace FuzzSoak {

using namespace Steinberg;

double randomNormalized(RandomSource& random, const Vst::ParameterInfo& info) {
    // For a stepped parameter, 70% of draws land on a step index divided by stepCount, so
    // stepCount 4 yields multiples of 0.25.
    if (info.stepCount > 0 && random.chance(0.7))
        return static_cast<double>(random.between(0, info.stepCount)) / info.stepCount;
    return random.unit();
}

StateBytes randomValidState(RunContext& ctx, const StateBytes& base) {
    StateBytes state = base;
    // The controller maps each normalized value to a plain one, which putPlainValue writes into
    // the copy of base.
    for (const auto& info : ctx.parameters)
        putPlainValue(state, info.id,
                      ctx.pair.controller->normalizedParamToPlain(
                          info.id, randomNormalized(ctx.random, info)));
    return state;
}

void randomAutomation(RunContext& ctx, ParameterChanges& changes, int blockSamples, bool hostile) {
    RandomSource& random = ctx.random;
    changes.clear();
    // Unless chance(0.3) holds, the block carries no changes at all.
    if (ctx.parameters.empty() || !random.chance(0.3)) return;
    const int count = static_cast<int>(random.between(1, 6));
    for (int i = 0; i < count; ++i) {
        const auto& info = ctx.parameters[random.next() % ctx.parameters.size()];
        Vst::ParamID id = info.id;
        double value = randomNormalized(random, info);
        // Normal offsets fall inside the block; a zero-length block puts every point at 0.
        int32 offset =
            blockSamples > 0 ? static_cast<int32>(random.between(0, blockSamples - 1)) : 0;
        if (hostile && random.chance(0.15)) value = random.pick(kHostileValues);
        if (hostile && random.chance(0.05)) id = random.pick(kUnknownIds);
        // Half of these offsets are negative (-1 down to -1 - 9), and the other half land at or
        // past blockSamples.
        if (hostile && random.chance(0.05))
            offset = random.chance(0.5) ? -1 - static_cast<int32>(random.between(0, 9))
                                        : blockSamples + static_cast<int32>(random.between(0, 99));
        changes.add(id, offset, value);
    }
}

} // namespace FuzzSoak
