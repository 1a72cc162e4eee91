/*
 * Produces the processor-side sections of the JSON report: buses, sample sizes, latency and tail,
 * bus-arrangement answers, state round trips, block processing at each rate and sample size, and
 * two extra pairs for processor-first teardown and forged "Address" messages. Each report drives
 * the plug-in through the host order: set up processing, arrange the buses, activate, start
 * processing, process blocks, then stop and deactivate. runBlocks is shared by every processing
 * report: it fills stereo sine inputs, prefills the outputs with a sentinel and summarises what
 * came back. Return values the plug-in gives are written as plain integers, so a failing call
 * shows up in the report rather than stopping it.
 */
#include "tools/vst3probe/probe_reports.h"

#include "public.sdk/source/common/memorystream.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Vst3Probe {

using namespace Steinberg;

namespace {

// Converts all 128 UTF-16 units of the fixed-size name field.
std::string busName(const Vst::String128 s) {
    return utf16ToUtf8(reinterpret_cast<const char16_t*>(s), 128);
}

void reportBuses(JsonWriter& json, Vst::IComponent* component, Vst::BusDirection dir,
                 const char* key) {
    json.beginArray(key);
    for (int32 i = 0; i < component->getBusCount(Vst::kAudio, dir); ++i) {
        Vst::BusInfo info{};
        // The result is not checked; info starts zeroed, so a failing call reports an empty name
        // and zero counts.
        component->getBusInfo(Vst::kAudio, dir, i, info);
        json.beginObject();
        json.value("name", busName(info.name));
        json.value("channelCount", static_cast<int64_t>(info.channelCount));
        json.value("busType", static_cast<int64_t>(info.busType));
        json.value("flags", static_cast<int64_t>(info.flags));
        json.endObject();
    }
    json.endArray();
}

// Asks for one arrangement per side and reports the answer and what the buses became.
void reportArrangement(JsonWriter& json, PluginPair& pair, const char* key,
                       Vst::SpeakerArrangement in, Vst::SpeakerArrangement out) {
    json.beginObject(key);
    // One arrangement per side, applied to bus 0 of each direction, and the answer is recorded
    // before reading back what the buses became.
    json.value("result", static_cast<int>(pair.processor->setBusArrangements(&in, 1, &out, 1)));
    // Zero-initialised so a failing getBusArrangement reports 0.
    Vst::SpeakerArrangement gotIn = 0, gotOut = 0;
    pair.processor->getBusArrangement(Vst::kInput, 0, gotIn);
    pair.processor->getBusArrangement(Vst::kOutput, 0, gotOut);
    json.value("input", static_cast<int64_t>(gotIn));
    json.value("output", static_cast<int64_t>(gotOut));
    reportBuses(json, pair.component, Vst::kInput, "inputBuses");
    reportBuses(json, pair.component, Vst::kOutput, "outputBuses");
    json.endObject();
}

// Owns two channels of samples per direction plus the pointer arrays AudioBusBuffers expects; the
// vectors are never resized after construction, so the pointers stay valid.
template <typename T>
struct BlockBuffers {
    static constexpr int kChannels = 2;
    std::vector<T> in[kChannels], out[kChannels];
    T* inPtr[kChannels]{};
    T* outPtr[kChannels]{};

    explicit BlockBuffers(int n) {
        for (int c = 0; c < kChannels; ++c) {
            in[c].resize(static_cast<size_t>(n));
            out[c].resize(static_cast<size_t>(n));
            inPtr[c] = in[c].data();
            outPtr[c] = out[c].data();
        }
    }
};

// The overloads choose the 32- or 64-bit buffer field from the pointer type, so runBlocks needs no
// branch on sample size.
void setBuffers(Vst::AudioBusBuffers& bus, float** channels) {
    bus.channelBuffers32 = channels;
}
void setBuffers(Vst::AudioBusBuffers& bus, double** channels) {
    bus.channelBuffers64 = channels;
}

constexpr double kSentinel = 0.25;

// Runs a few stereo blocks of a sine; the outputs start as a sentinel each block, so a
// processor that writes nothing leaves them exactly as they were.
template <typename T>
void runBlocks(JsonWriter& json, PluginPair& pair, double rate, int32 sampleSize) {
    constexpr int kBlock = 256;
    constexpr int kBlocks = 8;
    BlockBuffers<T> buffers(kBlock);
    Vst::AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = 2;
    setBuffers(inBus, buffers.inPtr);
    setBuffers(outBus, buffers.outPtr);
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = kBlock;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;

    // anyWritten and finite accumulate over all blocks, while lastDiff and lastSquares are reset
    // each block and so describe the last one only.
    bool anyWritten = false;
    bool finite = true;
    double lastDiff[2] = {0, 0};
    double lastSquares = 0;
    for (int b = 0; b < kBlocks; ++b) {
        for (int i = 0; i < kBlock; ++i) {
            const auto j = static_cast<size_t>(i);
            // Time runs on across blocks: at 48000 Hz, sample 0 of block 1 is 256 / 48000 s. A
            // rate of 0 or below falls back to 48000 for this only.
            const double t = static_cast<double>(b * kBlock + i) / (rate > 0 ? rate : 48000.0);
            buffers.in[0][j] = static_cast<T>(0.5 * std::sin(6.283185307179586 * 440.0 * t));
            buffers.in[1][j] = static_cast<T>(0.4 * std::sin(6.283185307179586 * 550.0 * t));
            buffers.out[0][j] = buffers.out[1][j] = static_cast<T>(kSentinel);
        }
        // Cleared before every call because the processor may set silence flags on the output bus.
        inBus.silenceFlags = outBus.silenceFlags = 0;
        pair.processor->process(data);
        lastSquares = 0;
        for (int c = 0; c < 2; ++c) {
            lastDiff[c] = 0;
            for (int i = 0; i < kBlock; ++i) {
                const auto j = static_cast<size_t>(i);
                const auto o = buffers.out[c][j];
                anyWritten = anyWritten || o != static_cast<T>(kSentinel);
                finite = finite && std::isfinite(o);
                // Both output channels are compared with input channel 0, so a pass-through of
                // channel 1 shows up as a difference.
                lastDiff[c] =
                    std::fmax(lastDiff[c], std::fabs(static_cast<double>(o - buffers.in[0][j])));
                if (c == 0) lastSquares += static_cast<double>(o) * static_cast<double>(o);
            }
        }
    }
    json.value("outputWritten", anyWritten);
    json.value("outputFinite", finite);
    // Mean over the 256 samples of output channel 0 in the last block, then square root.
    json.value("lastBlockRmsOut0", std::sqrt(lastSquares / kBlock));
    json.value("lastBlockMaxDiffOut0VsIn0", lastDiff[0]);
    json.value("lastBlockMaxDiffOut1VsIn0", lastDiff[1]);
    // Compares sample contents of the two output vectors, not their addresses.
    json.value("lastBlockOutputsEqual", buffers.out[0] == buffers.out[1]);

    // A zero-length block must be harmless.
    data.numSamples = 0;
    // The same buffers stay attached; only numSamples becomes 0.
    json.value("zeroLengthResult", static_cast<int>(pair.processor->process(data)));
}

// The bytes are returned even when getState fails; result tells the caller which case it was.
std::vector<char> componentState(Vst::IComponent* component, tresult& result) {
    MemoryStream stream;
    result = component->getState(&stream);
    return std::vector<char>(stream.getData(), stream.getData() + stream.getSize());
}

// A realtime set-up with 256-sample blocks, as every report here processes.
Vst::ProcessSetup realtimeSetup(int32 sampleSize, double rate) {
    // maxSamplesPerBlock matches the 256-sample blocks runBlocks sends.
    Vst::ProcessSetup setup{};
    setup.processMode = Vst::kRealtime;
    setup.symbolicSampleSize = sampleSize;
    setup.maxSamplesPerBlock = 256;
    setup.sampleRate = rate;
    return setup;
}

// Sets up, activates, processes a few float blocks at 48 kHz and deactivates again.
void runFloatBlocksAt48k(JsonWriter& json, PluginPair& pair) {
    Vst::ProcessSetup setup = realtimeSetup(Vst::kSample32, 48000);
    // The answers of these calls are not recorded; runFloatBlocksAt48k only reports what runBlocks
    // measures.
    pair.processor->setupProcessing(setup);
    pair.component->setActive(true);
    pair.processor->setProcessing(true);
    runBlocks<float>(json, pair, 48000, Vst::kSample32);
    pair.processor->setProcessing(false);
    pair.component->setActive(false);
}

} // namespace

void reportProcessorSetup(JsonWriter& json, PluginPair& pair) {
    json.beginObject("processor");
    json.value("controllerCid", uidText(pair.controllerCid));
    json.value("connected", pair.connected);
    reportBuses(json, pair.component, Vst::kInput, "inputBuses");
    reportBuses(json, pair.component, Vst::kOutput, "outputBuses");
    json.value("eventInputBuses",
               static_cast<int64_t>(pair.component->getBusCount(Vst::kEvent, Vst::kInput)));
    json.value("eventOutputBuses",
               static_cast<int64_t>(pair.component->getBusCount(Vst::kEvent, Vst::kOutput)));
    json.value("canProcess32", pair.processor->canProcessSampleSize(Vst::kSample32) == kResultOk);
    json.value("canProcess64", pair.processor->canProcessSampleSize(Vst::kSample64) == kResultOk);
    json.value("latencySamples", static_cast<int64_t>(pair.processor->getLatencySamples()));
    json.value("tailSamples", static_cast<int64_t>(pair.processor->getTailSamples()));
    json.beginObject("arrangements");
    // Each request changes the processor's buses, so the order matters; stereo comes last and
    // leaves the buses stereo.
    reportArrangement(json, pair, "monoToMono", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono);
    reportArrangement(json, pair, "surroundToStereo", Vst::SpeakerArr::k51,
                      Vst::SpeakerArr::kStereo);
    reportArrangement(json, pair, "centerToMono", Vst::kSpeakerC, Vst::SpeakerArr::kMono);
    reportArrangement(json, pair, "stereoToStereo", Vst::SpeakerArr::kStereo,
                      Vst::SpeakerArr::kStereo);
    json.endObject();
    json.endObject();
}

void reportState(JsonWriter& json, PluginPair& pair, bool hostile) {
    json.beginObject("state");
    tresult result = kResultFalse;
    const auto fresh = componentState(pair.component, result);
    json.value("getStateResult", static_cast<int>(result));
    json.value("size", static_cast<int64_t>(fresh.size()));
    json.value("bytes", hexBytes(fresh.data(), fresh.size()));
    if (hostile) {
        // Null and short streams: the processor must refuse them without crashing.
        json.value("getStateNullResult", static_cast<int>(pair.component->getState(nullptr)));
        json.value("setStateNullResult", static_cast<int>(pair.component->setState(nullptr)));
        // Takes at most the first 200 bytes: a 400-byte state gives 200, while a state of 200
        // bytes or less is passed whole.
        std::vector<char> shortState(
            fresh.begin(), fresh.begin() + static_cast<long>(std::min<size_t>(200, fresh.size())));
        MemoryStream stream(shortState.data(), static_cast<TSize>(shortState.size()));
        json.value("setStateShortResult", static_cast<int>(pair.component->setState(&stream)));
        json.value("setComponentStateNullResult",
                   static_cast<int>(pair.controller->setComponentState(nullptr)));
    }
    {
        // A copy, because MemoryStream wraps the buffer it is given.
        std::vector<char> copy = fresh;
        MemoryStream stream(copy.data(), static_cast<TSize>(copy.size()));
        json.value("setStateResult", static_cast<int>(pair.component->setState(&stream)));
    }
    const auto again = componentState(pair.component, result);
    // True when reading the state back after setState yields exactly the original bytes.
    json.value("roundTripEqual", again == fresh);

    // The host hands the same bytes to the controller.
    {
        std::vector<char> copy = fresh;
        MemoryStream stream(copy.data(), static_cast<TSize>(copy.size()));
        json.value("setComponentStateResult",
                   static_cast<int>(pair.controller->setComponentState(&stream)));
        // A second stream on the same bytes, so the second call reads from the first byte again
        // instead of from where the first read stopped.
        MemoryStream again2(copy.data(), static_cast<TSize>(copy.size()));
        json.value("setComponentStateAgainResult",
                   static_cast<int>(pair.controller->setComponentState(&again2)));
    }
    json.beginArray("controllerValues");
    for (int32 i = 0; i < pair.controller->getParameterCount(); ++i) {
        Vst::ParameterInfo info{};
        // The result is not checked; a failing call leaves info zeroed and reports parameter id 0.
        pair.controller->getParameterInfo(i, info);
        const double norm = pair.controller->getParamNormalized(info.id);
        Vst::String128 s{};
        pair.controller->getParamStringByValue(info.id, norm, s);
        json.beginObject();
        json.value("id", static_cast<int64_t>(info.id));
        json.value("normalized", norm);
        json.value("plain", pair.controller->normalizedParamToPlain(info.id, norm));
        json.value("text", utf16ToUtf8(reinterpret_cast<const char16_t*>(s), 128));
        json.endObject();
    }
    json.endArray();
    // The reset action: the controller turns it into a message to the processor.
    json.value("resetResult",
               static_cast<int>(pair.controller->setParamNormalized(0x72657374, 1.0)));
    json.endObject();
}

void reportProcessing(JsonWriter& json, PluginPair& pair, const std::vector<double>& rates) {
    json.beginArray("processing");
    for (double rate : rates) {
        // With the default rates this makes eight entries, with 32000 visited twice to see a rate
        // come back after others.
        for (int32 size : {Vst::kSample32, Vst::kSample64}) {
            json.beginObject();
            json.value("rate", rate);
            json.value("bits", size == Vst::kSample64 ? 64 : 32);
            if (pair.processor->canProcessSampleSize(size) != kResultOk) {
                json.value("skipped", true);
                json.endObject();
                continue;
            }
            Vst::ProcessSetup setup = realtimeSetup(size, rate);
            // Set up again for every rate and size while the component is inactive, since the
            // previous iteration deactivated it.
            json.value("setupResult", static_cast<int>(pair.processor->setupProcessing(setup)));
            Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
            pair.processor->setBusArrangements(&stereo, 1, &stereo, 1);
            // Stereo arrangement and active bus 0 on each side, to match the two channels
            // runBlocks supplies.
            pair.component->activateBus(Vst::kAudio, Vst::kInput, 0, true);
            pair.component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
            json.value("activeResult", static_cast<int>(pair.component->setActive(true)));
            pair.processor->setProcessing(true);
            if (size == Vst::kSample64)
                runBlocks<double>(json, pair, rate, size);
            else
                runBlocks<float>(json, pair, rate, size);
            // Read while still active and processing, after the blocks, so a latency that depends
            // on the rate shows here.
            json.value("latencySamples", static_cast<int64_t>(pair.processor->getLatencySamples()));
            pair.processor->setProcessing(false);
            pair.component->setActive(false);
            json.endObject();
        }
    }
    json.endArray();
}

void reportForgedLink(JsonWriter& json, IPluginFactory* factory, const TUID processorCid,
                      Vst::HostApplication* host) {
    // "Address" carries a raw pointer; a processor that trusted any value would write
    // through it at the next bus arrangement or processing start and crash here.
    json.beginObject("forgedAddress");
    PluginPair pair;
    std::string error;
    const bool opened = pair.open(factory, processorCid, host, error);
    json.value("opened", opened);
    if (opened) {
        Vst::IConnectionPoint* point = nullptr;
        pair.component->queryInterface(Vst::IConnectionPoint::iid,
                                       reinterpret_cast<void**>(&point));
        json.value("hasConnectionPoint", point != nullptr);
        if (point != nullptr) {
            // Three forged values are sent in turn; each message comes from new with one reference
            // and is released right after notify.
            for (int64 forged : {int64{0x10}, int64{0x7fff12345678}, int64{-8}}) {
                auto* message = new Vst::HostMessage();
                message->setMessageID("Address");
                message->getAttributes()->setInt("Controller", forged);
                point->notify(message);
                message->release();
            }
            point->release();
        }
        // The bus arrangement and processing start come after the messages, so a processor that
        // stored a forged value acts on it here; "done" is recorded only if that survives.
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
        pair.processor->setBusArrangements(&stereo, 1, &stereo, 1);
        runFloatBlocksAt48k(json, pair);
    }
    json.value("done", true);
    json.endObject();
}

void reportReverseTeardown(JsonWriter& json, IPluginFactory* factory, const TUID processorCid,
                           Vst::HostApplication* host) {
    json.beginObject("reverseTeardown");
    PluginPair pair;
    std::string error;
    const bool opened = pair.open(factory, processorCid, host, error);
    json.value("opened", opened);
    if (opened) {
        tresult result = kResultFalse;
        // State bytes taken from the processor and handed straight to the controller, the way a
        // host restores a session.
        auto state = componentState(pair.component, result);
        MemoryStream stream(state.data(), static_cast<TSize>(state.size()));
        pair.controller->setComponentState(&stream); // links the controller to the processor
        runFloatBlocksAt48k(json, pair);
        // Processor first; the destructor's close afterwards finds every pointer null and does
        // nothing.
        pair.close(true);
    }
    json.value("done", true);
    json.endObject();
}

} // namespace Vst3Probe
