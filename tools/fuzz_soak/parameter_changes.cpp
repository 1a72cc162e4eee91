/*
 * Host-side automation for the plug-in's process calls, kept in fixed arrays with no heap use.
 * ParameterChanges::add looks up or opens the queue for an id through addParameterData and then
 * appends a point with addPoint. The plug-in reads them back with getParameterCount,
 * getParameterData and getPoint, which return null or kResultFalse outside the filled range. Both
 * queryInterface methods go through answerQuery, which hands out the object itself without adding
 * a reference.
 */
#include "tools/fuzz_soak/parameter_changes.h"

namespace FuzzSoak {

using namespace Steinberg;

namespace {

// Answers only the object's own interface and FUnknown, and takes no reference, because these
// objects keep no counts.
template <typename Interface>
tresult answerQuery(Interface* self, const TUID iid, void** obj) {
    if (FUnknownPrivate::iidEqual(iid, Interface::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace

tresult PLUGIN_API ValueQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) {
    // Only the first count points are live; older values left in the arrays past count are never
    // handed out.
    if (index < 0 || index >= count) return kResultFalse;
    sampleOffset = offsets[static_cast<size_t>(index)];
    value = values[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API ValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) {
    // A seventeenth point for the same queue is refused and dropped, so a block carries at most
    // kMaxPoints changes per parameter.
    if (count >= kMaxPoints) return kResultFalse;
    offsets[static_cast<size_t>(count)] = sampleOffset;
    values[static_cast<size_t>(count)] = value;
    // The point's index is count before the increment, so the first point gets 0.
    index = count++;
    return kResultOk;
}

tresult PLUGIN_API ValueQueue::queryInterface(const TUID iid, void** obj) {
    return answerQuery<Vst::IParamValueQueue>(this, iid, obj);
}

bool ParameterChanges::add(Vst::ParamID id, int32 offset, double value) {
    int32 index = 0;
    Vst::IParamValueQueue* queue = addParameterData(id, index);
    int32 point = 0;
    // False when all 64 queues are taken or this parameter's queue already holds 16 points.
    return queue != nullptr && queue->addPoint(offset, value, point) == kResultOk;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
    if (index < 0 || index >= used) return nullptr;
    return &queues[static_cast<size_t>(index)];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id,
                                                                     int32& index) {
    // Linear search, so a second change to the same id in one block joins that id's existing queue
    // instead of opening another.
    for (int32 i = 0; i < used; ++i)
        if (queues[static_cast<size_t>(i)].getParameterId() == id) {
            index = i;
            return &queues[static_cast<size_t>(i)];
        }
    // With kMaxQueues distinct parameters already open in this block, any new id gets null.
    if (used >= kMaxQueues) return nullptr;
    // clear() only resets used, so reset is what drops the points a reused slot held from an
    // earlier block.
    queues[static_cast<size_t>(used)].reset(id);
    index = used;
    return &queues[static_cast<size_t>(used++)];
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** obj) {
    return answerQuery<Vst::IParameterChanges>(this, iid, obj);
}

} // namespace FuzzSoak
