// vexhold_synth PARAMS.json OUTDIR: renders every clip of PARAMS into OUTDIR/NAME.wav.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Synth.h"
#include "Wav.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexhold_synth PARAMS.json OUTDIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    nlohmann::json params = nlohmann::json::parse(in, nullptr, false);
    if (params.is_discarded() || !params.contains("clips") || !params["clips"].is_object()) {
        std::fprintf(stderr, "synth: %s is not a clip list\n", argv[1]);
        return 1;
    }
    const int rate = params.value("sampleRate", 44100);
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    int failures = 0;
    for (const auto& [name, spec] : params["clips"].items()) {
        const synth::Clip clip = synth::Render(spec, rate);
        const std::string path = std::string(argv[2]) + "/" + name + ".wav";
        if (!clip.error.empty()) {
            std::fprintf(stderr, "synth: clip %s: %s\n", name.c_str(), clip.error.c_str());
            ++failures;
        } else if (!synth::WriteWav(path, clip.samples, rate)) {
            std::fprintf(stderr, "synth: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
