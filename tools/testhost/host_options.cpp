/*
 * Turns the argument list into HostOptions and holds the usage text. parseOptions takes the
 * subcommand and the bundle path, then reads the rest as flag/value pairs, with --state-roundtrip
 * the only flag that takes no value. Numeric values go through parseNumber, which also accepts
 * fractions, and timed actions are split up by splitPosition and parseParamAction. Scalar flags
 * given twice keep the last value, while --set, --set-text, --program and --bypass each add an
 * action. At the end the actions are sorted by sample position.
 */
#include "tools/testhost/host_options.h"

#include <algorithm>

namespace MireloHost {
namespace {

bool parseNumber(const juce::String& text, double& out) {
    auto t = text.trim();
    // Only digits, signs, point, exponent letters and slash pass, so words such as inf or nan are
    // refused before getDoubleValue sees them.
    if (t.isEmpty() || !t.containsOnly("0123456789.-+eE/")) return false;
    if (t.contains("/")) { // fractions such as 3/23 keep normalized values exact
        auto num = t.upToFirstOccurrenceOf("/", false, false);
        auto den = t.fromFirstOccurrenceOf("/", false, false);
        double n = 0, d = 0;
        // Each side is parsed on its own and a zero denominator is refused: 3/23 gives
        // 0.130434..., while 1/0 fails.
        if (!parseNumber(num, n) || !parseNumber(den, d) || d == 0.0) return false;
        out = n / d;
        return true;
    }
    out = t.getDoubleValue();
    return true;
}

// "VALUE[@POS]": splits off the optional sample position.
bool splitPosition(const juce::String& arg, juce::String& value, int64_t& position) {
    // With no @ the position stays 0.
    position = 0;
    value = arg;
    // The last @ is the separator, so text before it may contain @ of its own. Only plain digits
    // count as a position, so negative or empty positions fail; 5=0.25@1024 gives value 5=0.25 and
    // position 1024.
    if (arg.containsChar('@')) {
        value = arg.upToLastOccurrenceOf("@", false, false);
        auto pos = arg.fromLastOccurrenceOf("@", false, false).trim();
        if (pos.isEmpty() || !pos.containsOnly("0123456789")) return false;
        position = pos.getLargeIntValue();
    }
    return true;
}

bool parseParamAction(const juce::String& arg, TimedAction::Kind kind, TimedAction& action) {
    juce::String body;
    // The id is everything before the first =, so a display text after it may itself contain =.
    // 10=Harmonizer@480 gives id 10, text Harmonizer and position 480.
    if (!splitPosition(arg, body, action.position) || !body.containsChar('=')) return false;
    auto id = body.upToFirstOccurrenceOf("=", false, false).trim();
    auto value = body.fromFirstOccurrenceOf("=", false, false);
    if (id.isEmpty() || !id.containsOnly("0123456789")) return false;
    action.kind = kind;
    action.paramId = static_cast<uint32_t>(id.getLargeIntValue());
    // Text is not checked here and may even be empty; normalized values must parse and lie in 0 to
    // 1, both ends included, so 3/23 passes and 1.5 fails.
    if (kind == TimedAction::Kind::setText) {
        action.text = value;
        return true;
    }
    return parseNumber(value, action.value) && action.value >= 0.0 && action.value <= 1.0;
}

} // namespace

juce::String usageText() {
    return R"(mirelo_host: headless VST 3 test host

  mirelo_host info BUNDLE.vst3 [--report FILE]
      Class, parameters (VST 3 id, title, flags JUCE shows), programs, layouts, latency.

  mirelo_host render BUNDLE.vst3 [options]
      --signal KIND          sine | harmonic | noise | silence | dc | impulse (default harmonic)
      --freq HZ              fundamental (default 220); --amp A (default 0.5)
      --seconds S            length (default 1); --seed N (noise)
      --input FILE.wav       render a file instead of a generated signal
      --rate HZ              sample rate (default 48000)
      --block N              maximum block size (default 512)
      --in 1|2 --out 1|2     input / output channels (default 2 / 2)
      --precision 32|64      sample size (default 32)
      --set ID=NORM[@POS]    normalized value for VST 3 parameter ID at sample POS
      --set-text ID=TEXT[@POS]  value by its display text (e.g. 10=Harmonizer)
      --program K[@POS]      select program K of the program list
      --bypass on|off[@POS]  bypass parameter
      --state-roundtrip      after rendering, load the state into a new instance and report it
      --output FILE.wav      32-bit float WAV of the output
      --dump PREFIX          PREFIX.in.f64 and PREFIX.out.f64 (planar doubles)
      --report FILE          JSON report (default: stdout)

  mirelo_host editor BUNDLE.vst3 [--set ID=NORM ...] [--rate HZ] [--in 1|2] [--seconds S]
      Opens the plug-in's editor in a window at the screen's top left (run it under an X
      server) and answers one command per stdin line with one JSON line on stdout ("@@ "
      first): state (window and editor geometry), params (values and texts), changes (value
      changes and gestures the plug-in reported, with times), set ID NORM (host automation),
      pump MS, screenshot FILE.png (import -window root), close and open (the editor
      closed, and opened again as a new view), quit. --set values are applied
      before the editor opens; it closes after S seconds (default 120) or at end of input.
)";
}

bool parseOptions(const juce::StringArray& args, HostOptions& options, juce::String& error) {
    // No arguments, or any of the help spellings, selects help and ends parsing at once; later
    // arguments are not looked at.
    if (args.isEmpty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        options.command = Command::help;
        return true;
    }
    if (args[0] == "info")
        options.command = Command::info;
    else if (args[0] == "render")
        options.command = Command::render;
    else if (args[0] == "editor") {
        options.command = Command::editor;
        // Set before the flags are read, so an explicit --seconds still wins.
        options.signal.seconds = 120.0; // how long the editor stays open at most
    } else {
        error = "unknown command: " + args[0];
        return false;
    }
    // The bundle path must come second; a flag in that place counts as the path being left out.
    if (args.size() < 2 || args[1].startsWith("--")) {
        error = "missing plug-in bundle path";
        return false;
    }
    options.pluginPath = args[1];

    for (int i = 2; i < args.size(); ++i) {
        const auto& flag = args[i];
        if (flag == "--state-roundtrip") {
            options.stateRoundTrip = true;
            continue;
        }
        // Every other flag needs a value, so a trailing flag fails here even when it is unknown.
        if (i + 1 >= args.size()) {
            error = "missing value after " + flag;
            return false;
        }
        const auto value = args[++i];
        double number = 0.0;
        // Range check with both ends allowed; a value that fails to parse or lies outside the
        // range names the flag and the value in error.
        auto needNumber = [&](double lo, double hi) {
            if (!parseNumber(value, number) || number < lo || number > hi) {
                error = "bad value for " + flag + ": " + value;
                return false;
            }
            return true;
        };
        // A fresh action on each pass, so fields an earlier flag set do not carry over.
        TimedAction action;
        if (flag == "--signal") {
            options.signal.kind = value;
        } else if (flag == "--freq") {
            if (!needNumber(0.0, 1.0e6)) return false;
            options.signal.frequency = number;
        } else if (flag == "--amp") {
            if (!needNumber(0.0, 1.0e3)) return false;
            options.signal.amplitude = number;
        } else if (flag == "--seconds") {
            if (!needNumber(0.0, 3600.0)) return false;
            options.signal.seconds = number;
        } else if (flag == "--seed") {
            // 4e9 lies below the uint32_t maximum of about 4.29e9, so the cast keeps the value in
            // range; a fraction is cut off, 7.9 becoming seed 7.
            if (!needNumber(0.0, 4.0e9)) return false;
            options.signal.seed = static_cast<uint32_t>(number);
        } else if (flag == "--input") {
            options.inputWav = value;
        } else if (flag == "--rate") {
            if (!needNumber(1.0, 1.0e7)) return false;
            options.sampleRate = number;
        } else if (flag == "--block") {
            // The cast drops any fraction: 256.7 gives blocks of 256.
            if (!needNumber(1.0, 1 << 20)) return false;
            options.blockSize = static_cast<int>(number);
        } else if (flag == "--in" || flag == "--out") {
            // Only the exact strings 1 and 2 are taken, so 2.0 or 02 fail.
            if (value != "1" && value != "2") {
                error = flag + " takes 1 or 2";
                return false;
            }
            (flag == "--in" ? options.inputChannels : options.outputChannels) = value.getIntValue();
        } else if (flag == "--precision") {
            if (value != "32" && value != "64") {
                error = "--precision takes 32 or 64";
                return false;
            }
            options.doublePrecision = value == "64";
        } else if (flag == "--set" || flag == "--set-text") {
            auto kind =
                flag == "--set" ? TimedAction::Kind::setNormalized : TimedAction::Kind::setText;
            if (!parseParamAction(value, kind, action)) {
                error = "bad " + flag + " argument (ID=VALUE[@POS]): " + value;
                return false;
            }
            options.actions.push_back(action);
        } else if (flag == "--program") {
            juce::String body;
            if (!splitPosition(value, body, action.position) || !body.containsOnly("0123456789") ||
                body.isEmpty()) {
                error = "bad --program argument (K[@POS]): " + value;
                return false;
            }
            action.kind = TimedAction::Kind::program;
            // The program index is stored in the double value field that the other kinds share.
            action.value = body.getIntValue();
            options.actions.push_back(action);
        } else if (flag == "--bypass") {
            juce::String body;
            if (!splitPosition(value, body, action.position) || (body != "on" && body != "off")) {
                error = "bad --bypass argument (on|off[@POS]): " + value;
                return false;
            }
            action.kind = TimedAction::Kind::bypass;
            // Bypass on is stored as 1.0 and off as 0.0.
            action.value = body == "on" ? 1.0 : 0.0;
            options.actions.push_back(action);
        } else if (flag == "--output") {
            options.outputWav = value;
        } else if (flag == "--dump") {
            options.dumpPrefix = value;
        } else if (flag == "--report") {
            options.reportPath = value;
        } else {
            error = "unknown option: " + flag;
            return false;
        }
    }
    // The stable sort keeps flags with the same position in command-line order, and renderWith
    // applies equal-position actions in vector order: --program 2@0 --set 5=0.5@0 selects the
    // program before setting parameter 5.
    std::stable_sort(
        options.actions.begin(), options.actions.end(),
        [](const TimedAction& a, const TimedAction& b) { return a.position < b.position; });
    return true;
}

} // namespace MireloHost
