/*
 * Turns the command line into a RunOptions and hands it to the validator, the window or the
 * headless runner. ParseCommandLine declares the options to CLI11, whose validators refuse bad
 * values while parsing, and reports through its return value whether the run may go on. RunCli
 * acts on that result and returns the exit code of whatever it started. The validators share one
 * convention: an empty string accepts the value, and other text is the message shown to the user.
 */
#include "app/Cli.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/Controls.h"
#include "app/FrontEnd.h"
#include "engine/Paths.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/Validation.h"

namespace vx::app {
namespace {

// Only help text: ParseCommandLine puts it below the option list, followed by ControlsText. A
// change to the script commands has to be repeated here by hand.
const char* kFooter = R"(
Script lines: <seconds since start, unscaled> <command> <arguments>; '#' starts a comment.
  call PATH:Type.Operation [ARG]    set PATH:Type.field VALUE    set-static Type.field VALUE
  dump PATH:Type.field              dump-static Type.field          dump PATH:Type.* (every field)
  PATH:Entity.activeSelf|activeInHierarchy  PATH:Transform.position|localPosition|eulerAngles|
  localEulerAngles|localScale|lossyScale (set and dump)
  background  foreground  quit
  touch-down ID X Y  touch-move ID X Y  touch-up ID  pointer-down X Y  pointer-up X Y
  key-down NAME  key-up NAME  press PATH  release PATH  click PATH
  pad-axis LeftX|LeftY|RightX|RightY|LeftTrigger|RightTrigger VALUE   pad-button NAME down|up
PATH is entity names joined by '/' from a scene root; '*' is the first active entity with that
component type. VALUE is JSON text, or a bare word taken as a string.)";

// CLI11's number checks compare with < and >, which NaN passes; infinity is no limit either.
const CLI::Validator kFinite(
    [](std::string& text) -> std::string {
        double v = 0;
        if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v)) return "'" + text + "' is not a finite number";
        return {};
    },
    "");

// A run of more frames than this is a mistake (over six months at 60 frames a second), and
// larger texts only get here clamped to the integer's maximum.
constexpr long kMaxFrames = 1000000000;

// The error_code overloads report a failed lookup as false instead of throwing, so a path that
// can't be examined is refused as one that does not exist.
const CLI::Validator kFolder(
    [](std::string& path) -> std::string {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return "the folder '" + path + "' does not exist";
        if (!std::filesystem::is_directory(path, ec)) return "'" + path + "' is a file, not a folder";
        return {};
    },
    "");

// Refuses only missing paths and folders, so a script may also come from something that isn't a
// regular file, such as a pipe.
const CLI::Validator kScriptFile(
    [](std::string& path) -> std::string {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return "the script '" + path + "' does not exist";
        if (std::filesystem::is_directory(path, ec)) return "the script '" + path + "' is a folder, not a file";
        return {};
    },
    "");

const CLI::Validator kSceneName(
    [](std::string& scene) -> std::string {
        std::error_code ec;
        // Only text that SceneFiles takes for a file path is looked up on disk. A plain scene name
        // passes unchecked, and so does a path to a missing file; neither is reported at this
        // stage.
        if (SceneFiles::IsFilePath(scene) && std::filesystem::is_directory(scene, ec))
            return "the scene '" + scene + "' is a folder, not a scene file";
        return {};
    },
    "");

// "auto" or a scale; stores 0 for "auto".
CLI::Validator RenderScaleOption(std::optional<float>& scale) {
    // This check also stores its result: the lambda writes through the captured reference, so the
    // optional must outlive the parse. It stays untouched when the option is absent, which keeps
    // "not given" apart from the 0 of "auto".
    return CLI::Validator(
        [&scale](std::string& text) -> std::string {
            if (text == "auto") {
                scale = 0.0f;
                return {};
            }
            double v = 0;
            // A typed 0 is refused by name because 0 is the stored form of "auto". The range test
            // gets the value already narrowed to float, the same value that is stored.
            if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v) || v == 0 ||
                !ValidRenderScale(float(v)))
                return "'" + text + "' is neither auto nor a scale from 0.5 to 1";
            scale = float(v);
            return {};
        },
        "");
}

int Validate(const RunOptions& options) {
    // An empty installedData means --installed-data was not given, and the game's own folder is
    // checked.
    const std::string dir = options.installedData.empty() ? Paths::InstalledDataPath() : options.installedData;
    const Validation::Result result = Validation::Run(dir);
    for (const DataIssue& issue : result.issues) std::printf("%s\n", issue.Text().c_str());
    if (result.issues.empty()) {
        std::printf("validate: %d files, no errors\n", result.files);
        return 0;
    }
    // The plural follows the count: "3 files, 1 error" but "3 files, 2 errors". The 1 returned
    // below makes the process fail, so a build script can rely on the exit code.
    std::printf("validate: %d files, %zu error%s\n", result.files, result.issues.size(),
                result.issues.size() == 1 ? "" : "s");
    return 1;
}

}  // namespace

int ParseCommandLine(int argc, const char* const* argv, RunOptions& o, bool& validate, std::ostream& out,
                     std::ostream& err) {
    CLI::App app{"Vexhold: a first-person helicopter sniper game.", "vexhold"};
    app.footer(std::string(kFooter) + "\n\n" + ControlsText());
    validate = false;
    // These three are parsed into locals and copied to the options only if they were given. Thus
    // `--frames 0` sets o.frames to 0, while leaving it out keeps o.frames as the caller passed
    // it.
    double seconds = 0;
    long frames = 0;
    uint64_t seed = 0;

    app.add_flag("--headless", o.headless, "Run without window or sound device");
    app.add_option("--scene", o.scene, "Start at this scene (a name, or a path to a scene file)")
        ->type_name("NAME|FILE")
        ->check(kSceneName);
    app.add_option("--data-dir", o.dataDir, "Persistent data folder (preferences, save file, caches, log)")
        ->type_name("DIR");
    app.add_option("--installed-data", o.installedData,
                   "Folder of scenes, templates and the build order (default: the game's own)")
        ->type_name("DIR")
        ->check(kFolder);
    app.add_option("--pref", o.prefs, "Set a preference before start: an integer, a float with a dot, "
                                      "or a quoted string")
        ->type_name("KEY=VALUE");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random generator (default: from the clock)")
                       ->type_name("N");
    // The finite check is joined to the range because NaN can slip through the latter. The empty
    // description keeps the range's own wording out of the help, where type_name already shows N.
    auto* fpsOpt = app.add_option("--fps", o.fps, "Frames per second headless (default 60); in the window, a "
                                                  "fixed frame time of 1/N instead of the measured one")
                       ->type_name("N")
                       ->check(kFinite & CLI::Range(1.0, 10000.0).description(""));
    auto* secondsOpt = app.add_option("--seconds", seconds, "Stop after this many seconds (unscaled)")
                           ->type_name("S")
                           ->check(kFinite & CLI::NonNegativeNumber.description(""));
    auto* framesOpt = app.add_option("--frames", frames, "Stop after this many frames")
                          ->type_name("N")
                          ->check(CLI::Range(0L, kMaxFrames).description(""));
    app.add_option("--until-scene", o.untilScene, "Stop at the end of the frame in which this scene became active")
        ->type_name("NAME");
    app.add_option("--script", o.script, "Timed input and commands (see below)")->type_name("FILE")->check(kScriptFile);
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    app.add_option("--autoplay-miss", o.autoplayMiss, "The bot aims this many degrees off (a poor player)")
        ->type_name("DEG");
    app.add_option("--report", o.report, "Write a JSON report of the run ('-' for standard output)")
        ->type_name("FILE|-");
    app.add_flag("--validate", validate, "Check every data file strictly; exit non-zero on any error");
    app.add_option("--screenshot", o.screenshot, "Window: write a PNG of the window at the game time --at")
        ->type_name("FILE");
    app.add_option("--at", o.screenshotAt, "Window: game time of the screenshot, seconds (default 0)")
        ->type_name("S")
        ->check(kFinite & CLI::NonNegativeNumber.description(""));
    app.add_option("--width", o.width, "Screen width (default 1280)")->type_name("N")->check(CLI::Range(160, 16384));
    app.add_option("--height", o.height, "Screen height (default 800)")->type_name("N")->check(CLI::Range(100, 16384));
    app.add_flag("--fullscreen", o.fullscreen, "Window: start in full screen");
    // Vsync and sound are switched off by naming them, so a callback clears the field; without the
    // flag it keeps its value.
    app.add_flag_callback("--no-vsync", [&o] { o.vsync = false; }, "Window: do not wait for the screen's refresh");
    app.add_flag_callback("--no-sound", [&o] { o.sound = false; }, "Window: do not open a sound device");
    // Only gives CLI11 somewhere to put the raw text; the number reaches o.renderScale through the
    // check.
    std::string renderScale;
    app.add_option("--render-scale", renderScale,
                   "Window: draw the world at this share of the screen's size (0.5 to 1; the HUD stays "
                   "sharp), or auto to hold 60 frames per second (default: the renderScale preference, else 1)")
        ->type_name("S|auto")
        ->check(RenderScaleOption(o.renderScale));

    // CLI11 also throws for --help. Its exit prints help to `out` or the error to `err` and
    // returns the matching code, 0 for help. The options may be partly filled by then and should
    // not be used.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err);
    }
    // An option converts to true when it appeared on the command line, whatever its value.
    if (*seedOpt) o.seed = seed;
    if (*secondsOpt) o.seconds = seconds;
    if (*framesOpt) o.frames = frames;
    // o.fps has a value either way, so this flag records whether the user asked for a fixed frame
    // time.
    o.fixedStep = bool(*fpsOpt);
    return -1;
}

int RunCli(int argc, char** argv) {
    RunOptions o;
    bool validate = false;
    // Zero counts as finished too, since help returns it; only -1 lets the run continue.
    if (const int code = ParseCommandLine(argc, argv, o, validate, std::cout, std::cerr); code >= 0) return code;

    // Validation comes before any front end is chosen, so it needs no window even without
    // --headless.
    if (validate) return Validate(o);
    if (!o.headless) {
        // When no window front end is available the condition is false and the run falls through
        // to the headless runner.
        if (FrontEnd window = WindowFrontEnd()) return window(o);
    }
    return RunHeadless(o);
}

}  // namespace vx::app
