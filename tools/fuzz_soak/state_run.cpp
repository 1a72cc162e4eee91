// Damaged states into both sides. Whatever a side makes of them, the processor's state
// afterwards survives a round trip byte for byte, and the controller shows exactly the
// values the processor holds, each stepped value on a step.
#include "tools/fuzz_soak/battery.h"
#include "tools/fuzz_soak/state_bytes.h"

#include <cmath>
#include <cstring>
#include <string>

namespace FuzzSoak {

using namespace Steinberg;

namespace {

// The controller's normalized values in the order of ctx.parameters, so two calls can be compared
// index by index.
std::vector<double> controllerValues(RunContext& ctx) {
    std::vector<double> values;
    for (const auto& info : ctx.parameters)
        values.push_back(ctx.pair.controller->getParamNormalized(info.id));
    return values;
}

// Exact equality first, which also matches equal infinities; otherwise a relative tolerance of
// 1e-9 with a floor of 1e-9 absolute: for b = 1000 the gap may be 1e-6, for b = 0.5 only 1e-9.
bool sameValue(double a, double b) {
    return a == b || std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fabs(b));
}

// The controller, loaded with the processor's state, against the values in that state.
void checkAgreement(RunContext& ctx, const StateBytes& state) {
    auto* controller = ctx.pair.controller;
    for (const auto& info : ctx.parameters) {
        double held = 0;
        // Parameters with no slot in the state are not checked.
        if (!plainValueIn(state, info.id, held)) continue;
        const double normalized = controller->getParamNormalized(info.id);
        const double shown = controller->normalizedParamToPlain(info.id, normalized);
        const std::string what = "parameter " + std::to_string(info.id);
        // Written negated so that NaN fails too.
        if (!(normalized >= 0 && normalized <= 1))
            ctx.fail(what + ": controller value " + std::to_string(normalized) + " outside 0..1");
        if (!sameValue(shown, held))
            ctx.fail(what + ": processor holds " + std::to_string(held) + ", controller shows " +
                     std::to_string(shown));
        if (info.stepCount > 0) {
            const double low = controller->normalizedParamToPlain(info.id, 0.0);
            const double high = controller->normalizedParamToPlain(info.id, 1.0);
            // Index of held among the steps between the plain ends: low 0, high 10, stepCount 5
            // and held 4 give 2.0, on a step; held 5 gives 2.5, off. Equal ends give 0 and never
            // fail.
            const double step = high != low ? (held - low) * info.stepCount / (high - low) : 0.0;
            if (!sameValue(step, std::round(step)))
                ctx.fail(what + ": processor holds " + std::to_string(held) + ", off its steps");
        }
    }
}

} // namespace

void stateRun(RunContext& ctx) {
    RandomSource& random = ctx.random;
    ++ctx.tally.runs;
    tresult result = kResultOk;
    const StateBytes fresh = readState(ctx.pair.component, result);
    // Fewer than 8 bytes would not even hold the header.
    if (result != kResultOk || fresh.size() < 8) {
        ctx.fail("getState of a fresh processor failed");
        return;
    }
    // As hosts do after creating the pair: the controller starts from the processor's state.
    loadControllerState(ctx.pair.controller, fresh);
    // The state each round damages; it may move on to what the processor kept, so damage can pile
    // up over rounds.
    StateBytes valid = fresh;
    const int loads = static_cast<int>(random.between(5, 20));
    for (int k = 0; k < loads; ++k) {
        const StateBytes damaged = damagedState(random, valid);
        const tresult processorAnswer = loadProcessorState(ctx.pair.component, damaged);
        const tresult controllerAnswer = loadControllerState(ctx.pair.controller, damaged);
        ++ctx.tally.states;
        // Both sides must accept, or both refuse, the same bytes.
        if ((processorAnswer == kResultOk) != (controllerAnswer == kResultOk))
            ctx.fail("a damaged state of " + std::to_string(damaged.size()) +
                     " bytes: processor answers " + std::to_string(processorAnswer) +
                     ", controller " + std::to_string(controllerAnswer));
        // Taken before the controller is reloaded below, to compare with what it shows for the
        // processor's own state.
        const std::vector<double> fromDamaged = controllerValues(ctx);

        const StateBytes held = readState(ctx.pair.component, result);
        // The processor's saved state must keep the fresh length whatever was loaded into it.
        if (result != kResultOk || held.size() != fresh.size()) {
            ctx.fail("getState after a damaged state failed");
            return;
        }
        loadProcessorState(ctx.pair.component, held);
        // Saving, loading and saving again must give identical bytes.
        if (readState(ctx.pair.component, result) != held)
            ctx.fail("state round trip changed the bytes after a damaged state");
        loadControllerState(ctx.pair.controller, held);
        const std::vector<double> fromHeld = controllerValues(ctx);
        // The controller must show the same values whether it read the damaged bytes or what the
        // processor kept of them.
        for (size_t i = 0; i < fromHeld.size(); ++i)
            if (fromHeld[i] != fromDamaged[i]) {
                double damagedValue = 0;
                const bool inState = plainValueIn(damaged, ctx.parameters[i].id, damagedValue);
                ctx.fail("parameter " + std::to_string(ctx.parameters[i].id) +
                         ": the controller shows " + std::to_string(fromDamaged[i]) +
                         " for the damaged state (" +
                         (inState ? "value " + std::to_string(damagedValue) : "no value") +
                         ") and " + std::to_string(fromHeld[i]) +
                         " for what the processor made of it");
            }
        checkAgreement(ctx, held);
        if (random.chance(0.5)) valid = held;
    }
}

} // namespace FuzzSoak
