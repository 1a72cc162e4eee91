#pragma once
// Little-endian doubles on a VST 3 stream, read and written whole or not at all.
#include "pluginterfaces/base/ibstream.h"

#include <cstdint>
#include <cstring>

namespace Mirelo {

inline void encodeLittleEndian(double value, unsigned char (&bytes)[8]) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

inline double decodeLittleEndian(const unsigned char (&bytes)[8]) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

// True when all 8 bytes were read.
inline bool readEightBytes(Steinberg::IBStream* stream, unsigned char (&bytes)[8]) {
    Steinberg::int32 got = 0;
    return stream->read(bytes, 8, &got) == Steinberg::kResultOk && got == 8;
}

// True when all 8 bytes were written.
inline bool writeEightBytes(Steinberg::IBStream* stream, const unsigned char (&bytes)[8]) {
    Steinberg::int32 put = 0;
    return stream->write(const_cast<unsigned char*>(bytes), 8, &put) == Steinberg::kResultOk &&
           put == 8;
}

} // namespace Mirelo
