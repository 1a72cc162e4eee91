#pragma once
// The saved component state: an 8-byte header, then parameters 1..49 as little-endian doubles.
// The processor writes it; the processor and the controller read its values through one reader.
#include "model/parameters.h"
#include "model/state_stream.h"

#include <cstdint>

namespace Mirelo {

// Readers skip the header without interpreting it; it only marks the bytes as ours.
inline constexpr unsigned char kStateHeader[kStateHeaderBytes] = {'M', 'i', 'r', 'e',
                                                                  'l', 'o', 0,   1};

// Reads the values from a stream that stands just after the header: parameters
// 1..kStateParamCount in index order, each handed to take(index, plain) as soon as its 8 bytes
// are in. Values come within their record's range and on its steps (N/A records at their
// default), so no damaged state can switch on a fixed feature or index outside a table. A short
// or failing read ends the reading; what was taken before stays taken. True when every value was
// read.
template <typename Take>
bool readStateValues(Steinberg::IBStream* stream, Take&& take) {
    for (int32_t index = 1; index <= kStateParamCount; ++index) {
        unsigned char bytes[8];
        if (!readEightBytes(stream, bytes)) return false;
        take(index, sanitizePlain(kParamSpecs[index], decodeLittleEndian(bytes)));
    }
    return true;
}

} // namespace Mirelo
