/*
 * Lets tests drive a Processor without a real host. Changes owns Queue objects that feed parameter
 * points to a block. ByteStream serves as a state stream that can refuse writes past a limit.
 * FakeController registers itself with LinkRegistry and records every call a linked processor
 * makes. A test typically builds a processor with startedProcessor, wraps buffers in Audio, and
 * calls runBlock, which fills a ProcessData for bus 0 on each side and returns process's result.
 */
#pragma once
// Small host-side stand-ins for driving a Processor directly: parameter queues, audio buffers,
// a byte stream that can fail, and a controller link that records what the processor does.
#include "plugin/processor.h"
#include "sdk/controller_link.h"
#include "sdk/link_registry.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ProcessorTesting {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Implements FUnknown for objects that live on the stack.
#define MIRELO_STACK_UNKNOWN                                                                       \
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override {                           \
        *obj = nullptr;                                                                            \
        return kNoInterface;                                                                       \
    }                                                                                              \
    uint32 PLUGIN_API addRef() override {                                                          \
        return 1;                                                                                  \
    }                                                                                              \
    uint32 PLUGIN_API release() override {                                                         \
        return 1;                                                                                  \
    }

// duringRead, when set, runs once when the block reads the queue's first point: the host's
// main thread acting while that block runs.
class Queue final : public IParamValueQueue {
public:
    Queue(ParamID id, std::vector<double> values, std::function<void()> duringRead = {})
        : id_(id), values_(std::move(values)), duringRead_(std::move(duringRead)) {}
    ParamID PLUGIN_API getParameterId() override { return id_; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32>(values_.size()); }
    tresult PLUGIN_API getPoint(int32 index, int32& offset, ParamValue& value) override {
        if (index < 0 || index >= getPointCount()) return kResultFalse;
        // std::exchange clears the callback before calling it, so it runs once even if it reads
        // this queue again.
        if (duringRead_) std::exchange(duringRead_, nullptr)();
        // Each point's sample offset equals its index, so point k applies at sample k of the
        // block.
        offset = index;
        value = values_[static_cast<size_t>(index)];
        return kResultOk;
    }
    // The queue is read-only: adding points always fails.
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
    // queryInterface finds nothing, and addRef and release always return 1 without freeing
    // anything, so the object's scope is its lifetime.
    MIRELO_STACK_UNKNOWN
private:
    ParamID id_;
    std::vector<double> values_;
    std::function<void()> duringRead_;
};

class Changes : public IParameterChanges {
public:
    // Returns itself so calls can be chained. The same id may be added twice, giving two queues.
    Changes& add(ParamID id, std::vector<double> values, std::function<void()> duringRead = {}) {
        // Each Queue is held through unique_ptr, so the raw pointers handed out by
        // getParameterData stay valid as the vector grows.
        queues_.push_back(std::make_unique<Queue>(id, std::move(values), std::move(duringRead)));
        return *this;
    }
    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(queues_.size()); }
    // An out-of-range index gives nullptr rather than throwing.
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override {
        if (index < 0 || index >= getParameterCount()) return nullptr;
        return queues_[static_cast<size_t>(index)].get();
    }
    // Output changes cannot be recorded: no queue is ever created here.
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override {
        return nullptr;
    }
    MIRELO_STACK_UNKNOWN
private:
    std::vector<std::unique_ptr<Queue>> queues_;
};

// Byte stream in memory; writes beyond `writeLimit` bytes fail.
class ByteStream : public IBStream {
public:
    std::vector<unsigned char> bytes;
    size_t position = 0;
    // Casting -1 to size_t gives the largest value, so writes never fail unless a test lowers
    // this.
    size_t writeLimit = static_cast<size_t>(-1);

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override {
        // The read length is the bytes left after position, capped at numBytes. The inner min
        // keeps the subtraction from wrapping when position is past the end, giving 0. With 10
        // bytes, position 8 and a request for 8, it reads 2 and still returns kResultOk.
        const size_t n = numBytes < 0 ? 0
                                      : std::min(static_cast<size_t>(numBytes),
                                                 bytes.size() - std::min(position, bytes.size()));
        if (n) std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        if (numBytesRead) *numBytesRead = static_cast<int32>(n);
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
        if (numBytesWritten) *numBytesWritten = 0;
        // Writes are all-or-nothing: with a limit of 16 and 12 bytes stored, writing 8 stores
        // nothing and reports 0 written.
        if (numBytes < 0 || bytes.size() + static_cast<size_t>(numBytes) > writeLimit)
            return kResultFalse;
        const auto* p = static_cast<const unsigned char*>(buffer);
        // Writes always append at the end; position is ignored for writing.
        bytes.insert(bytes.end(), p, p + numBytes);
        if (numBytesWritten) *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32, int64* result) override {
        // The seek mode argument is ignored and pos is taken as an absolute offset. A position
        // past the end makes later reads return 0 bytes.
        position = static_cast<size_t>(pos);
        if (result) *result = pos;
        return kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override {
        if (pos) *pos = static_cast<int64>(position);
        return kResultOk;
    }
    MIRELO_STACK_UNKNOWN
};

// Records what a linked processor does to its controller.
class FakeController final : public Mirelo::ControllerLink {
public:
    // The number returned by addController is kept for "Address" messages, and the destructor
    // removes the registration.
    FakeController() : number_(Mirelo::LinkRegistry::addController(this)) {}
    ~FakeController() { Mirelo::LinkRegistry::removeController(this); }
    // What it would send in "Address".
    int64 number() const { return number_; }

    void attachProcessorWords(Mirelo::ProcessorLink*, const Mirelo::ProcessorWord* layout,
                              const Mirelo::ProcessorWord* st) override {
        // Only the first layout and status pointers are kept; later attaches leave them alone
        // until dropProcessorWords clears them.
        if (!processorLayout) processorLayout = layout;
        if (!processorStatus) processorStatus = st;
    }
    // Flags accumulate by OR and are never cleared.
    void setProcessorFlags(uint64 bits) override { processorFlags |= bits; }
    bool hasOpenEditor() const override { return editorOpen; }
    void busLayoutChanged() override { ++layoutRefreshes; }
    void statusChanged() override { ++statusRefreshes; }
    // Every request is recorded in order and reported as accepted.
    bool requestRestart(int32 flags) override {
        restarts.push_back(flags);
        return true;
    }
    // Clearing both pointers lets a later attach set them again, and processorsGone counts each
    // drop.
    bool dropProcessorWords(Mirelo::ProcessorLink*) override {
        processorLayout = nullptr;
        processorStatus = nullptr;
        ++processorsGone;
        return true;
    }
    void processorWordsDropped() override {}
    // Lives on the stack: not counted.
    Mirelo::Hold tryHold() override { return Mirelo::Hold::NotCounted; }
    // Never reports a last hold, so destroyKept is never needed and does nothing.
    bool dropHoldKeepingLast() override { return false; }
    void destroyKept() override {}

    const Mirelo::ProcessorWord* processorLayout = nullptr;
    const Mirelo::ProcessorWord* processorStatus = nullptr;
    uint64 processorFlags = 0;
    // Tests set this directly to choose what hasOpenEditor answers.
    bool editorOpen = false;
    int layoutRefreshes = 0;
    int statusRefreshes = 0;
    int processorsGone = 0;
    std::vector<int32> restarts;

private:
    int64 number_;
};

struct ProcessorDeleter {
    void operator()(Processor* p) const {
        // The instance is released through its reference count, never deleted directly.
        if (p) p->release();
    }
};
using ProcessorPtr = std::unique_ptr<Processor, ProcessorDeleter>;

inline ProcessorPtr makeProcessor() {
    // The casts go through IAudioProcessor, so they rely on createInstance returning that
    // interface's FUnknown.
    FUnknown* unknown = Processor::createInstance(nullptr);
    return ProcessorPtr(static_cast<Processor*>(static_cast<IAudioProcessor*>(unknown)));
}

// Always realtime mode; defaults are 32-bit samples and blocks of up to 512 frames.
inline ProcessSetup setupFor(double rate, int32 sampleSize = kSample32, int32 maxBlock = 512) {
    ProcessSetup s{};
    s.processMode = kRealtime;
    s.symbolicSampleSize = sampleSize;
    s.maxSamplesPerBlock = maxBlock;
    s.sampleRate = rate;
    return s;
}

// initialize, setupProcessing, setActive(true), setProcessing(true).
inline ProcessorPtr startedProcessor(double rate = 48000, int32 sampleSize = kSample32,
                                     int32 maxBlock = 512) {
    ProcessorPtr p = makeProcessor();
    p->initialize(nullptr);
    ProcessSetup s = setupFor(rate, sampleSize, maxBlock);
    // The result is ignored, so a rate that setup rejects still comes back as a processor.
    p->setupProcessing(s);
    p->setActive(true);
    p->setProcessing(true);
    return p;
}

// Audio of one bus side: `channels` channels of `frames` samples.
template <typename T>
struct Audio {
    Audio(int32 channels, int32 frames, T fill = 0)
        : data(static_cast<size_t>(channels), std::vector<T>(static_cast<size_t>(frames), fill)) {
        // Pointers are taken after every channel vector is built; resizing data afterwards would
        // leave them dangling.
        for (auto& c : data) pointers.push_back(c.data());
        bus.numChannels = channels;
        bus.silenceFlags = 0;
        setPointers();
    }
    void setPointers() {
        // Four-byte samples select the 32-bit channel slot and any other size the 64-bit one.
        if constexpr (sizeof(T) == 4)
            bus.channelBuffers32 = pointers.data();
        else
            bus.channelBuffers64 = pointers.data();
    }
    std::vector<std::vector<T>> data;
    std::vector<T*> pointers;
    AudioBusBuffers bus{};
};

// One process call with bus 0 on each side.
template <typename T>
tresult runBlock(Processor& p, Audio<T>& in, Audio<T>& out, int32 frames,
                 IParameterChanges* changes = nullptr, ProcessContext* context = nullptr) {
    ProcessData d{};
    d.processMode = kRealtime;
    // The sample size follows T, so T has to match the sample size given at setup.
    d.symbolicSampleSize = sizeof(T) == 8 ? kSample64 : kSample32;
    // frames must not exceed the frames each Audio holds; process reads and writes that many
    // samples per channel.
    d.numSamples = frames;
    d.numInputs = 1;
    d.numOutputs = 1;
    d.inputs = &in.bus;
    d.outputs = &out.bus;
    d.inputParameterChanges = changes;
    // Both changes and context may be null, meaning a block with no parameter changes and no
    // timing information.
    d.processContext = context;
    return p.process(d);
}

} // namespace ProcessorTesting
