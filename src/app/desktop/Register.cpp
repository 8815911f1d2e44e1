// Puts the window behind the command line when the front end is linked in.
#include <cstdio>

#include "app/WindowMain.h"
#include "app/desktop/DesktopApp.h"

namespace vx::desktop {
namespace {

int RunWindow(World& world, const app::WindowOptions& o) {
    DesktopOptions options;
    options.window.width = o.width;
    options.window.height = o.height;
    options.window.fullscreen = o.fullscreen;
    options.window.vsync = o.vsync;
    options.sound = o.sound;
    options.screenshot = o.screenshot;
    options.screenshotAt = o.screenshotAt;
    options.seconds = o.seconds;
    options.fixedFps = o.fps;
    DesktopApp app;
    std::string error;
    if (!app.Start(world, options, error)) {
        std::fprintf(stderr, "vexhold: %s\n", error.c_str());
        std::fprintf(stderr, "vexhold: no window could be opened; is a display available? "
                             "(--headless runs without one)\n");
        return 3;
    }
    return app.Run();
}

const bool kRegistered = (app::RegisterWindowMain(&RunWindow), true);

}  // namespace
}  // namespace vx::desktop
