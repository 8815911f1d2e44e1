#include "app/Cli.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/WindowMain.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace vx::app {

int RunCli(int argc, char** argv) {
    CLI::App cli{"Vexhold: a first-person helicopter sniper game."};
    cli.footer(ControlsText());
    bool headless = false;
    std::string scene, dataDir;
    long long seed = -1;
    WindowOptions window;
    cli.add_flag("--headless", headless, "run without window or sound device");
    cli.add_option("--scene", scene, "start at this scene");
    cli.add_option("--data-dir", dataDir, "the persistent data folder");
    cli.add_option("--seed", seed, "seed of the random numbers");
    cli.add_option("--seconds", window.seconds, "quit after this much game time");
    cli.add_option("--fps", window.fps, "fixed frame rate (each frame advances 1/fps seconds)");
    cli.add_option("--screenshot", window.screenshot, "write a PNG of the window (see --at)");
    cli.add_option("--at", window.screenshotAt, "game time of the screenshot, seconds");
    cli.add_option("--width", window.width, "window width")->check(CLI::Range(160, 16384));
    cli.add_option("--height", window.height, "window height")->check(CLI::Range(100, 16384));
    cli.add_flag("--fullscreen", window.fullscreen, "start in full screen");
    cli.add_flag("!--no-vsync", window.vsync, "do not wait for the screen's refresh");
    cli.add_flag("!--no-sound", window.sound, "do not open a sound device");
    CLI11_PARSE(cli, argc, argv);

    if (!dataDir.empty()) Paths::SetPersistentDataPath(dataDir);
    if (seed >= 0) Random::Seed(static_cast<uint64_t>(seed));
    if (headless) {
        std::puts("vexhold: the headless runner is not built yet");
        return 0;
    }
    WindowMain run = FindWindowMain();
    if (!run) {
        std::fprintf(stderr, "vexhold: this build has no window; use --headless\n");
        return 2;
    }
    World world;
    return run(world, window);
}

}  // namespace vx::app
