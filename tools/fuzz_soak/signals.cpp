/*
 * Makes input blocks from a SignalState and measures what comes out. fillInput writes each input
 * channel from the same starting phase, saves the advanced phase once, and now and then writes one
 * value from burstValue over part of the block. It returns false when such a burst went in, and
 * the caller uses that to relax its bound check. outputPeak then gives the largest magnitude, or
 * infinity when any sample is not finite.
 */
#include "tools/fuzz_soak/signals.h"

#include <cmath>
#include <limits>

namespace FuzzSoak {

namespace {

double burstValue(RandomSource& random, bool singlePrecision) {
    // 1e-40 is below the smallest normal float and 1e-310 is below the smallest normal double, so
    // each value is subnormal in the precision the plug-in processes.
    const double denormal = singlePrecision ? 1e-40 : 1e-310;
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             denormal,
                             -denormal,
                             1e30};
    return random.pick(values);
}

} // namespace

bool fillInput(BlockRunner& runner, RandomSource& random, SignalState& signal, int samples,
               bool allowBursts) {
    const int channels = runner.format().inChannels;
    for (int c = 0; c < channels; ++c) {
        double* x = runner.input(c);
        // Each channel starts from the saved phase, so the channels stay in step; for a tone,
        // channel c is offset by c radians.
        double phase = signal.phase;
        for (int i = 0; i < samples; ++i) {
            double v = 0;
            switch (signal.kind) {
            case SignalKind::Noise:
                v = 2.0 * random.unit() - 1.0;
                break;
            case SignalKind::Tone:
                v = std::sin(phase + c);
                break;
            case SignalKind::Silence:
                v = 0;
                break;
            case SignalKind::Impulses:
                v = random.chance(0.002) ? 1.0 : 0.0;
                break;
            }
            phase += signal.step;
            x[i] = signal.level * v;
        }
        // Saved only after the last channel and wrapped into one turn; for example, step 0.05 over
        // 100 samples moves the phase by 5.
        if (c == channels - 1) signal.phase = std::fmod(phase, 6.283185307179586);
    }
    // A burst comes in 4% of blocks, only when allowed and only in blocks that hold samples.
    if (!allowBursts || samples == 0 || !random.chance(0.04)) return true;
    const int start = static_cast<int>(random.between(0, samples - 1));
    // The range keeps the burst inside the block: with 10 samples and start 7, length is 1 to 3.
    const int length = static_cast<int>(random.between(1, samples - start));
    const double value =
        burstValue(random, runner.format().sampleSize == Steinberg::Vst::kSample32);
    // The same burst value goes on every input channel over the same span.
    for (int c = 0; c < channels; ++c)
        for (int i = start; i < start + length; ++i) runner.input(c)[i] = value;
    return false;
}

void fillSilence(BlockRunner& runner, int samples) {
    // Zeroes every channel up to kMaxChannels, not just those in the current format, so no buffer
    // keeps old samples.
    for (int c = 0; c < BlockRunner::kMaxChannels; ++c)
        for (int i = 0; i < samples; ++i) runner.input(c)[i] = 0.0;
}

double outputPeak(const BlockRunner& runner, int samples) {
    double peak = 0;
    for (int c = 0; c < runner.format().outChannels; ++c)
        for (int i = 0; i < samples; ++i) {
            const double v = std::fabs(runner.output(c)[i]);
            // Returns at the first non-finite sample, so NaN cannot slip past fmax and look like a
            // small peak.
            if (!std::isfinite(v)) return std::numeric_limits<double>::infinity();
            peak = std::fmax(peak, v);
        }
    return peak;
}

} // namespace FuzzSoak
