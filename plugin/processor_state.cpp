// The saved component state: an 8-byte header, then parameters 1..49 as little-endian doubles.
#include "plugin/processor.h"

#include "model/component_state.h"
#include "sdk/host_call_guard.h"

#include <algorithm>
#include <iterator>

namespace Steinberg {
namespace Vst {

using namespace Mirelo;

tresult PLUGIN_API Processor::getState(IBStream* state) try {
    if (!state) return kResultFalse;
    double values[kParamCount];
    if (FrameWork work = enterFrame(FrameEntry::IfIdle)) {
        std::copy(std::begin(paramValues), std::end(paramValues), values);
    } else {
        // Blocks run: what they published, and on top the loads they have not published as
        // applied, in order (the one handed over last holds only loads no block had taken).
        const ViewCopy seen = view.read();
        std::copy(std::begin(seen.values), std::end(seen.values), values);
        for (const PendingLoad* load : {&takenLoad, &handedOver})
            if (seen.appliedLoad < load->generation)
                for (int32 i = 1; i <= kStateParamCount; ++i)
                    if (load->loaded >> i & 1) values[i] = load->values[i];
    }
    bool complete = writeEightBytes(state, kStateHeader);
    for (int32 i = 1; i <= kStateParamCount && complete; ++i) {
        unsigned char bytes[8];
        encodeLittleEndian(values[i], bytes);
        complete = writeEightBytes(state, bytes);
    }
    // A stream that took less than the whole state must not be mistaken for a saved one.
    return complete ? kResultOk : kResultFalse;
} catch (...) {
    return exceptionResult();
}

tresult PLUGIN_API Processor::setState(IBStream* state) try {
    if (!state) return kResultFalse;
    unsigned char header[8];
    if (!readEightBytes(state, header)) return kResultFalse;
    // What was read before a short or failing read is still applied, in index order.
    double values[kParamCount] = {};
    uint64 loaded = 0;
    const bool complete = readStateValues(state, [&](int32 index, double plain) {
        values[index] = plain;
        loaded |= uint64{1} << index;
    });
    loadValues(values, loaded);
    return complete ? kResultOk : kResultFalse;
} catch (...) {
    return exceptionResult();
}

void Processor::loadValues(const double* values, uint64 loaded) {
    if (FrameWork work = enterFrame(FrameEntry::IfIdle))
        applyLoadedValues(values, loaded);
    else
        handOverLoad(values, loaded);
}

void Processor::applyLoadedValues(const double* values, uint64 loaded) {
    for (int32 i = 1; i <= kStateParamCount; ++i) {
        if (!(loaded >> i & 1)) continue;
        paramValues[i] = values[i];
        setParameterOnActiveFrame(i);
    }
    checkReportedLatency();
}

// Main thread, while blocks run: the next block applies the load before its own work.
void Processor::handOverLoad(const double* values, uint64 loaded) {
    // A load not taken yet is withdrawn and merged into this one, keeping what only it loaded.
    // One a block took is not handed over again: that block may have applied the host's own
    // changes after it, which a second application would undo.
    if (!loads.withdraw()) {
        takenLoad = handedOver;
        handedOver.loaded = 0;
    }
    for (int32 i = 1; i <= kStateParamCount; ++i)
        if (loaded >> i & 1) handedOver.values[i] = values[i];
    handedOver.loaded |= loaded;
    ++handedOver.generation;
    handedOver.clearsBefore = clearRequests.load(std::memory_order_relaxed);
    loads.draft() = handedOver;
    loads.publish();
}

} // namespace Vst
} // namespace Steinberg
