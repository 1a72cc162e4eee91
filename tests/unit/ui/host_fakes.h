#pragma once
// Small stand-ins for the host side of a controller: a connection peer that records the
// messages it is sent, a component handler that records edits, and state streams.
#include "model/parameters.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace TestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Objects owned by the test itself: reference counting is not needed.
#define MIRELO_TEST_UNKNOWN(Interface)                                                             \
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {                       \
        if (FUnknownPrivate::iidEqual(iid, Interface::iid) ||                                      \
            FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {                                       \
            *obj = static_cast<Interface*>(this);                                                  \
            return kResultOk;                                                                      \
        }                                                                                          \
        *obj = nullptr;                                                                            \
        return kNoInterface;                                                                       \
    }                                                                                              \
    uint32 PLUGIN_API addRef() override {                                                          \
        return 1;                                                                                  \
    }                                                                                              \
    uint32 PLUGIN_API release() override {                                                         \
        return 1;                                                                                  \
    }

struct ReceivedMessage {
    std::string id;
    bool hasController = false;
    int64 controller = 0;
};

// The processor's end of the connection, as far as the controller can tell.
class RecordingPeer : public IConnectionPoint {
public:
    MIRELO_TEST_UNKNOWN(IConnectionPoint)
    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API notify(IMessage* message) override {
        ReceivedMessage m;
        m.id = message->getMessageID();
        if (IAttributeList* a = message->getAttributes())
            m.hasController = a->getInt("Controller", m.controller) == kResultOk;
        messages.push_back(m);
        return kResultOk;
    }
    std::vector<ReceivedMessage> messages;
};

struct Edit {
    char kind; // 'b'egin, 'p'erform, 'e'nd
    ParamID id;
    ParamValue value;
    bool insideHostCall = false; // made while one of the host's own calls into the plug-in ran
};

// Records edits; duringEdit, when set, runs inside each begin, perform and end as a host's own
// reaction would.
class RecordingHandler : public IComponentHandler {
public:
    MIRELO_TEST_UNKNOWN(IComponentHandler)
    tresult PLUGIN_API beginEdit(ParamID id) override { return record({'b', id, 0}); }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue v) override {
        return record({'p', id, v});
    }
    tresult PLUGIN_API endEdit(ParamID id) override { return record({'e', id, 0}); }
    tresult PLUGIN_API restartComponent(int32 flags) override {
        restarts.push_back(flags);
        return kResultOk;
    }
    // Makes call as the host's own call into the plug-in (setParamNormalized,
    // setComponentState, attached): edits that arrive meanwhile are marked as inside it.
    template <typename Call>
    auto asHost(Call&& call) {
        struct Depth {
            explicit Depth(int& d) : d(d) { ++d; }
            ~Depth() { --d; }
            int& d;
        } depth(hostCallDepth);
        return call();
    }

    std::vector<Edit> edits;
    std::vector<int32> restarts;
    std::function<void(const Edit&)> duringEdit;

private:
    tresult record(Edit e) {
        e.insideHostCall = hostCallDepth > 0;
        edits.push_back(e);
        if (duringEdit) duringEdit(e);
        return kResultOk;
    }

    int hostCallDepth = 0;
};

// A component state as the processor writes it: 8-byte header, then doubles for 1..49.
inline std::vector<unsigned char> stateBytes(const std::vector<double>& values) {
    std::vector<unsigned char> bytes(Mirelo::kStateHeaderBytes, 0xAB);
    for (double v : values) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
    return bytes;
}

// The defaults of parameters 1..49 (the state a fresh processor writes, English).
inline std::vector<double> defaultStateValues() {
    std::vector<double> v;
    for (int i = 1; i <= Mirelo::kStateParamCount; ++i)
        v.push_back(Mirelo::kParamSpecs[i].defaultValue);
    return v;
}

// A read-only stream over bytes (the stream does not own them).
struct StateStream {
    explicit StateStream(std::vector<unsigned char> b)
        : bytes(std::move(b)), stream(bytes.data(), static_cast<TSize>(bytes.size())) {}
    std::vector<unsigned char> bytes;
    MemoryStream stream;
};

} // namespace TestHost
