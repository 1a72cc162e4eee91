// The host side of parameter automation: fixed-capacity queues, filled before each block.
#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <array>

namespace FuzzSoak {

// Stack objects: reference counts are not kept.
class ValueQueue : public Steinberg::Vst::IParamValueQueue {
public:
    // Each queue holds at most this many points per block; addPoint refuses any more.
    static constexpr int kMaxPoints = 16;

    // Called when a slot is opened for a parameter; it empties the points but leaves the arrays as
    // they are.
    void reset(Steinberg::Vst::ParamID id) {
        paramId = id;
        count = 0;
    }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return paramId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return count; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    // Always 1: the object lives on the stack or inside ParameterChanges, and release never frees
    // it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Vst::ParamID paramId = 0;
    Steinberg::int32 count = 0;
    // Parallel arrays: point i is offsets[i] together with values[i], for i below count.
    std::array<Steinberg::int32, kMaxPoints> offsets{};
    std::array<Steinberg::Vst::ParamValue, kMaxPoints> values{};
};

class ParameterChanges : public Steinberg::Vst::IParameterChanges {
public:
    // The largest number of distinct parameters one block can carry.
    static constexpr int kMaxQueues = 64;

    // O(1) and meant to run before each block is filled; the stale queues are only reset when
    // addParameterData opens them again.
    void clear() { used = 0; }
    // Adds one point, opening a queue for the parameter when it has none (false when full).
    bool add(Steinberg::Vst::ParamID id, Steinberg::int32 offset, double value);

    Steinberg::int32 PLUGIN_API getParameterCount() override { return used; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    // Fixed at 1 like addRef, so a plug-in that releases the changes can never free them.
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    // Slots from index used upward are free and may still hold data from an earlier block.
    std::array<ValueQueue, kMaxQueues> queues{};
    // Number of queues opened since the last clear; getParameterData accepts indices 0 to used-1.
    Steinberg::int32 used = 0;
};

} // namespace FuzzSoak
