#pragma once
// The desktop window, in builds that have one: it registers itself when linked in, and the
// command line hands it a world that is ready to run.
#include <string>

namespace vx {
class World;
}

namespace vx::app {

struct WindowOptions {
    int width = 1280, height = 800;  // window size in screen coordinates
    bool fullscreen = false;
    bool vsync = true;
    bool sound = true;
    std::string screenshot;   // write a PNG of the window ...
    double screenshotAt = 0;  // ... once game time reaches this
    double seconds = -1;      // quit once game time reaches this (< 0: run until closed)
    float fps = 0;            // > 0: fixed frame time 1 / fps instead of the measured one
};

using WindowMain = int (*)(World& world, const WindowOptions& options);

void RegisterWindowMain(WindowMain run);
// nullptr when this build has no window.
WindowMain FindWindowMain();

// The controls, as --help and the README list them.
const char* ControlsText();

}  // namespace vx::app
