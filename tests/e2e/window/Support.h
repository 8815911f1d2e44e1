#pragma once
// Small helpers of the window tests: runs of the game binary, temporary folders, PNG files,
// pixel counts.
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace vx::desktop::test {

struct Outcome {
    int code = -1;
    std::string output;  // standard output and standard error
};

// Runs the built game with `args`, after `environment` (variable assignments) when given.
inline Outcome Vexhold(const std::string& args, const std::string& environment = {}) {
    const std::string command = environment + " " + VEXHOLD_BINARY + " " + args + " 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("vexhold-window-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// RGBA pixels, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool Load(const std::string& file) {
        int channels = 0;
        stbi_uc* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
        if (!data) return false;
        rgba.assign(data, data + size_t(width) * size_t(height) * 4);
        stbi_image_free(data);
        return true;
    }
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    // Share of the pixels in [x0, x1) × [y0, y1) for which `test` holds.
    template <class F>
    double Share(int x0, int y0, int x1, int y1, F&& test) const {
        int hits = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) hits += test(At(x, y)) ? 1 : 0;
        return double(hits) / double((x1 - x0) * (y1 - y0));
    }
};

// A windowed run of the game that takes one screenshot.
struct ShotRun {
    std::string name = "shot";  // the PNG is FOLDER/NAME.png, the data folder FOLDER/NAME
    std::string scene;          // a scene name or file
    double at = 0.1;            // when the screenshot is taken
    double seconds = 0.2;       // when the run ends
    int width = 640, height = 400;
    std::string options;  // more command-line options (a script, preferences ...)
};

// Runs `run` at 30 frames a second without sound and loads its screenshot: an empty image when
// the run failed or wrote none. `output` gets what the run printed.
inline Image Screenshot(const std::string& folder, const ShotRun& run, std::string& output) {
    const std::string png = folder + "/" + run.name + ".png";
    const Outcome outcome = Vexhold("--scene " + run.scene + " --screenshot " + png + " --at " + std::to_string(run.at) +
                                    " --seconds " + std::to_string(run.seconds) + " --fps 30 --width " +
                                    std::to_string(run.width) + " --height " + std::to_string(run.height) +
                                    " --no-sound --data-dir " + folder + "/" + run.name + " " + run.options);
    output = outcome.output;
    Image shot;
    if (outcome.code == 0) shot.Load(png);
    return shot;
}

inline bool IsRed(const uint8_t* p) { return p[0] > 100 && p[1] < 40 && p[2] < 40; }
inline bool IsBlue(const uint8_t* p) { return p[2] > 200 && p[0] < 30 && p[1] < 30; }
inline bool IsYellow(const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] < 80; }
inline bool IsGreen(const uint8_t* p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; }
inline bool IsWhite(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

}  // namespace vx::desktop::test
