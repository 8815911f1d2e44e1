#pragma once
// What the command line asked for; shared by the headless runner and the window front end.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::app {

// The window's render scale: the share of the screen's width and height the world is drawn at.
// 0 stands for automatic (picked to hold the frame rate); others lie in kMinRenderScale…1.
inline constexpr float kMinRenderScale = 0.5f;
inline bool ValidRenderScale(float scale) { return scale == 0 || (scale >= kMinRenderScale && scale <= 1); }

struct RunOptions {
    bool headless = false;
    std::string scene;          // name or file; empty: the start-up scene of the build order
    std::string dataDir;        // persistent data folder; empty: the user's default
    std::string installedData;  // scenes, templates ...; empty: the built-in data folder
    std::vector<std::string> prefs;  // KEY=VALUE
    std::optional<uint64_t> seed;
    double fps = 60;
    std::optional<double> seconds;  // unscaled seconds to run
    std::optional<long> frames;
    std::string untilScene;
    std::string script;
    bool autoplay = false;
    float autoplayMiss = 0;  // degrees the bot's aim is off, to show that a bad player loses
    std::string report;  // file, "-" for standard output, empty for none

    // The window only.
    bool fixedStep = false;   // --fps given: every frame advances exactly 1 / fps
    std::string screenshot;   // PNG of the window once game time reaches screenshotAt
    double screenshotAt = 0;
    int width = 1280, height = 800;  // window size in screen coordinates; headless, the screen's
    bool fullscreen = false;
    bool vsync = true;
    bool sound = true;
    std::optional<float> renderScale;  // --render-scale; unset: the "renderScale" preference
};

}  // namespace vx::app
