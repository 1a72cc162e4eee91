/*
 * Wraps one VST 3 instance created through JUCE's VST3PluginFormat. load must succeed before any
 * other member is called, since they dereference instance without checking it. After load a caller
 * sets layout and precision, prepares, applies actions, processes blocks and may release. State
 * can be read as JUCE's wrapped blob or as .vstpreset bytes, and componentStateFromPreset extracts
 * the component chunk from the latter. Several steps run the message loop so that updates the
 * plug-in posts are delivered before the caller continues.
 */
#include "tools/testhost/plugin_session.h"

#include <cstring>

namespace MireloHost {
namespace {

// Any count other than 1 gives stereo, so 2 and 6 both ask for a stereo bus.
juce::AudioChannelSet channelSet(int channels) {
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

// Collects the preset bytes only when the instance reports itself as a VST 3 client; otherwise
// preset stays empty and found stays false.
struct PresetReader : juce::ExtensionsVisitor {
    juce::MemoryBlock preset;
    bool found = false;
    void visitVST3Client(const VST3Client& client) override {
        preset = client.getPreset();
        found = true;
    }
};

// Reads 8 little-endian bytes from a possibly unaligned position; memcpy avoids an unaligned load
// and the swap converts on big-endian hosts.
int64_t readInt64(const char* p) {
    int64_t v = 0;
    std::memcpy(&v, p, 8);
    return juce::ByteOrder::swapIfBigEndian(v);
}

int32_t readInt32(const char* p) {
    int32_t v = 0;
    std::memcpy(&v, p, 4);
    return juce::ByteOrder::swapIfBigEndian(v);
}

} // namespace

// Resources are released before the instance is destroyed, matching the order a DAW uses.
PluginSession::~PluginSession() {
    if (instance != nullptr) instance->releaseResources();
    instance.reset();
}

bool PluginSession::load(const juce::String& bundlePath, double sampleRate, int blockSize,
                         juce::String& error) {
    // A relative bundle path is resolved against the current working directory.
    const juce::File bundle = juce::File::getCurrentWorkingDirectory().getChildFile(bundlePath);
    if (!bundle.exists()) {
        error = "no such bundle: " + bundle.getFullPathName();
        return false;
    }
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle.getFullPathName());
    if (types.isEmpty()) {
        error = "no VST 3 class found in " + bundle.getFullPathName();
        return false;
    }
    // Only the first class is used when the bundle holds several.
    desc = *types[0];
    juce::String message;
    instance = format.createInstanceFromDescription(desc, sampleRate, blockSize, message);
    if (instance == nullptr) {
        error = "cannot create an instance: " + message;
        return false;
    }
    // Gives messages posted during instance creation 20 ms to be dispatched before the caller
    // proceeds.
    pumpMessages(20);
    return true;
}

bool PluginSession::setLayout(int inputChannels, int outputChannels) {
    // Only the main buses change; a plug-in's other buses keep what it chose.
    auto layout = instance->getBusesLayout();
    // Without at least one input and one output bus there is no main bus to change, and nothing is
    // altered.
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty()) return false;
    layout.inputBuses.getReference(0) = channelSet(inputChannels);
    layout.outputBuses.getReference(0) = channelSet(outputChannels);
    // Checking first means a refused layout leaves the current one in place.
    if (!instance->checkBusesLayoutSupported(layout)) return false;
    return instance->setBusesLayout(layout);
}

bool PluginSession::setDoublePrecision(bool enable, juce::String& error) {
    // Turning double precision off never fails; only enabling it needs the plug-in's support.
    if (enable && !instance->supportsDoublePrecisionProcessing()) {
        error = "the plug-in does not process 64-bit samples";
        return false;
    }
    instance->setProcessingPrecision(enable ? juce::AudioProcessor::doublePrecision
                                            : juce::AudioProcessor::singlePrecision);
    return true;
}

void PluginSession::prepare(double sampleRate, int blockSize) {
    instance->prepareToPlay(sampleRate, blockSize);
    pumpMessages(30);
}

void PluginSession::release() {
    instance->releaseResources();
}

// A program action truncates its value to an index, so 2.9 selects program 2. Bypass goes to the
// plug-in's bypass parameter, and any other kind finds the parameter by VST 3 id; setText lets the
// plug-in convert the text to a normalized value.
bool PluginSession::applyAction(const TimedAction& action, juce::String& error) {
    using Kind = TimedAction::Kind;
    if (action.kind == Kind::program) {
        const int k = static_cast<int>(action.value);
        if (k < 0 || k >= instance->getNumPrograms()) {
            error = "no program " + juce::String(k);
            return false;
        }
        instance->setCurrentProgram(k);
        return true;
    }
    if (action.kind == Kind::bypass) {
        auto* bypass = instance->getBypassParameter();
        if (bypass == nullptr) {
            error = "the plug-in has no bypass parameter";
            return false;
        }
        bypass->setValue(static_cast<float>(action.value));
        return true;
    }
    auto* param = findParameter(action.paramId);
    if (param == nullptr) {
        error = "no parameter with VST 3 id " + juce::String(action.paramId);
        return false;
    }
    if (action.kind == Kind::setText)
        param->setValue(param->getValueForText(action.text));
    else
        param->setValue(static_cast<float>(action.value));
    return true;
}

void PluginSession::process(juce::AudioBuffer<float>& buffer) {
    // A fresh empty MIDI buffer is passed each block, so no MIDI events reach the plug-in.
    juce::MidiBuffer midi;
    instance->processBlock(buffer, midi);
}

void PluginSession::process(juce::AudioBuffer<double>& buffer) {
    juce::MidiBuffer midi;
    instance->processBlock(buffer, midi);
}

juce::MemoryBlock PluginSession::hostState() {
    juce::MemoryBlock block;
    instance->getStateInformation(block);
    return block;
}

void PluginSession::restoreHostState(const juce::MemoryBlock& state) {
    // The block size is narrowed to int for JUCE's API.
    instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // Restored state can trigger parameter and latency updates that arrive on the message loop.
    pumpMessages(20);
}

juce::MemoryBlock PluginSession::presetFile() {
    PresetReader reader;
    instance->getExtensions(reader);
    return reader.preset;
}

// Compares each hosted parameter's id string with the decimal text of id, so 42 matches "42"; a
// linear search, with nullptr when nothing matches.
juce::HostedAudioProcessorParameter* PluginSession::findParameter(uint32_t id) const {
    for (auto* p : instance->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p))
            if (hosted->getParameterID() == juce::String(id)) return hosted;
    return nullptr;
}

// Non-hosted parameters get id -1, and names are requested with up to 1024 characters.
juce::var PluginSession::parametersJson() const {
    juce::Array<juce::var> list;
    auto* bypass = instance->getBypassParameter();
    for (auto* p : instance->getParameters()) {
        auto* obj = new juce::DynamicObject();
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p);
        obj->setProperty("index", p->getParameterIndex());
        obj->setProperty("id",
                         hosted != nullptr ? hosted->getParameterID().getLargeIntValue() : -1);
        obj->setProperty("name", p->getName(1024));
        obj->setProperty("label", p->getLabel());
        obj->setProperty("automatable", p->isAutomatable());
        obj->setProperty("bypass", p == bypass);
        obj->setProperty("discrete", p->isDiscrete());
        obj->setProperty("steps", p->getNumSteps());
        obj->setProperty("default", p->getDefaultValue());
        obj->setProperty("value", p->getValue());
        obj->setProperty("text", p->getCurrentValueAsText());
        list.add(juce::var(obj));
    }
    return list;
}

juce::var PluginSession::programsJson() {
    juce::Array<juce::var> names;
    for (int i = 0; i < instance->getNumPrograms(); ++i) names.add(instance->getProgramName(i));
    return names;
}

void PluginSession::pumpMessages(int milliseconds) {
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// After the 48-byte header the list holds a 4-byte tag, a 4-byte count and 20-byte entries, each
// with a 4-byte chunk id, an 8-byte offset and an 8-byte length. With the list at 1000, entries
// start at 1008 and 1028. The first 'Comp' entry whose range fits in the file is returned; a
// truncated entry ends the search.
juce::MemoryBlock componentStateFromPreset(const juce::MemoryBlock& preset) {
    // Header: 'VST3', version, 32-char class id, offset of the chunk list.
    const auto* data = static_cast<const char*>(preset.getData());
    const auto size = static_cast<int64_t>(preset.getSize());
    // Anything shorter than the header or without the 'VST3' tag gives an empty block.
    if (size < 48 || std::memcmp(data, "VST3", 4) != 0) return {};
    const int64_t listOffset = readInt64(data + 40);
    // The 8 bytes checked here cover the 'List' tag and the entry count read next.
    if (listOffset < 48 || listOffset + 8 > size || std::memcmp(data + listOffset, "List", 4) != 0)
        return {};
    const int32_t count = readInt32(data + listOffset + 4);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t entry = listOffset + 8 + int64_t{i} * 20;
        if (entry + 20 > size) break;
        const int64_t offset = readInt64(data + entry + 4);
        const int64_t length = readInt64(data + entry + 12);
        if (std::memcmp(data + entry, "Comp", 4) == 0 && offset >= 0 && length >= 0 &&
            offset + length <= size)
            return juce::MemoryBlock(data + offset, static_cast<size_t>(length));
    }
    return {};
}

} // namespace MireloHost
