/*
 * Runs both pitch detectors over a whole signal and collects one estimate per evaluation frame.
 * runOurDetector feeds the harmonizer one hop at a time and, whenever the samples consumed so far
 * are a multiple of evalHop, records that end and the pitch from the engine's last lag. runYin
 * feeds aubio's YIN evalHop samples at a time over a window of frameSize, which callers set to our
 * engine's frame so both look at the same samples. A trailing partial block is dropped by both
 * loops.
 */
#include "tools/detector_quality/detectors.h"

#include "dsp/harmony/harmonizer.h"

#include <aubio/aubio.h>
#include <memory>

namespace Mirelo::quality {

DetectorRun runOurDetector(const std::vector<float>& x, double rate, bool stable, int32_t evalHop) {
    auto h = std::make_unique<CHarmonizer<float>>();
    if (stable) h->flags |= kShifterLargeFrame;
    h->setSampleRate(float(rate));
    const int32_t hop = h->hopSize;
    h->allocate(uint64_t(hop));
    h->flags |= kShifterEnabled;
    // The mix jumps straight to 1 rather than ramping from its start value.
    h->mix.jumpTo(0, 1.0f);
    DetectorRun out;
    out.frameSize = h->fftSize;
    std::vector<float> block(hop);
    for (int64_t p = 0; p + hop <= int64_t(x.size()); p += hop) {
        std::copy(x.begin() + p, x.begin() + p + hop, block.begin());
        h->process(block.data(), hop, false); // one analysis frame per hop
        const int64_t end = p + hop;
        if (end % evalHop) continue;
        out.frameEnds.push_back(end);
        // Pitch from the lag: detectorRate 12000 with lag 100 gives 120 Hz; a lag of 0 or less
        // records 0, no pitch.
        out.f0.push_back(h->lastLag > 0 ? double(h->detectorRate) / h->lastLag : 0.0);
    }
    return out;
}

std::vector<double> runYin(const std::vector<float>& x, double rate, int32_t frameSize,
                           int32_t evalHop) {
    aubio_pitch_t* yin =
        new_aubio_pitch("yin", uint_t(frameSize), uint_t(evalHop), uint_t(rate + 0.5));
    aubio_pitch_set_unit(yin, "Hz");
    fvec_t* in = new_fvec(uint_t(evalHop));
    fvec_t* out = new_fvec(1);
    std::vector<double> f0;
    for (int64_t p = 0; p + evalHop <= int64_t(x.size()); p += evalHop) {
        for (int32_t i = 0; i < evalHop; ++i) in->data[i] = x[p + i];
        aubio_pitch_do(yin, in, out);
        f0.push_back(out->data[0] > 0 ? double(out->data[0]) : 0.0);
    }
    del_fvec(out);
    del_fvec(in);
    del_aubio_pitch(yin);
    return f0;
}

} // namespace Mirelo::quality
