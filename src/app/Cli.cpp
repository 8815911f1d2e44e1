#include "app/Cli.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/FrontEnd.h"
#include "engine/Paths.h"
#include "engine/scene/Validation.h"

namespace vx::app {
namespace {

const char* kFooter = R"(
Script lines: <seconds since start, unscaled> <command> <arguments>; '#' starts a comment.
  call PATH:Type.Operation [ARG]    set PATH:Type.field VALUE    set-static Type.field VALUE
  dump PATH:Type.field              dump-static Type.field
  background  foreground  quit
  touch-down ID X Y  touch-move ID X Y  touch-up ID  pointer-down X Y  pointer-up X Y
  key-down NAME  key-up NAME  press PATH  release PATH  click PATH
PATH is entity names joined by '/' from a scene root; '*' is the first active entity with that
component type. VALUE is JSON text, or a bare word taken as a string.)";

int Validate(const RunOptions& options) {
    const std::string dir = options.installedData.empty() ? Paths::InstalledDataPath() : options.installedData;
    const Validation::Result result = Validation::Run(dir);
    for (const DataIssue& issue : result.issues) std::printf("%s\n", issue.Text().c_str());
    if (result.issues.empty()) {
        std::printf("validate: %d files, no errors\n", result.files);
        return 0;
    }
    std::printf("validate: %d files, %zu error%s\n", result.files, result.issues.size(),
                result.issues.size() == 1 ? "" : "s");
    return 1;
}

}  // namespace

int RunCli(int argc, char** argv) {
    CLI::App app{"Vexhold: a first-person helicopter sniper game.", "vexhold"};
    app.footer(kFooter);
    RunOptions o;
    bool validate = false;
    double seconds = 0;
    long frames = 0;
    uint64_t seed = 0;

    app.add_flag("--headless", o.headless, "Run without window or sound device");
    app.add_option("--scene", o.scene, "Start at this scene (a name, or a path to a scene file)")
        ->type_name("NAME|FILE");
    app.add_option("--data-dir", o.dataDir, "Persistent data folder (preferences, save file, caches, log)")
        ->type_name("DIR");
    app.add_option("--installed-data", o.installedData,
                   "Folder of scenes, templates and the build order (default: the game's own)")
        ->type_name("DIR");
    app.add_option("--pref", o.prefs, "Set a preference before start: an integer, a float with a dot, "
                                      "or a quoted string")
        ->type_name("KEY=VALUE");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random generator (default: from the clock)")
                       ->type_name("N");
    app.add_option("--fps", o.fps, "Headless frames per second (default 60)")
        ->type_name("N")
        ->check(CLI::Range(1.0, 10000.0).description(""));
    auto* secondsOpt = app.add_option("--seconds", seconds, "Stop after this many seconds (unscaled)")
                           ->type_name("S")
                           ->check(CLI::NonNegativeNumber.description(""));
    auto* framesOpt = app.add_option("--frames", frames, "Stop after this many frames")
                          ->type_name("N")
                          ->check(CLI::NonNegativeNumber.description(""));
    app.add_option("--until-scene", o.untilScene, "Stop at the end of the frame in which this scene became active")
        ->type_name("NAME");
    app.add_option("--script", o.script, "Timed input and commands (see below)")->type_name("FILE");
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    app.add_option("--report", o.report, "Write a JSON report of the run ('-' for standard output)")
        ->type_name("FILE|-");
    app.add_flag("--validate", validate, "Check every data file strictly; exit non-zero on any error");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (*seedOpt) o.seed = seed;
    if (*secondsOpt) o.seconds = seconds;
    if (*framesOpt) o.frames = frames;

    if (validate) return Validate(o);
    if (!o.headless) {
        if (FrontEnd window = WindowFrontEnd()) return window(o);
    }
    return RunHeadless(o);
}

}  // namespace vx::app
