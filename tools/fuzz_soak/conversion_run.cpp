// The controller's conversions with what hostile hosts send: no exception may leave the
// plug-in, texts stay within the host's 128 characters, and values stay within 0..1.
#include "tools/fuzz_soak/automation.h"
#include "tools/fuzz_soak/battery.h"

#include <cmath>
#include <string>

namespace FuzzSoak {

using namespace Steinberg;

namespace {

// Longer than the 127 characters a host's string can hold.
const std::string kLongTextStorage(200, '7');
// Points into kLongTextStorage, which is defined above it, so the string is built before this
// pointer is taken.
const char* const kLongText = kLongTextStorage.c_str();

const char* const kHostileTexts[] = {"-1",     "+12",   "99999999999", "inf",
                                     "-inf",   "1e999", "-1e999",      "nan",
                                     "",       " ",     "abc",         "0x10",
                                     "1e-999", "  5",   "5 dB",        "-0",
                                     "On",     "Off",   "1,5",         "\xe3\x82\xaa\xe3\x83\xb3",
                                     kLongText};

// The host's string with room after it, to see a write past its 128 characters.
struct GuardedString {
    Vst::String128 text;
    Vst::TChar guard[64];
};

// Picks an id from kUnknownIds one time in ten, and always when the controller reports no
// parameters; otherwise it picks a real parameter's id.
Vst::ParamID randomId(RunContext& ctx) {
    if (ctx.random.chance(0.1) || ctx.parameters.empty()) return ctx.random.pick(kUnknownIds);
    return ctx.parameters[ctx.random.next() % ctx.parameters.size()].id;
}

// Copies at most 127 characters and then writes the terminator, so text of any length, such as the
// 200-character kLongText, fits in the host's 128.
void toUtf16(const char* text, Vst::String128 out) {
    size_t i = 0;
    // Byte by byte: the plug-in sees odd characters for non-ASCII text, as from some hosts.
    for (; text[i] != 0 && i < 127; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
}

} // namespace

void conversionRun(RunContext& ctx) {
    RandomSource& random = ctx.random;
    auto* controller = ctx.pair.controller;
    ++ctx.tally.runs;
    for (int k = 0; k < 200; ++k) {
        const Vst::ParamID id = randomId(ctx);
        // Half the values come from kHostileValues and the other half are uniform in [0, 1).
        const double value = random.chance(0.5) ? random.pick(kHostileValues) : random.unit();
        const std::string what =
            "parameter " + std::to_string(id) + ", value " + std::to_string(value);
        ++ctx.tally.conversions;
        try {
            // Both parts are filled with one value, so any character the controller writes,
            // including the terminator, shows up as a change.
            GuardedString s;
            for (auto& c : s.text) c = 0x5A5A;
            for (auto& c : s.guard) c = 0x5A5A;
            controller->getParamStringByValue(id, value, s.text);
            bool terminated = false;
            // The string passes if a zero appears anywhere in its 128 characters.
            for (auto c : s.text) terminated = terminated || c == 0;
            bool guardIntact = true;
            for (auto c : s.guard) guardIntact = guardIntact && c == 0x5A5A;
            if (!guardIntact || !terminated)
                ctx.fail("getParamStringByValue wrote past the host's string: " + what);

            Vst::String128 text{};
            toUtf16(random.pick(kHostileTexts), text);
            // Starts inside 0..1, so a call that returns kResultOk without writing to it still
            // passes.
            Vst::ParamValue parsed = 0.5;
            if (controller->getParamValueByString(id, text, parsed) == kResultOk &&
                !(parsed >= 0 && parsed <= 1))
                ctx.fail("getParamValueByString gave " + std::to_string(parsed) +
                         " for parameter " + std::to_string(id));

            controller->normalizedParamToPlain(id, value);
            // Half the time the value is scaled by a million, which pushes plain values far past
            // any range.
            controller->plainParamToNormalized(id, random.chance(0.5) ? value : value * 1e6);
            controller->setParamNormalized(id, value);
            const double now = controller->getParamNormalized(id);
            // Only ids the controller listed can fail here; an unknown id may give any value back.
            if (!(now >= 0 && now <= 1))
                for (const auto& info : ctx.parameters)
                    if (info.id == id)
                        ctx.fail("getParamNormalized gives " + std::to_string(now) +
                                 " after setParamNormalized: " + what);
        } catch (...) {
            // Catches every exception type, so one throw costs this attempt and the loop goes on
            // with the next.
            ctx.fail("an exception left the controller: " + what);
        }
    }
}

} // namespace FuzzSoak
