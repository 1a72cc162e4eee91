#pragma once
// Reads a mono (or first-channel) 16-bit PCM WAV file into doubles in -1 .. 1.
#include <string>
#include <vector>

namespace Mirelo::quality {

struct WavData {
    double rate = 0;
    std::vector<double> samples;
};

// Returns false (and leaves `out` empty) for anything but 16-bit PCM.
bool readWav16(const std::string& path, WavData& out);

} // namespace Mirelo::quality
