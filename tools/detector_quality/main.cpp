// detector_quality: gross pitch-error rate (decided period more than 3 % from the truth) of the
// harmonizer's detector and of aubio's YIN on the same frames, for synthetic tones from 100 to
// 1500 Hz and for speech that espeak-ng speaks on a constant pitch.
//
// Usage: detector_quality [--no-speech]
#include "tools/detector_quality/detectors.h"
#include "tools/detector_quality/speech_corpus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace Mirelo::quality {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Relative error above which a decided pitch counts as gross: 206 Hz against a 200 Hz truth is
// exactly 3 % and still passes.
constexpr double kGross = 0.03;
// Frames are judged every 512 samples, about 10.7 ms at 48 kHz.
constexpr int32_t kEvalHop = 512;

// Per-detector counts over the judged frames: a pitch of 0 or less counts as none, one more than
// kGross from the truth as gross; every added frame counts once in frames either way.
struct Tally {
    int64_t frames = 0, oursGross = 0, oursNone = 0, yinGross = 0, yinNone = 0;
    void add(double truth, double ours, double yin) {
        ++frames;
        auto judge = [&](double f, int64_t& gross, int64_t& none) {
            if (f <= 0)
                ++none;
            else if (std::fabs(f / truth - 1) > kGross)
                ++gross;
        };
        judge(ours, oursGross, oursNone);
        judge(yin, yinGross, yinNone);
    }
    void operator+=(const Tally& o) {
        frames += o.frames;
        oursGross += o.oursGross;
        oursNone += o.oursNone;
        yinGross += o.yinGross;
        yinNone += o.yinNone;
    }
};

void printHeader(const char* what) {
    std::printf("\n%-34s %7s | %9s %9s | %9s %9s\n", what, "frames", "ours GPE", "no pitch",
                "YIN GPE", "no pitch");
}

void printRow(const std::string& name, const Tally& t) {
    auto pct = [&](int64_t n) { return t.frames ? 100.0 * double(n) / double(t.frames) : 0.0; };
    // GPE over the frames where the detector gave a pitch; "no pitch" over all frames.
    auto gpe = [&](int64_t gross, int64_t none) {
        // No-pitch frames are left out of the GPE base: 100 frames with 20 none and 8 gross give 8
        // / 80 = 10 % GPE and 20 % no pitch; no decided frames prints 0.
        const int64_t decided = t.frames - none;
        return decided ? 100.0 * double(gross) / double(decided) : 0.0;
    };
    std::printf("%-34s %7lld | %8.2f%% %8.2f%% | %8.2f%% %8.2f%%\n", name.c_str(),
                (long long)t.frames, gpe(t.oursGross, t.oursNone), pct(t.oursNone),
                gpe(t.yinGross, t.yinNone), pct(t.yinNone));
}

// ---- synthetic tones ----

enum Timbre {
    kSawtooth,
    kMissingFundamental,
    kNoisy,
    kVeryNoisy,
    kPure,
    kVowel,
    kVibrato,
    // kTimbreNames is indexed by these values, so both lists keep the same order and the names
    // match the seven timbres.
    kTimbreCount
};
const char* const kTimbreNames[] = {
    "sawtooth (20 harmonics)",     "missing fundamental", "sawtooth + noise (10 dB SNR)",
    "sawtooth + noise (0 dB SNR)", "pure sine",           "vowel /a/ (formants)",
    "sawtooth, vibrato +-20 c"};

// Vibrato at 5.5 Hz, swinging ±20 cents around f0.
constexpr double kVibratoRate = 5.5, kVibratoCents = 20;

// The pitch a frame ending at `end` should report: f0, or for the vibrato the mid-frame pitch.
double truthAt(Timbre timbre, double f0, double rate, int64_t end, int32_t frame) {
    if (timbre != kVibrato) return f0;
    // Mid-frame time, frame / 2 samples before the end; tone passes frame 0 to get the
    // instantaneous pitch. At a sine peak f0 = 200 gives 200 × 2^(20/1200) ≈ 202.3 Hz.
    const double t = (end - frame / 2) / rate;
    return f0 * std::exp2(kVibratoCents / 1200 * std::sin(2 * kPi * kVibratoRate * t));
}

std::vector<float> tone(Timbre timbre, double f0, double rate, int32_t n, uint32_t seed) {
    std::vector<float> x(n);
    // Harmonics stay below 20 kHz and number at most 20: 100 Hz gets 20, 1500 Hz gets 13 (20000 /
    // 1500 = 13.3), a pure sine just one.
    const int harmonics = timbre == kPure ? 1 : std::max(1, std::min(20, int(20000.0 / f0)));
    std::vector<double> amp(harmonics + 1, 0.0);
    for (int h = 1; h <= harmonics; ++h) {
        amp[h] = 1.0 / h;
        if (timbre == kMissingFundamental && h == 1) amp[h] = 0;
        if (timbre == kVowel) {
            // The vowel replaces the 1/h slope with the sum of three resonance bumps, given as
            // centre frequency and width, read at each harmonic's frequency.
            amp[h] = 0;
            const double f = h * f0;
            for (auto [fc, bw] : {std::pair{730.0, 80.0}, {1090.0, 90.0}, {2440.0, 120.0}})
                amp[h] += 1.0 / std::sqrt(1 + std::pow((f - fc) / bw, 2));
        }
    }
    // Each sine of amplitude a has mean power a²/2; this RMS of the tone sets the noise levels and
    // normalises the output.
    double rms = 0;
    for (double a : amp) rms += 0.5 * a * a;
    rms = std::sqrt(rms);
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss;
    double phase = 0;
    for (int32_t i = 0; i < n; ++i) {
        // The frequency is integrated into a running phase, so the vibrato glides without jumps.
        const double f = truthAt(timbre, f0, rate, i, 0);
        double v = 0;
        for (int h = 1; h <= harmonics; ++h)
            if (amp[h] != 0) v += amp[h] * std::sin(h * phase + 0.9 * h);
        phase += 2 * kPi * f / rate;
        // 0.316 ≈ 10^(−10/20): noise 10 dB below the tone's RMS; kVeryNoisy adds noise equal to
        // it, 0 dB.
        if (timbre == kNoisy) v += 0.316 * rms * gauss(rng);
        if (timbre == kVeryNoisy) v += rms * gauss(rng);
        // The tone part ends with an RMS of 0.3; the noise rides on top at its ratio.
        x[i] = float(0.3 * v / rms);
    }
    return x;
}

void syntheticTones() {
    const double rate = 48000;
    // 0.4 s per pitch, 19200 samples.
    const int32_t n = int32_t(0.4 * rate);
    for (bool stable : {false, true}) {
        printHeader(stable ? "synthetic, 48 kHz, \"Stable\"" : "synthetic, 48 kHz, \"Responsive\"");
        Tally all;
        for (int t = 0; t < kTimbreCount; ++t) {
            Tally tally;
            for (int k = 0; k <= 24; ++k) { // 100 .. 1500 Hz, log-spaced
                // k = 0 gives 100 Hz, k = 24 gives 1500 Hz and k = 12 about 387 Hz (100 × √15).
                const double f0 = 100.0 * std::pow(15.0, k / 24.0);
                // A seed per pitch makes the noise identical from run to run.
                const auto x = tone(Timbre(t), f0, rate, n, uint32_t(k + 1));
                const DetectorRun ours = runOurDetector(x, rate, stable, kEvalHop);
                const auto yin = runYin(x, rate, ours.frameSize, kEvalHop);
                // Only frames ending at least one engine frame in are judged, so both detectors
                // saw a full frame of signal; the bound on both sizes covers lists of different
                // length.
                for (size_t i = 0; i < ours.f0.size() && i < yin.size(); ++i)
                    if (ours.frameEnds[i] >= ours.frameSize)
                        tally.add(truthAt(Timbre(t), f0, rate, ours.frameEnds[i], ours.frameSize),
                                  ours.f0[i], yin[i]);
            }
            printRow(kTimbreNames[t], tally);
            all += tally;
        }
        printRow("all synthetic", all);
    }
}

// ---- speech ----

std::vector<float> upsampleBy2(const std::vector<double>& x) {
    // Doubles the sample rate with a windowed sinc: even outputs copy inputs, odd outputs lie
    // halfway between and sum 64 neighbours (k from −31 to 32) weighted by sinc times a raised
    // cosine; neighbours past either end count as zero.
    constexpr int kRadius = 32;
    std::vector<float> y(2 * x.size());
    for (size_t m = 0; m < y.size(); ++m) {
        if (m % 2 == 0) {
            y[m] = float(x[m / 2]);
            continue;
        }
        // pos is j + 0.5 for the nearest input, so d is never 0 and the sinc needs no special
        // case.
        const double pos = m / 2.0;
        double v = 0;
        for (int k = -kRadius + 1; k <= kRadius; ++k) {
            const long j = long(m / 2) + k;
            if (j < 0 || j >= long(x.size())) continue;
            const double d = pos - double(j);
            const double w = 0.5 + 0.5 * std::cos(kPi * d / (kRadius + 0.5));
            v += x[j] * std::sin(kPi * d) / (kPi * d) * w;
        }
        y[m] = float(v);
    }
    return y;
}

// The constant pitch of an utterance: the best harmonic-comb frequency (5 harmonics) within
// +-15 % of the asked pitch, per loud stretch; the median of the stretches, and their spread.
struct PitchCheck {
    double f0 = 0, spreadCents = 0;
};
PitchCheck measureConstantPitch(const std::vector<float>& x, double rate, double nominal) {
    // Stretches of 4096 samples are examined, every other one since the loop steps 2n.
    const int32_t n = 4096;
    double peak = 0;
    for (float v : x) peak = std::max(peak, double(std::fabs(v)));
    std::vector<double> found;
    std::vector<double> w(n);
    for (size_t s = 0; s + n <= x.size(); s += 2 * n) {
        double e = 0;
        for (int32_t i = 0; i < n; ++i) e += double(x[s + i]) * x[s + i];
        // Stretches whose RMS is under 5 % of the peak amplitude are skipped.
        if (std::sqrt(e / n) < 0.05 * peak) continue;
        // A Hann window limits leakage between comb candidates.
        for (int32_t i = 0; i < n; ++i) w[i] = x[s + i] * (0.5 - 0.5 * std::cos(2 * kPi * i / n));
        double best = 0, bestF = 0;
        // ±242 cents covers ±15 % (2^(242/1200) ≈ 1.150); each candidate sums the power of 5
        // harmonics from direct DFT sums, and the strongest one wins.
        for (double c = -242; c <= 242; c += 1) { // 1-cent grid, +-15 %
            const double f = nominal * std::exp2(c / 1200);
            double sum = 0;
            for (int h = 1; h <= 5; ++h) {
                double re = 0, im = 0;
                const double step = 2 * kPi * f * h / rate;
                for (int32_t i = 0; i < n; ++i) {
                    re += w[i] * std::cos(step * i);
                    im += w[i] * std::sin(step * i);
                }
                sum += re * re + im * im;
            }
            if (sum > best) best = sum, bestF = f;
        }
        found.push_back(bestF);
    }
    PitchCheck pc;
    if (found.empty()) return pc;
    std::sort(found.begin(), found.end());
    // The median stretch is the utterance's pitch.
    pc.f0 = found[found.size() / 2];
    // The 10th-to-90th-percentile spread in cents: with 10 stretches it uses found[1] and
    // found[9], and 198 against 202 Hz gives about 35 cents.
    pc.spreadCents = 1200 * std::log2(found[found.size() * 9 / 10] / found[found.size() / 10]);
    return pc;
}

// A frame counts as voiced when it is loud (within 30 dB of the utterance's loudest frame) and
// periodic at the known pitch (normalised correlation over one true period of at least 0.7).
bool voiced(const std::vector<float>& x, int64_t end, int32_t frame, double period,
            double loudest) {
    const int64_t begin = end - frame;
    const int32_t p = int32_t(std::lround(period));
    double e = 0, e1 = 0, e2 = 0, c = 0;
    for (int64_t i = begin; i < end; ++i) e += double(x[i]) * x[i];
    // 0.0316 ≈ 10^(−30/20), the 30 dB threshold as an amplitude ratio.
    if (std::sqrt(e / frame) < loudest * 0.0316) return false;
    // The correlation pairs each sample with the one a rounded true period later, over frame − p
    // pairs.
    for (int64_t i = begin; i + p < end; ++i) {
        c += double(x[i]) * x[i + p];
        e1 += double(x[i]) * x[i];
        e2 += double(x[i + p]) * x[i + p];
    }
    // A silent half of the pair counts as unvoiced instead of dividing by zero.
    return e1 > 0 && e2 > 0 && c / std::sqrt(e1 * e2) >= 0.7;
}

void speech() {
    std::vector<Utterance> corpus;
    std::string error;
    // A corpus that cannot be made skips the speech section, printing why; the run still succeeds.
    if (!makeSpeechCorpus(corpus, error)) {
        std::printf("\nspeech: skipped (%s)\n", error.c_str());
        return;
    }
    for (bool stable : {false, true}) {
        printHeader(stable ? "espeak-ng speech, 44.1 kHz, \"Stable\""
                           : "espeak-ng speech, 44.1 kHz, \"Responsive\"");
        Tally all;
        for (const Utterance& u : corpus) {
            const std::vector<float> x = upsampleBy2(u.samples);
            // The rate doubles with the samples, so frames and periods are counted at the
            // upsampled rate.
            const double rate = 2 * u.rate;
            const PitchCheck truth = measureConstantPitch(x, rate, u.nominalF0);
            // An utterance with no loud stretch yields f0 0 and is left out.
            if (truth.f0 <= 0) continue;
            const DetectorRun ours = runOurDetector(x, rate, stable, kEvalHop);
            const auto yin = runYin(x, rate, ours.frameSize, kEvalHop);
            double loudest = 0;
            // The loudest frame is taken over the same frames that are judged, as the reference
            // for voiced.
            for (int64_t end : ours.frameEnds) {
                if (end < ours.frameSize) continue;
                double e = 0;
                for (int64_t i = end - ours.frameSize; i < end; ++i) e += double(x[i]) * x[i];
                loudest = std::max(loudest, std::sqrt(e / ours.frameSize));
            }
            Tally tally;
            for (size_t i = 0; i < ours.f0.size() && i < yin.size(); ++i) {
                const int64_t end = ours.frameEnds[i];
                if (end < ours.frameSize) continue;
                // rate / truth.f0 is the true period in samples: 44100 / 150 = 294.
                if (!voiced(x, end, ours.frameSize, rate / truth.f0, loudest)) continue;
                tally.add(truth.f0, ours.f0[i], yin[i]);
            }
            char name[96];
            std::snprintf(name, sizeof name, "%s %.1f Hz (+-%.1f c)", u.label.c_str(), truth.f0,
                          truth.spreadCents / 2);
            printRow(name, tally);
            all += tally;
        }
        printRow("all speech", all);
    }
}

} // namespace
} // namespace Mirelo::quality

int main(int argc, char** argv) {
    bool withSpeech = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--no-speech")) {
            withSpeech = false;
        } else {
            std::fprintf(stderr, "usage: %s [--no-speech]\n", argv[0]);
            // Any argument other than --no-speech prints the usage and exits with status 2.
            return 2;
        }
    }
    std::printf(
        "Gross pitch error: decided period more than 3 %% from the truth, over the frames\n"
        "where the detector gave a pitch; \"no pitch\" over all judged frames. Frames every\n"
        "%d samples, both detectors on the same frame (ours: frame of the engine's mode).\n",
        Mirelo::quality::kEvalHop);
    Mirelo::quality::syntheticTones();
    if (withSpeech) Mirelo::quality::speech();
    return 0;
}
