/*
 * Moves a component's state between the plugin and a byte vector through a MemoryStream, reads and
 * writes single parameter values at fixed offsets in those bytes, and makes damaged copies. Value
 * access assumes an 8-byte header followed by one little-endian double per parameter from id 1,
 * located by valueOffset and checked against the vector's size before any byte is touched.
 * damagedState draws one kind of damage per call and leaves its valid input untouched.
 */
#include "tools/fuzz_soak/state_bytes.h"

#include "public.sdk/source/common/memorystream.h"

#include <cstring>

namespace FuzzSoak {

using namespace Steinberg;

namespace {
constexpr size_t kHeaderBytes = 8;

size_t valueOffset(Vst::ParamID id) {
    // Parameter 1 sits at byte 8 and parameter 3 at 8 + 16 = 24; id 0 would wrap around, so
    // callers reject it first.
    return kHeaderBytes + 8 * (static_cast<size_t>(id) - 1);
}
} // namespace

bool plainValueIn(const StateBytes& state, Vst::ParamID id, double& plain) {
    // A 24-byte state holds ids 1 and 2 only, since id 3 would need bytes 24 to 31.
    if (id < 1 || valueOffset(id) + 8 > state.size()) return false;
    uint64_t bits = 0;
    // Assembled low byte first whatever the host's byte order; the unsigned char cast keeps a
    // negative char from sign-extending into the upper bits.
    for (size_t i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<unsigned char>(state[valueOffset(id) + i]))
                << (8 * i);
    std::memcpy(&plain, &bits, 8);
    return true;
}

bool putPlainValue(StateBytes& state, Vst::ParamID id, double plain) {
    if (id < 1 || valueOffset(id) + 8 > state.size()) return false;
    uint64_t bits = 0;
    std::memcpy(&bits, &plain, 8);
    // Written low byte first, the mirror of plainValueIn.
    for (size_t i = 0; i < 8; ++i) state[valueOffset(id) + i] = static_cast<char>(bits >> (8 * i));
    return true;
}

StateBytes readState(Vst::IComponent* component, tresult& result) {
    MemoryStream stream;
    result = component->getState(&stream);
    // The bytes are returned whatever getState answered; callers judge them by result.
    return StateBytes(stream.getData(), stream.getData() + stream.getSize());
}

tresult loadProcessorState(Vst::IComponent* component, const StateBytes& bytes) {
    StateBytes copy = bytes;
    // The stream takes a non-const pointer, so the const input is copied first.
    MemoryStream stream(copy.data(), static_cast<TSize>(copy.size()));
    return component->setState(&stream);
}

tresult loadControllerState(Vst::IEditController* controller, const StateBytes& bytes) {
    StateBytes copy = bytes;
    MemoryStream stream(copy.data(), static_cast<TSize>(copy.size()));
    return controller->setComponentState(&stream);
}

StateBytes damagedState(RandomSource& random, const StateBytes& valid) {
    StateBytes bytes = valid;
    const auto size = static_cast<int64_t>(bytes.size());
    switch (random.between(0, 5)) {
    case 0: // cut short
        // For a 40-byte state, any length from 0 to 39; an empty state stays empty.
        bytes.resize(static_cast<size_t>(random.between(0, size > 0 ? size - 1 : 0)));
        break;
    case 1: // lengthened with junk
        for (int64_t i = random.between(1, 64); i > 0; --i)
            bytes.push_back(static_cast<char>(random.next()));
        break;
    case 2: // a few bytes flipped
        // XOR with 1..255 always changes the picked byte, though a byte picked twice may be
        // flipped back.
        for (int64_t i = random.between(1, 8); i > 0 && size > 0; --i)
            bytes[static_cast<size_t>(random.between(0, size - 1))] ^=
                static_cast<char>(1 + random.next() % 255);
        break;
    case 3: // whole values replaced by hostile ones
        // Offsets are multiples of 8 below size, so each value covers a whole 8-byte slot; for 40
        // bytes that is 0..32, the header included.
        for (int64_t i = random.between(1, 6); i > 0 && size >= 8; --i) {
            const double hostile[] = {__builtin_nan(""),
                                      __builtin_inf(),
                                      -__builtin_inf(),
                                      -1.0,
                                      2.0,
                                      1e300,
                                      0.25,
                                      0.5,
                                      1e-310,
                                      -0.0};
            const double value = random.pick(hostile);
            std::memcpy(&bytes[static_cast<size_t>(8 * random.between(0, size / 8 - 1))], &value,
                        8);
        }
        break;
    case 4: // in-range values off their steps
        for (int64_t i = random.between(1, 12); i > 0 && size >= 8; --i) {
            const double value = random.unit() * 3.0;
            std::memcpy(&bytes[static_cast<size_t>(8 * random.between(0, size / 8 - 1))], &value,
                        8);
        }
        break;
    default: // random bytes of any length
        // From empty up to twice the size plus 16 bytes, every byte overwritten, so even an empty
        // state can grow to 16 bytes.
        bytes.resize(static_cast<size_t>(random.between(0, 2 * size + 16)));
        for (auto& b : bytes) b = static_cast<char>(random.next());
        break;
    }
    return bytes;
}

} // namespace FuzzSoak
