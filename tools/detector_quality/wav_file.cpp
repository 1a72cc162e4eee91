/*
 * Parses a RIFF/WAVE file held fully in memory: it walks the chunks, records the format fields
 * from "fmt " and converts the first channel of the first "data" chunk to doubles. All fields are
 * little-endian.
 */
#include "tools/detector_quality/wav_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Mirelo::quality {

namespace {
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}
} // namespace

bool readWav16(const std::string& path, WavData& out) {
    out = WavData{};
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4))
        return false;
    uint16_t channels = 0, bits = 0, format = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    // Each chunk has an 8-byte header, a 4-byte id followed by a 4-byte size.
    while (pos + 8 <= b.size()) {
        const uint32_t size = le32(&b[pos + 4]);
        const size_t body = pos + 8;
        // espeak-ng streams its output and may leave the data size open (0 or too large).
        const size_t end = (size == 0 || body + size > b.size()) ? b.size() : body + size;
        // Reads format, channels and rate from offsets 0, 2 and 4, and bits per sample from offset
        // 14; a short fmt body is skipped.
        if (!std::memcmp(&b[pos], "fmt ", 4) && end - body >= 16) {
            format = le16(&b[body]);
            channels = le16(&b[body + 2]);
            rate = le32(&b[body + 4]);
            bits = le16(&b[body + 14]);
        } else if (!std::memcmp(&b[pos], "data", 4)) {
            // A data chunk that comes before fmt fails here, because format is still 0.
            if (format != 1 || bits != 16 || channels == 0 || rate == 0) return false;
            const size_t frameBytes = 2u * channels;
            // Steps whole frames and keeps only the first channel; in stereo frameBytes is 4, and
            // a trailing partial frame is dropped.
            for (size_t p = body; p + frameBytes <= end; p += frameBytes)
                out.samples.push_back(int16_t(le16(&b[p])) / 32768.0);
            out.rate = rate;
            return true;
        }
        // Chunk bodies are padded to even length; once end reaches the file's size, the loop
        // stops.
        pos = end + (end & 1);
    }
    return false;
}

} // namespace Mirelo::quality
