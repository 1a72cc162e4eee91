// A host with two threads: the audio thread runs blocks while the main thread loads states,
// sends "Clear" and reads the state and the latency, as a musician loading presets during
// playback makes it do. The output must stay finite and near the input's level, nothing may
// crash, and a state read right after a load must give the loaded values.
#include "processor_fixture.h"

#include "model/state_stream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

using namespace ProcessorTesting;
using namespace Mirelo;

namespace {

constexpr double kRate = 44100;
constexpr int32 kMaxBlock = 512;
constexpr float kInputPeak = 0.5f;
// The chain mixes and shifts; it never multiplies the level by more than a few times.
constexpr float kOutputLimit = 8 * kInputPeak;

// A state a host could have saved: every value on its record's grid within its range.
std::vector<double> randomValidState(std::mt19937& rng) {
    std::vector<double> values(kParamCount, 0.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int32 i = 1; i < kParamCount; ++i) {
        const ParamSpec& spec = kParamSpecs[i];
        if (spec.notApplicable)
            values[i] = spec.defaultValue;
        else if (spec.kind == kParamKindContinuous)
            values[i] = spec.minValue + unit(rng) * spec.range;
        else
            values[i] = std::floor(unit(rng) * (spec.stepCount + 1) * 0.999999);
    }
    return values;
}

// Every record's default, indexed by parameter.
std::vector<double> defaultValues() {
    std::vector<double> values(kParamCount);
    for (int32 i = 1; i < kParamCount; ++i) values[i] = kParamSpecs[i].defaultValue;
    return values;
}

std::vector<unsigned char> stateBytes(const std::vector<double>& values) {
    std::vector<unsigned char> bytes(kStateHeaderBytes, 0);
    for (int32 i = 1; i < kParamCount; ++i) {
        unsigned char b[8];
        encodeLittleEndian(values[i], b);
        bytes.insert(bytes.end(), b, b + 8);
    }
    return bytes;
}

struct RunFigures {
    long blocks = 0;
    long states = 0;
    long clears = 0;
    long staleReads = 0; // getState right after setState that did not give the loaded values
    float peak = 0;
    bool finite = true;
};

RunFigures runTwoThreads(unsigned seed, std::chrono::milliseconds length) {
    ProcessorPtr p = startedProcessor(kRate, kSample32, kMaxBlock);
    RunFigures figures;
    std::atomic<bool> stop{false};

    std::thread audio([&] {
        Audio<float> in(2, kMaxBlock), out(2, kMaxBlock);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int32> blockSize(1, kMaxBlock);
        long phase = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            const int32 n = blockSize(rng);
            for (int32 i = 0; i < n; ++i, ++phase) {
                const float x = kInputPeak * static_cast<float>(std::sin(0.0627 * phase));
                in.data[0][i] = x;
                in.data[1][i] = x;
            }
            runBlock(*p, in, out, n);
            for (int32 c = 0; c < 2; ++c)
                for (int32 i = 0; i < n; ++i) {
                    const float y = out.data[c][i];
                    if (!std::isfinite(y)) figures.finite = false;
                    figures.peak = std::max(figures.peak, std::fabs(y));
                }
            ++figures.blocks;
        }
    });

    std::mt19937 rng(seed * 7919u + 1u);
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end) {
        const std::vector<double> values = randomValidState(rng);
        ByteStream state;
        state.bytes = stateBytes(values);
        EXPECT_EQ(p->setState(&state), kResultOk);
        ++figures.states;
        ByteStream saved;
        EXPECT_EQ(p->getState(&saved), kResultOk);
        if (saved.bytes != state.bytes) {
            // Only the header may differ.
            if (!std::equal(saved.bytes.begin() + kStateHeaderBytes, saved.bytes.end(),
                            state.bytes.begin() + kStateHeaderBytes, state.bytes.end()))
                ++figures.staleReads;
        }
        if (figures.states % 5 == 0) {
            HostMessage clear;
            clear.setMessageID("Clear");
            p->notify(&clear);
            ++figures.clears;
        }
        p->getLatencySamples();
    }
    stop = true;
    audio.join();
    return figures;
}

TEST(ProcessorThreads, StateLoadsDuringPlayback) {
    constexpr int kRuns = 4;
    RunFigures total;
    for (int run = 0; run < kRuns; ++run) {
        const RunFigures f =
            runTwoThreads(1234u + static_cast<unsigned>(run), std::chrono::milliseconds(350));
        EXPECT_TRUE(f.finite) << "run " << run;
        EXPECT_LE(f.peak, kOutputLimit) << "run " << run;
        EXPECT_EQ(f.staleReads, 0) << "run " << run;
        EXPECT_GT(f.blocks, 0) << "run " << run;
        total.blocks += f.blocks;
        total.states += f.states;
        total.clears += f.clears;
        total.peak = std::max(total.peak, f.peak);
    }
    std::printf("two threads: %d runs, %ld blocks, %ld states, %ld clears, peak %.3f\n", kRuns,
                total.blocks, total.states, total.clears, static_cast<double>(total.peak));
}

// While a thread runs the blocks, loads from another thread wait for the next block; the state
// read meanwhile is the loaded one, and a later load replaces an earlier one not yet applied
// (keeping what only the earlier one loaded, as two loads in a row would).
TEST(ProcessorThreads, LoadsWaitForTheNextBlock) {
    ProcessorPtr p = startedProcessor(kRate, kSample32, kMaxBlock);
    Audio<float> in(2, 64, 0.25f), out(2, 64);
    runBlock(*p, in, out, 64); // this thread runs the blocks
    std::vector<double> first = defaultValues();
    first[kParamMix] = 35;
    first[kParamZoom] = 3;
    first[kParamLatencyNotification] = 1;
    std::vector<double> second = first;
    second[kParamMix] = 60;
    second[kParamZoom] = 0;

    std::thread main([&] {
        ByteStream a;
        a.bytes = stateBytes(first);
        EXPECT_EQ(p->setState(&a), kResultOk);
        EXPECT_EQ(p->getLatencySamples(), 0u); // what the blocks last published
        ByteStream b;
        b.bytes = stateBytes(second);
        b.bytes.resize(kStateHeaderBytes + 8 * 24); // parameters 1..24 only
        EXPECT_EQ(p->setState(&b), kResultFalse);
        ByteStream saved;
        ASSERT_EQ(p->getState(&saved), kResultOk);
        unsigned char bytes[8];
        std::memcpy(bytes, saved.bytes.data() + kStateHeaderBytes + 8 * (kParamMix - 1), 8);
        EXPECT_EQ(decodeLittleEndian(bytes), 60.0);
        std::memcpy(bytes, saved.bytes.data() + kStateHeaderBytes + 8 * (kParamZoom - 1), 8);
        EXPECT_EQ(decodeLittleEndian(bytes), 3.0);
    });
    main.join();
    EXPECT_EQ(p->paramValue(kParamMix), 100.0);
    runBlock(*p, in, out, 64);
    EXPECT_EQ(p->paramValue(kParamMix), 60.0);
    EXPECT_EQ(p->paramValue(kParamZoom), 3.0);
    EXPECT_EQ(p->paramValue(kParamLatencyNotification), 1.0);
    std::thread later([&] {
        EXPECT_EQ(p->getLatencySamples(), static_cast<uint32>(p->dspFloat.engineLatency()));
    });
    later.join();
}

// Runs f on a thread of its own and waits for it: the host's main thread acting while this
// thread runs the blocks.
void onMainThread(const std::function<void()>& f) {
    std::thread main(f);
    main.join();
}

void loadState(Processor& p, const std::vector<double>& values) {
    ByteStream state;
    state.bytes = stateBytes(values);
    EXPECT_EQ(p.setState(&state), kResultOk);
}

void sendSetting(Processor& p, int32 id, double plain) {
    HostMessage setting;
    setting.setMessageID("Setting");
    setting.getAttributes()->setInt("ID", id);
    setting.getAttributes()->setFloat("Value", plain);
    EXPECT_EQ(p.notify(&setting), kResultOk);
}

// Entry `index` of the state the processor saves now.
double savedValue(Processor& p, int32 index) {
    ByteStream saved;
    EXPECT_EQ(p.getState(&saved), kResultOk);
    const size_t at = kStateHeaderBytes + 8 * static_cast<size_t>(index - 1);
    if (saved.bytes.size() < at + 8) return std::nan("");
    unsigned char bytes[8];
    std::memcpy(bytes, saved.bytes.data() + at, 8);
    return decodeLittleEndian(bytes);
}

// A load a block has already taken is not handed over again with the next one: the host's own
// change, carried in that block after the load, stays in the next block and in the state read
// between the two. A newer load made during the block still wins over what the block applied,
// and a state read during the block has the load it took.
TEST(ProcessorThreads, AHandOverCarriesOnlyLoadsNoBlockHasTaken) {
    struct Row {
        const char* name;
        bool loadAgainDuringTheBlock;
        double mixAfter;
    };
    const Row rows[] = {
        {"a setting sent during the block", false, 80.0},
        {"the preset loaded again during the block, then a setting", true, 30.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProcessorPtr p = startedProcessor(kRate, kSample32, kMaxBlock);
        Audio<float> in(2, 64, 0.25f), out(2, 64);
        runBlock(*p, in, out, 64); // this thread runs the blocks
        std::vector<double> preset = defaultValues();
        preset[kParamMix] = 30;
        onMainThread([&] { loadState(*p, preset); });

        // The block takes the preset, then the host's Mix 80; meanwhile the editor sends a zoom.
        Changes changes;
        changes.add(kParamMix, {plainToNormalized(kParamSpecs[kParamMix], 80.0)}, [&] {
            onMainThread([&] {
                if (row.loadAgainDuringTheBlock) loadState(*p, preset);
                sendSetting(*p, kParamZoom, 2);
                // The block has not published the preset it took: the state still has it.
                EXPECT_EQ(savedValue(*p, kParamMix), 30.0);
                EXPECT_EQ(savedValue(*p, kParamZoom), 2.0);
            });
        });
        runBlock(*p, in, out, 64, &changes);
        ASSERT_EQ(p->paramValue(kParamMix), 80.0);

        onMainThread([&] {
            EXPECT_EQ(savedValue(*p, kParamMix), row.mixAfter);
            EXPECT_EQ(savedValue(*p, kParamZoom), 2.0);
        });
        runBlock(*p, in, out, 64);
        EXPECT_EQ(p->paramValue(kParamMix), row.mixAfter);
        EXPECT_EQ(p->paramValue(kParamZoom), 2.0);
        onMainThread([&] { EXPECT_EQ(savedValue(*p, kParamMix), row.mixAfter); });
    }
}

} // namespace
