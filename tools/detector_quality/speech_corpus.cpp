/*
 * Builds a speech corpus whose pitch is known by running espeak-ng once for each pitch and
 * sentence. makeSpeechCorpus creates a temporary directory, and makeDataOverlay fills it with
 * links to the installed espeak-ng data plus one flat-pitch voice variant per entry of kPitches.
 * Each pitch and line pair is then rendered to a WAV through run(), read back with readWav16 and
 * appended to the output. The overlay must exist before any spawn, because every espeak-ng call is
 * pointed at it with --path. The directory is removed at the end, whether or not every step
 * succeeded.
 */
#include "tools/detector_quality/speech_corpus.h"

#include "tools/detector_quality/wav_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Mirelo::quality {

namespace fs = std::filesystem;

namespace {

struct Line {
    const char* language;
    const char* text;
};

// Every line is spoken at every pitch, so a full run yields 5 × 3 = 15 utterances.
const Line kLines[] = {
    {"en", "The quick brown fox jumps over the lazy dog, while we are singing along all day."},
    {"en", "Would you like a cup of tea? I really think we should leave before the rain begins."},
    {"de", "Heute morgen haben wir lange gesungen, und die Lieder waren wunderbar."},
};
// In Hz; int(f) gives the variant names, so 165.0 becomes "flat165".
const double kPitches[] = {100.0, 130.0, 165.0, 220.0, 300.0};

const char* const kDataDirs[] = {"/usr/lib/x86_64-linux-gnu/espeak-ng-data",
                                 "/usr/share/espeak-ng-data", "/usr/local/share/espeak-ng-data"};

// Runs a program with fixed arguments (no shell) and waits for it.
bool run(const std::vector<std::string>& args) {
    // posix_spawnp takes non-const char pointers, hence the const_cast; the strings in args
    // outlive the call, and the array is null-terminated for exec.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // Only a normal exit with status 0 counts; a nonzero status or death by a signal is a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A private copy of espeak-ng's data directory (links to the installed files) with voice variants
// of our own: one constant pitch each (base pitch = range).
bool makeDataOverlay(const fs::path& root, std::string& error) {
    fs::path system;
    // Every candidate is checked and the last existing one wins, because the loop keeps
    // overwriting.
    for (const char* d : kDataDirs)
        if (fs::is_directory(d)) system = d;
    if (system.empty()) {
        error = "espeak-ng data directory not found";
        return false;
    }
    const fs::path data = root / "espeak-ng-data";
    fs::create_directories(data / "voices" / "!v");
    // Top-level entries are linked, but "voices" is rebuilt one level down so new files can go
    // under voices/!v without writing into the installed tree; the installed "!v" is not linked.
    // These filesystem calls throw on error rather than setting error.
    for (const auto& e : fs::directory_iterator(system))
        if (e.path().filename() != "voices")
            fs::create_symlink(e.path(), data / e.path().filename());
    for (const auto& e : fs::directory_iterator(system / "voices"))
        if (e.path().filename() != "!v")
            fs::create_symlink(e.path(), data / "voices" / e.path().filename());
    for (double f : kPitches) {
        // The file name flat<Hz> matches the "+flat<Hz>" suffix that makeSpeechCorpus asks for.
        std::ofstream v(data / "voices" / "!v" / ("flat" + std::to_string(int(f))));
        // Base and range are equal, so the pitch is constant, and flutter 0 removes wobble; 100
        // and 130 Hz are male, while 165, 220 and 300 are female.
        v << "language variant\nname flat" << int(f) << "\ngender " << (f < 150 ? "male" : "female")
          << "\npitch " << int(f) << ' ' << int(f) << "\nflutter 0\n";
    }
    return true;
}

} // namespace

bool makeSpeechCorpus(std::vector<Utterance>& out, std::string& error) {
    // mkdtemp replaces the XXXXXX in place, which is why the writable pattern.data() is passed.
    std::string pattern = (fs::temp_directory_path() / "mirelo-detector-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot create a temporary directory";
        return false;
    }
    const fs::path root = pattern;
    // If the overlay fails, ok is false, the loops stop at once and cleanup still runs.
    bool ok = makeDataOverlay(root, error);
    int index = 0;
    for (double f : kPitches) {
        for (const Line& line : kLines) {
            // The breaks below only leave the inner loop, so this check is what ends every later
            // pitch. Utterances already appended stay in out on failure, since out is never
            // cleared.
            if (!ok) break;
            // The index runs across both loops, so the names u0 … u14 never collide.
            const fs::path wav = root / ("u" + std::to_string(index++) + ".wav");
            // For example, "de+flat220" selects the German voice with the flat220 variant; this
            // string also becomes the label.
            const std::string voice = std::string(line.language) + "+flat" + std::to_string(int(f));
            // The text goes as a single argument with no shell, so its punctuation needs no
            // quoting.
            if (!run({"espeak-ng", "--path=" + root.string(), "-v", voice, "-w", wav.string(),
                      line.text})) {
                error = "espeak-ng failed (is it installed?)";
                ok = false;
                break;
            }
            WavData w;
            if (!readWav16(wav.string(), w)) {
                error = "unreadable WAV from espeak-ng";
                ok = false;
                break;
            }
            out.push_back({voice, f, w.rate, std::move(w.samples)});
        }
    }
    // The error_code overload keeps a failed removal from throwing or changing the result.
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return ok;
}

} // namespace Mirelo::quality
