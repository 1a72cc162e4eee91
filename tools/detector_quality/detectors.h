#pragma once
// The two detectors on the same frames: ours (the harmonizer engine's own detector, read after
// every analysis frame) and aubio's YIN. A frame is named by the sample it ends at; both look at
// the frameSize samples before it. 0 means "no pitch".
#include <cstdint>
#include <vector>

namespace Mirelo::quality {

struct DetectorRun {
    int32_t frameSize = 0;          // analysis frame of our engine in this mode
    std::vector<int64_t> frameEnds; // every evalHop samples
    std::vector<double> f0;         // Hz per frame
};

DetectorRun runOurDetector(const std::vector<float>& x, double rate, bool stable, int32_t evalHop);
std::vector<double> runYin(const std::vector<float>& x, double rate, int32_t frameSize,
                           int32_t evalHop);

} // namespace Mirelo::quality
