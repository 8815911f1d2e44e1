// vexhold_synth PARAMS.json OUTDIR [INDEX.json]: renders every clip of PARAMS into OUTDIR/NAME.wav
// and, given the clip index the game reads, checks that it lists every clip with its length.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Synth.h"
#include "Wav.h"

// Every clip in the index with the length it is rendered at, and nothing else.
int CheckIndex(const nlohmann::json& clips, const char* indexPath) {
    std::ifstream in(indexPath);
    const nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
    if (index.is_discarded() || !index.contains("clips") || !index["clips"].is_object()) {
        std::fprintf(stderr, "synth: %s is not a clip index\n", indexPath);
        return 1;
    }
    int failures = 0;
    for (const auto& [name, clipParams] : clips.items()) {
        // A clip missing from the index becomes null here, which is not a number, so it gets the
        // same message as a wrong length.
        const nlohmann::json& listed = index["clips"].value(name, nlohmann::json());
        if (!listed.is_number() || std::abs(listed.get<double>() - clipParams.value("length", 0.0)) > 1e-6) {
            std::fprintf(stderr, "synth: %s: clip %s should be listed with length %g\n", indexPath, name.c_str(),
                         clipParams.value("length", 0.0));
            ++failures;
        }
    }
    // The loop above finds clips the index lacks or lists with a wrong length; this one goes the
    // other way and finds entries that have no clip.
    for (const auto& [name, length] : index["clips"].items())
        if (!clips.contains(name)) {
            std::fprintf(stderr, "synth: %s lists %s, which synth parameters do not make\n", indexPath, name.c_str());
            ++failures;
        }
    return failures;
}

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: vexhold_synth PARAMS.json OUTDIR [INDEX.json]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    nlohmann::json params = nlohmann::json::parse(in, nullptr, false);
    if (params.is_discarded() || !params.contains("clips") || !params["clips"].is_object()) {
        std::fprintf(stderr, "synth: %s is not a clip list\n", argv[1]);
        return 1;
    }
    // One rate serves the whole run. Render and WriteWav must be given the same value, or the
    // files would play at the wrong pitch and speed.
    const int rate = params.value("sampleRate", 44100);
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    int failures = 0;
    for (const auto& [name, clipParams] : params["clips"].items()) {
        const synth::Clip clip = synth::Render(clipParams, rate);
        const std::string path = std::string(argv[2]) + "/" + name + ".wav";
        // A clip with an error is not written, and the loop carries on so that the remaining clips
        // are still rendered.
        if (!clip.error.empty()) {
            std::fprintf(stderr, "synth: clip %s: %s\n", name.c_str(), clip.error.c_str());
            ++failures;
        } else if (!synth::WriteWav(path, clip.samples, rate)) {
            std::fprintf(stderr, "synth: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    // The check compares the index with the parameters, not with the files written, so it works
    // even after a clip has failed. Its mismatches add to the same count, and any of them makes
    // the exit status 1.
    if (argc == 4) failures += CheckIndex(params["clips"], argv[3]);
    return failures == 0 ? 0 : 1;
}
