#pragma once
// Speech made by espeak-ng at run time: sentences spoken on one constant pitch (a voice variant
// whose pitch range is zero), so the true period of every voiced frame is known.
#include <string>
#include <vector>

namespace Mirelo::quality {

struct Utterance {
    std::string label;
    double nominalF0 = 0; // pitch asked of the voice, Hz
    double rate = 0;
    std::vector<double> samples;
};

// Renders the corpus into a fresh temporary directory (removed afterwards). Returns false with a
// message when espeak-ng is missing or fails.
bool makeSpeechCorpus(std::vector<Utterance>& out, std::string& error);

} // namespace Mirelo::quality
