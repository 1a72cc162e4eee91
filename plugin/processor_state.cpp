// The saved component state: an 8-byte header, then parameters 1..49 as little-endian doubles.
#include "plugin/processor.h"

#include "plugin/state_stream.h"

namespace Steinberg {
namespace Vst {

using namespace Mirelo;

namespace {
// Readers skip the header without interpreting it; it only marks the bytes as ours.
constexpr unsigned char kStateHeader[8] = {'M', 'i', 'r', 'e', 'l', 'o', 0, 1};
} // namespace

tresult PLUGIN_API Processor::getState(IBStream* state) {
    if (!state) return kResultFalse;
    bool complete = writeEightBytes(state, kStateHeader);
    for (int32 i = 1; i <= kStateParamCount && complete; ++i) {
        unsigned char bytes[8];
        encodeLittleEndian(paramValues[i], bytes);
        complete = writeEightBytes(state, bytes);
    }
    // A stream that took less than the whole state must not be mistaken for a saved one.
    return complete ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Processor::setState(IBStream* state) {
    if (!state) return kResultFalse;
    unsigned char bytes[8];
    if (!readEightBytes(state, bytes)) return kResultFalse;
    // Each value is applied as it is read, in index order. What was read before a short or
    // failing read stays applied.
    for (int32 i = 1; i <= kStateParamCount; ++i) {
        if (!readEightBytes(state, bytes)) {
            checkReportedLatency();
            return kResultFalse;
        }
        // Within the record's range (N/A records at their default), so no damaged state can
        // switch on a fixed feature or index outside a table.
        paramValues[i] = sanitizePlain(kParamSpecs[i], decodeLittleEndian(bytes));
        setParameterOnActiveFrame(i);
    }
    checkReportedLatency();
    return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
