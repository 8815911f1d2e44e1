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

inline bool IsRed(const uint8_t* p) { return p[0] > 100 && p[1] < 40 && p[2] < 40; }
inline bool IsBlue(const uint8_t* p) { return p[2] > 200 && p[0] < 30 && p[1] < 30; }
inline bool IsYellow(const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] < 80; }
inline bool IsGreen(const uint8_t* p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; }
inline bool IsWhite(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

}  // namespace vx::desktop::test
