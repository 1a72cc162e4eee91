/*
 * Implements the info and render subcommands on top of PluginSession. runInfo loads the bundle,
 * collects its description, parameters, programs and the bus layouts it accepts, prepares it and
 * writes one JSON report. runRender builds an input buffer from a WAV file or the signal
 * generator, then loads and configures the plug-in in the order layout, precision, prepare. It
 * pushes the input through renderWith, which cuts blocks at each timed action, and adds the
 * plug-in's state, an optional reopened instance, and the WAV and raw dump files to the report.
 * Each failure prints one line to stderr and yields exit code 1.
 */
#include "tools/testhost/host_commands.h"

#include "tools/testhost/plugin_session.h"
#include "tools/testhost/signal_generator.h"

#include <iostream>

namespace MireloHost {
namespace {

// Prints the message with the program's prefix on stderr and returns exit code 1, so callers can
// write return fail(...) in one step.
int fail(const juce::String& message) {
    std::cerr << "mirelo_host: " << message << std::endl;
    return 1;
}

// Serializes the report as multi-line JSON with up to 17 decimal places for numbers. With no
// --report path it goes to stdout and counts as written; otherwise the path is resolved against
// the working directory and the file's whole contents are replaced. The var made here holds a
// reference to the object, so a caller that holds no var of its own loses the object once this
// returns.
bool writeReport(const HostOptions& options, juce::DynamicObject* report) {
    const auto text = juce::JSON::toString(juce::var(report), false, 17);
    if (options.reportPath.isEmpty()) {
        std::cout << text << std::endl;
        return true;
    }
    return juce::File::getCurrentWorkingDirectory()
        .getChildFile(options.reportPath)
        .replaceWithText(text + "\n");
}

// Group size 0 puts no separators between bytes, so two bytes come out as four hex digits.
juce::String hex(const juce::MemoryBlock& block) {
    return juce::String::toHexString(block.getData(), static_cast<int>(block.getSize()), 0);
}

juce::var layoutsJson(PluginSession& session) {
    // What the plug-in accepts while inactive; the layout is put back afterwards.
    auto& plugin = session.plugin();
    // Each of the nine in/out combinations below changes only the first input and first output bus
    // of a copy of this layout, and records the answer under a key such as "stereo->5.1". A
    // plug-in with no input or no output bus gets no keys at all, so the object is then empty.
    const auto saved = plugin.getBusesLayout();
    auto* obj = new juce::DynamicObject();
    const std::pair<const char*, juce::AudioChannelSet> sets[] = {
        {"mono", juce::AudioChannelSet::mono()},
        {"stereo", juce::AudioChannelSet::stereo()},
        {"5.1", juce::AudioChannelSet::create5point1()}};
    for (const auto& in : sets)
        for (const auto& out : sets) {
            auto layout = saved;
            if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty()) continue;
            layout.inputBuses.getReference(0) = in.second;
            layout.outputBuses.getReference(0) = out.second;
            obj->setProperty(juce::String(in.first) + "->" + out.first,
                             plugin.checkBusesLayoutSupported(layout));
        }
    plugin.setBusesLayout(saved);
    return juce::var(obj);
}

// Writes planar raw doubles in the machine's byte order with no header: every sample of channel 0,
// then every sample of channel 1. Two channels of 48000 samples make 2 × 48000 × 8 = 768000 bytes.
bool writeDump(const juce::String& path, const juce::AudioBuffer<double>& buffer) {
    juce::FileOutputStream out(juce::File::getCurrentWorkingDirectory().getChildFile(path));
    if (!out.openedOk()) return false;
    // FileOutputStream opens an existing file at its end, so truncating first keeps a rerun from
    // appending to an old dump.
    out.truncate();
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        out.write(buffer.getReadPointer(ch),
                  sizeof(double) * static_cast<size_t>(buffer.getNumSamples()));
    return out.getStatus().wasOk();
}

bool writeWav(const juce::String& path, const juce::AudioBuffer<double>& buffer, double rate) {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    file.getParentDirectory().createDirectory();
    // Deleted first for the same reason: the stream would otherwise write after an existing file's
    // old contents.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk()) return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), rate, static_cast<unsigned>(buffer.getNumChannels()), 32, {}, 0));
    if (writer == nullptr) return false;
    stream.release(); // the writer owns it now
    // The writer takes float buffers, so the doubles are narrowed sample by sample into a copy
    // first.
    juce::AudioBuffer<float> data(buffer.getNumChannels(), buffer.getNumSamples());
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            data.setSample(ch, i, static_cast<float>(buffer.getSample(ch, i)));
    return writer->writeFromAudioSampleBuffer(data, 0, data.getNumSamples());
}

// Runs the input through the plug-in, splitting blocks where an action must land.
template <typename T>
bool renderWith(PluginSession& session, const HostOptions& options,
                const juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& output,
                juce::String& error) {
    const int total = input.getNumSamples();
    const int channels = juce::jmax(options.inputChannels, options.outputChannels);
    juce::AudioBuffer<T> block(channels, options.blockSize);
    output.setSize(options.outputChannels, total);
    output.clear();
    // next indexes options.actions, which parseOptions has sorted by position; pos is the first
    // sample of the block being built.
    size_t next = 0;
    int pos = 0;
    do {
        // Every action due at or before pos is applied before the block that starts there; the
        // first failure aborts the render with error set.
        while (next < options.actions.size() && options.actions[next].position <= pos)
            if (!session.applyAction(options.actions[next++], error)) return false;
        // A block ends at the block size, the end of the input or the next pending action,
        // whichever comes first. With blockSize 512 and one action at 700, the blocks are 0–512,
        // 512–700 and then 700–1212, so the change starts exactly at sample 700.
        int end = juce::jmin(total, pos + options.blockSize);
        if (next < options.actions.size())
            end = static_cast<int>(juce::jmin<int64_t>(end, options.actions[next].position));
        const int n = end - pos;
        // With an empty input the first pass sees n == 0 and stops here; otherwise every pending
        // action lies beyond pos, so n is at least 1.
        if (n <= 0) break;
        // Resizing with avoidReallocating reuses the first block's memory. Clearing zeroes the
        // channels above inputChannels, so a mono input feeding a stereo output leaves channel 1
        // silent on the way in.
        block.setSize(channels, n, false, false, true);
        block.clear();
        for (int ch = 0; ch < options.inputChannels; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample(ch, i, static_cast<T>(input.getSample(ch, pos + i)));
        session.process(block);
        // Only the first outputChannels channels of the processed block are copied out, converted
        // back to double.
        for (int ch = 0; ch < options.outputChannels; ++ch)
            for (int i = 0; i < n; ++i)
                output.setSample(ch, pos + i, static_cast<double>(block.getSample(ch, i)));
        pos = end;
    } while (pos < total);
    // Actions placed at or after the end still reach the plug-in, with one empty block.
    while (next < options.actions.size())
        if (!session.applyAction(options.actions[next++], error)) return false;
    block.setSize(channels, 0, false, false, true);
    session.process(block);
    return true;
}

// Collects the session's state after processing: the component state taken from its preset file as
// hex, the preset's size in bytes, parameters, current program and latency. Both the rendered and
// the reopened instance go through here, so their reports can be compared key by key.
juce::DynamicObject* stateJson(PluginSession& session) {
    auto* obj = new juce::DynamicObject();
    const auto preset = session.presetFile();
    obj->setProperty("componentState", hex(componentStateFromPreset(preset)));
    obj->setProperty("presetBytes", static_cast<int>(preset.getSize()));
    obj->setProperty("parameters", session.parametersJson());
    obj->setProperty("currentProgram", session.plugin().getCurrentProgram());
    obj->setProperty("latency", session.plugin().getLatencySamples());
    return obj;
}

} // namespace

int runInfo(const HostOptions& options) {
    PluginSession session;
    juce::String error;
    if (!session.load(options.pluginPath, options.sampleRate, options.blockSize, error))
        return fail(error);
    const auto& d = session.description();
    auto* report = new juce::DynamicObject();
    report->setProperty("name", d.name);
    report->setProperty("manufacturer", d.manufacturerName);
    report->setProperty("version", d.version);
    report->setProperty("category", d.category);
    report->setProperty("identifier", d.createIdentifierString());
    report->setProperty("inputChannels", d.numInputChannels);
    report->setProperty("outputChannels", d.numOutputChannels);
    report->setProperty("supportsDouble", session.plugin().supportsDoublePrecisionProcessing());
    report->setProperty("layouts", layoutsJson(session));
    report->setProperty("parameters", session.parametersJson());
    report->setProperty("programs", session.programsJson());
    report->setProperty("currentProgram", session.plugin().getCurrentProgram());
    // Layouts and programs are read before prepare; latency and tail length only after it, at the
    // requested rate and block size.
    session.prepare(options.sampleRate, options.blockSize);
    report->setProperty("latency", session.plugin().getLatencySamples());
    report->setProperty("tailSeconds", session.plugin().getTailLengthSeconds());
    if (!writeReport(options, report)) return fail("cannot write the report");
    return 0;
}

int runRender(const HostOptions& options) {
    juce::String error;
    juce::AudioBuffer<double> input;
    if (options.inputWav.isNotEmpty()) {
        double fileRate = 0.0;
        if (!readAudioFile(juce::File::getCurrentWorkingDirectory().getChildFile(options.inputWav),
                           options.inputChannels, input, fileRate, error))
            return fail(error);
    } else {
        // The generated length is seconds × rate rounded to the nearest sample: 1 s at 48000 Hz
        // gives 48000 samples, 0.01 s at 44100 Hz gives 441.
        const auto n =
            static_cast<int64_t>(std::llround(options.signal.seconds * options.sampleRate));
        if (!generateSignal(options.signal, options.sampleRate, options.inputChannels, n, input,
                            error))
            return fail(error);
    }

    PluginSession session;
    if (!session.load(options.pluginPath, options.sampleRate, options.blockSize, error))
        return fail(error);
    auto* report = new juce::DynamicObject();
    // Holds a reference for the whole function, so the report survives every var made of it on the
    // way to the final write.
    juce::var keep(report);
    report->setProperty("plugin", session.description().name);
    report->setProperty("sampleRate", options.sampleRate);
    report->setProperty("blockSize", options.blockSize);
    report->setProperty("inputChannels", options.inputChannels);
    report->setProperty("outputChannels", options.outputChannels);
    report->setProperty("precision", options.doublePrecision ? 64 : 32);
    report->setProperty("numSamples", input.getNumSamples());
    const bool layoutOk = session.setLayout(options.inputChannels, options.outputChannels);
    report->setProperty("layoutAccepted", layoutOk);
    // A refused layout still writes the report, with layoutAccepted false, before failing with
    // exit code 1.
    if (!layoutOk) return writeReport(options, report), fail("the plug-in refuses this bus layout");
    if (!session.setDoublePrecision(options.doublePrecision, error)) return fail(error);
    session.prepare(options.sampleRate, options.blockSize);
    report->setProperty("latencyAtStart", session.plugin().getLatencySamples());

    juce::AudioBuffer<double> output;
    // The precision chosen on the command line picks the sample type of the blocks the plug-in
    // gets; output is kept as double either way.
    const bool ok = options.doublePrecision
                        ? renderWith<double>(session, options, input, output, error)
                        : renderWith<float>(session, options, input, output, error);
    if (!ok) return fail(error);
    // Lets pending messages be handled before the state is read.
    PluginSession::pumpMessages(30);
    report->setProperty("after", juce::var(stateJson(session)));

    if (options.stateRoundTrip) {
        // What a DAW does when it reopens a project: a new instance gets the saved state.
        const auto saved = session.hostState();
        PluginSession reopened;
        if (!reopened.load(options.pluginPath, options.sampleRate, options.blockSize, error))
            return fail(error);
        reopened.setLayout(options.inputChannels, options.outputChannels);
        reopened.setDoublePrecision(options.doublePrecision, error);
        reopened.restoreHostState(saved);
        reopened.prepare(options.sampleRate, options.blockSize);
        report->setProperty("reopened", juce::var(stateJson(reopened)));
    }

    if (options.outputWav.isNotEmpty()) {
        if (!writeWav(options.outputWav, output, options.sampleRate))
            return fail("cannot write " + options.outputWav);
        report->setProperty("outputWav", juce::File::getCurrentWorkingDirectory()
                                             .getChildFile(options.outputWav)
                                             .getFullPathName());
    }
    if (options.dumpPrefix.isNotEmpty()) {
        // Both files share the prefix, so the input as fed in and the output can be compared
        // sample for sample.
        if (!writeDump(options.dumpPrefix + ".in.f64", input) ||
            !writeDump(options.dumpPrefix + ".out.f64", output))
            return fail("cannot write the dump files");
        report->setProperty("dump", options.dumpPrefix);
    }
    if (!writeReport(options, report)) return fail("cannot write the report");
    return 0;
}

} // namespace MireloHost
