// The component-state reader the processor and the controller share.
#include "model/component_state.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace Mirelo;

namespace {

// The values as a state writes them after its header.
std::vector<unsigned char> valueBytes(const std::vector<double>& values) {
    // Each double becomes eight little-endian bytes appended in order, so value i occupies bytes
    // 8i to 8i+7 with no header in front.
    std::vector<unsigned char> bytes;
    for (double v : values) {
        unsigned char b[8];
        encodeLittleEndian(v, b);
        bytes.insert(bytes.end(), b, b + 8);
    }
    return bytes;
}

TEST(ComponentStateReader, TakesWholeValuesInOrderUntilTheStreamEnds) {
    // Slot i-1 holds the value for parameter index i, because state values start at index 1; every
    // slot starts at its record's maxValue before a few are damaged.
    std::vector<double> written(kStateParamCount);
    for (int32_t i = 1; i <= kStateParamCount; ++i) written[i - 1] = kParamSpecs[i].maxValue;
    written[kParamInputSource - 1] = 7.6;                                  // past the list
    written[kParamSrc - 1] = 2;                                            // N/A: its default
    written[kParamControl - 1] = std::numeric_limits<double>::quiet_NaN(); // the default
    written[kParamBypass - 1] = 0.4;                                       // onto a step
    const std::vector<unsigned char> all = valueBytes(written);

    struct Case {
        size_t bytes;
        int32_t taken;
        bool complete;
    };
    // Truncated streams: 0 and 7 bytes hold no whole value. 8*10+5 = 85 bytes gives exactly 10
    // values, and the 5 stray bytes are dropped. One byte short of the full length loses only the
    // last value. Only the exact full length reports complete.
    const Case cases[] = {{0, 0, false},
                          {7, 0, false},
                          {8 * 10 + 5, 10, false},
                          {all.size() - 1, kStateParamCount - 1, false},
                          {all.size(), kStateParamCount, true}};
    for (const Case& c : cases) {
        Steinberg::MemoryStream stream;
        stream.write(const_cast<unsigned char*>(all.data()), static_cast<Steinberg::int32>(c.bytes),
                     nullptr);
        // Writing leaves the position at the end, so without rewinding the reader would see an
        // empty stream.
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        std::vector<std::pair<int32_t, double>> taken;
        const bool complete = readStateValues(
            &stream, [&](int32_t index, double plain) { taken.emplace_back(index, plain); });
        EXPECT_EQ(complete, c.complete) << c.bytes << " bytes";
        ASSERT_EQ(static_cast<int32_t>(taken.size()), c.taken) << c.bytes << " bytes";
        for (int32_t i = 0; i < c.taken; ++i) {
            const int32_t index = i + 1;
            EXPECT_EQ(taken[i].first, index);
            // The reader hands over each value already passed through sanitizePlain for its own
            // record, not the raw written double.
            EXPECT_EQ(taken[i].second, sanitizePlain(kParamSpecs[index], written[i])) << index;
        }
    }
    // What the damaged values became.
    Steinberg::MemoryStream stream;
    stream.write(const_cast<unsigned char*>(all.data()), static_cast<Steinberg::int32>(all.size()),
                 nullptr);
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    // Indexed by parameter index, so slot 0 is never written by the reader.
    double plain[kParamCount] = {};
    ASSERT_TRUE(readStateValues(&stream, [&](int32_t index, double v) { plain[index] = v; }));
    // 7.6 lies past the last list entry and ends at 3. The N/A kParamSrc gives 0. NaN falls back
    // to the record default. 0.4 lands on bypass step 0. kParamCyclicClear, written as its
    // maxValue, reads back as 1.
    EXPECT_EQ(plain[kParamInputSource], 3);
    EXPECT_EQ(plain[kParamSrc], 0);
    EXPECT_EQ(plain[kParamControl], kParamSpecs[kParamControl].defaultValue);
    EXPECT_EQ(plain[kParamBypass], 0);
    EXPECT_EQ(plain[kParamCyclicClear], 1);
}

} // namespace
