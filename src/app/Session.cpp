/*
 * Carries one run of the game from its options to the JSON report. Begin merges the options with
 * those of a recorded script, seeds the generator, opens the preferences, builds the world and
 * loads the first scene. The caller then repeats Frame until Finished says so, and closes with
 * End. Script commands and the bot act on the same world and are counted in the same table. Begin
 * returning false still leaves a world, so End can write a report that carries the logged reason.
 */
#include "app/Session.h"
#include "app/StartupProfile.h"

#include "app/FrontEnd.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/json/JsonText.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"

namespace vx::app {
namespace {

// Built on first use, so a module can register its section even while static objects are still
// being set up.
std::map<std::string, ReportSection>& Sections() {
    static std::map<std::string, ReportSection> sections;
    return sections;
}

// Starting "Level7" directly also chooses level 7, as the level menu would have.
void ChooseLevelOf(const std::string& scene) {
    // The whole name must match, so "Level7b" chooses nothing. Six digits at most keep std::stoi
    // within the range of int.
    static const std::regex level("Level([0-9]{1,6})");
    std::smatch m;
    if (!std::regex_match(scene, m, level)) return;
    const StaticFieldInfo* selected = Types::FindStatic("LevelSelection", "selectedLevel");
    if (!selected) return;
    const std::string err = selected->set(Json(std::stoi(m[1].str())));
    if (!err.empty()) Log::Error("LevelSelection.selectedLevel: {}", err);
}

// In seconds. A time counts as reached when it is this close: with elapsed_ at 1.9999999995 a
// command at 2 runs now, not a frame later.
const double kTimeEpsilon = 1e-9;
// Far beyond any hand-written or recorded script; a bigger "script" is the wrong file.
constexpr size_t kMaxScriptBytes = 8u << 20;

}  // namespace

// A second section under the same key replaces the first; an empty function keeps its key out of
// the report.
void SetReportSection(const std::string& key, ReportSection section) { Sections()[key] = std::move(section); }

Session::Session(RunOptions options) : options_(std::move(options)) {}

// A session dropped without End is still closed in order and its report written. End clears
// world_, so nothing is closed twice.
Session::~Session() {
    if (world_) End(nullptr);
}

void Session::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    Log::ClearLines();
    Log::SetClock(0, 0);
    if (!options_.installedData.empty()) Paths::SetInstalledDataPath(options_.installedData);
    if (!options_.dataDir.empty()) Paths::SetPersistentDataPath(options_.dataDir);
    // Asked for only after the folder override above, so the log lands in the folder this run
    // uses.
    Log::SetFile(Paths::PersistentDataPath() + "/vexhold.log");
}

bool Session::Begin() {
    Prepare();
    const std::string& dataFolder = Paths::PersistentDataPath();
    // A recorded script says how its run was started: read it before anything it sets.
    std::string scriptText;
    const bool scriptRead = ReadScript(scriptText);
    if (scriptRead) TakeRecordedRun(scriptText);
    // By now options_.seed may be the recording's. The seed is kept in seed_ even when the clock
    // supplied it, so that a new recording can name it.
    seed_ = options_.seed ? *options_.seed : Random::ClockSeed();
    Random::Seed(seed_);

    Prefs::Open(dataFolder);
    // Later entries win: the recorded preferences stand in front, so a command-line value for the
    // same key is set after them.
    for (const std::string& pref : options_.prefs) {
        // Split at the first "=": "name=a=b" sets name to "a=b".
        const size_t eq = pref.find('=');
        if (eq == std::string::npos || eq == 0) {
            Log::Error("--pref '{}': expected KEY=VALUE", pref);
            continue;
        }
        const std::string err = Prefs::SetFromText(pref.substr(0, eq), pref.substr(eq + 1));
        if (!err.empty()) Log::Error("--pref '{}': {}", pref, err);
    }

    world_ = std::make_unique<World>();
    world_->GetSystem<PrefsSystem>();
    world_->GetSystem<Audio>();  // headless, its output records what played
    if (options_.headless) world_->GetSystem<Input>().SetScreenSize(options_.width, options_.height);
    scenes_ = &world_->GetSystem<SceneManager>();
    // Added before the first load, so that scene can be listed too. While begun_ is false a match
    // with --until-scene does not count, so the starting scene cannot end the run.
    scenes_->AddLoadedListener([this](const std::string& name) {
        sceneLog_.push_back({{"name", name}, {"t", world_->time().time}});
        if (begun_ && !options_.untilScene.empty() && name == options_.untilScene) untilReached_ = true;
    });

    if (!scriptRead) return false;  // after the world exists, so the report carries the reason
    script_ = ParseScript(scriptText);
    // Script errors are logged but do not stop the run; the commands that were parsed still run.
    for (const std::string& e : script_.errors) Log::Error("{}", e);
    if (options_.autoplay) bot_ = std::make_unique<Autoplay>(*world_, botInputs_, AutoplaySettings{.missDegrees = options_.autoplayMiss});

    std::string scene = options_.scene;
    if (scene.empty()) {
        const SceneFiles::BuildOrder order = SceneFiles::ReadBuildOrder();
        if (order.scenes.empty()) {
            Log::Error("no start-up scene: {}", order.error.empty() ? "the build order lists none" : order.error);
            return false;
        }
        scene = order.scenes.front();
    }
    // Chosen before the load, so whatever runs during it already finds the right level.
    ChooseLevelOf(SceneFiles::SceneName(scene));
    StartupProfile::Mark("data folder, preferences, world");
    if (!scenes_->LoadSceneNow(scene)) return false;
    StartupProfile::Mark("first scene loaded");
    if (!options_.record.empty()) StartRecording(scene);
    begun_ = true;
    // Commands due at time 0 run here, before the first frame, and after the recorder was opened.
    RunDueCommands();
    return true;
}

// No script is a success with empty text; false means that a named script could not be used.
bool Session::ReadScript(std::string& text) {
    if (options_.script.empty()) return true;
    std::error_code ec;
    // The error code keeps a bad path from throwing; a missing file passes here and fails at the
    // open below.
    if (std::filesystem::is_directory(options_.script, ec)) {
        Log::Error("the script '{}' is a folder, not a file", options_.script);
        return false;
    }
    std::ifstream in(options_.script, std::ios::binary);
    if (!in) {
        Log::Error("cannot read the script '{}'", options_.script);
        return false;
    }
    // Read in pieces up to the limit: the file may be a device or a pipe of no known size.
    char buffer[1 << 16];
    // The last read usually comes up short and fails, yet its bytes count: a file of 70000 bytes
    // gives 65536, then 4464 through gcount.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            Log::Error("the script '{}' is larger than {} MB", options_.script, kMaxScriptBytes >> 20);
            return false;
        }
    }
    return true;
}

// The settings a recording starts with apply where the command line is silent.
void Session::TakeRecordedRun(const std::string& scriptText) {
    std::vector<std::string> errors;
    const RecordedRun run = ReadRecordedRun(scriptText, errors);
    for (const std::string& e : errors) Log::Error("{}", e);
    if (run.seed && !options_.seed) options_.seed = run.seed;
    else if (run.seed && *run.seed != *options_.seed)
        Log::Warning("the script was recorded with seed {}; --seed {} replaces it", *run.seed, *options_.seed);
    // Taking the recorded rate also fixes the step, so that the replay's frames are as long as the
    // recorded ones.
    if (run.fps && !options_.fixedStep) {
        options_.fps = *run.fps;
        options_.fixedStep = true;
    } else if (run.fps && *run.fps != options_.fps) {
        Log::Warning("the script was recorded at {} frames a second; --fps {} replaces it", *run.fps, options_.fps);
    }
    if (run.width && !options_.sizeGiven) {
        options_.width = *run.width;
        options_.height = *run.height;
    }
    if (!run.scene.empty() && options_.scene.empty()) options_.scene = run.scene;
    // Put in front, so that Begin applies them first and the command line's own come after.
    options_.prefs.insert(options_.prefs.begin(), run.prefs.begin(), run.prefs.end());
}

// Writes down the settings in effect, after any merge with a played script, in the form
// TakeRecordedRun reads back. The recorder asks for elapsed_ through the callback, the same clock
// that script commands are timed by.
void Session::StartRecording(const std::string& scene) {
    recorder_ = std::make_unique<Recorder>(*world_, [this] { return elapsed_; });
    RecordedRun run;
    run.seed = seed_;
    // The window's frames take their measured time unless --fps fixed it.
    if (options_.headless || options_.fixedStep) run.fps = options_.fps;
    const Input& input = world_->GetSystem<Input>();
    run.width = input.screenWidth();
    run.height = input.screenHeight();
    run.scene = scene;
    run.prefs = options_.prefs;
    recorder_->Open(options_.record, run);
}

void Session::RunDueCommands() {
    // Relies on the commands being sorted by time: the first one not yet due ends the loop. A quit
    // also ends it, so commands after it at the same time do not run.
    while (nextCommand_ < script_.commands.size() && script_.commands[nextCommand_].t <= elapsed_ + kTimeEpsilon &&
           !world_->QuitRequested()) {
        Count(script_.commands[nextCommand_].name);
        RunCommand(*this, script_.commands[nextCommand_++]);
    }
}

void Session::BotInputs::TouchDown(int finger, float x, float y) {
    session_.Count("touch-down");
    session_.world().GetSystem<Input>().TouchDown(finger, x, y);
}
void Session::BotInputs::TouchMove(int finger, float x, float y) {
    session_.Count("touch-move");
    session_.world().GetSystem<Input>().TouchMove(finger, x, y);
}
void Session::BotInputs::TouchUp(int finger) {
    session_.Count("touch-up");
    session_.world().GetSystem<Input>().TouchUp(finger);
}
// Counted before the UI answers, so a press that returns false is in the report's counts too.
bool Session::BotInputs::Press(const std::string& path) {
    session_.Count("press");
    return session_.world().GetSystem<UiSystem>().Press(path);
}
bool Session::BotInputs::Release(const std::string& path) {
    session_.Count("release");
    return session_.world().GetSystem<UiSystem>().Release(path);
}
bool Session::BotInputs::Click(const std::string& path) {
    session_.Count("click");
    return session_.world().GetSystem<UiSystem>().Click(path);
}

void Session::Frame(float unscaledDt) {
    if (recorder_) recorder_->BeforeFrame();
    world_->Step(unscaledDt);
    ++framesRun_;
    // Advanced before the bot and the commands, so both see the time at the end of the frame just
    // stepped.
    elapsed_ += unscaledDt;
    if (bot_) bot_->Frame();
    // A chained level that neither ends in won nor lost gives way after the headless limit.
    if (bot_ && options_.autoplayChain && options_.headless &&
        (bot_->Done() || elapsed_ - levelStart_ >= kHeadlessLimitSeconds))
        PlayNextLevel();
    RunDueCommands();
    if (recorder_) recorder_->AfterFrame();
}

// The level scenes of the build order, the one after the current first (round to the start).
void Session::PlayNextLevel() {
    static const std::regex level("Level[0-9]{1,6}");
    // Taken first, because the bot that holds this level's result is replaced below.
    const Json report = bot_->Report();
    rounds_.push_back({{"scene", scenes_->activeScene()}, {"result", report["result"]},
                       {"seconds", report["seconds"]}, {"kills", report["kills"]}});
    // A chained run goes on for hours: the report's log lines, sounds and dumps are the last
    // level's, so that what it keeps does not grow with every level (the log file has them all).
    Log::ClearLines();
    if (Audio* audio = world_->FindSystem<Audio>())
        if (RecordingAudioOutput* rec = audio->recording()) rec->Clear();
    dumps_ = Json::array();
    std::vector<std::string> levels;
    for (const std::string& s : SceneFiles::ReadBuildOrder().scenes)
        if (std::regex_match(s, level)) levels.push_back(s);
    if (levels.empty()) {
        Log::Error("--autoplay-chain: the build order lists no level scene");
        world_->Quit();
        return;
    }
    const auto at = std::find(levels.begin(), levels.end(), scenes_->activeScene());
    // With Level1 to Level3 listed, Level3 is followed by Level1; an active scene that is not in
    // the list also leads to the first.
    const std::string next = at == levels.end() || at + 1 == levels.end() ? levels.front() : *(at + 1);
    bot_ = std::make_unique<Autoplay>(*world_, botInputs_, AutoplaySettings{.missDegrees = options_.autoplayMiss});
    ChooseLevelOf(next);
    // Restarts the time limit that Frame checks for each chained level.
    levelStart_ = elapsed_;
    if (!scenes_->LoadSceneNow(next)) world_->Quit();
}

bool Session::Finished() const {
    // begun_ is tested first: before Begin there is no world to ask.
    if (!begun_ || world_->QuitRequested() || untilReached_) return true;
    // Headless, the bot's run ends with the level (or, with --until-scene, at that scene, such
    // as the result screen); in the window the result screens follow.
    if (bot_ && options_.headless && bot_->Done() && options_.untilScene.empty()) return true;
    if (options_.frames && framesRun_ >= *options_.frames) return true;
    if (options_.seconds && elapsed_ + kTimeEpsilon >= *options_.seconds) return true;
    return false;
}

void Session::AddDump(const std::string& path, Json value) {
    dumps_.push_back({{"t", world_->time().time}, {"path", path}, {"value", std::move(value)}});
}

// Also works for a run that failed early, hence the null checks on the world, scenes and bot.
Json Session::BuildReport() const {
    Json report = Json::object();
    report["scene"] = scenes_ ? scenes_->activeScene() : "";
    report["frames"] = world_ ? world_->time().frameCount : 0;
    report["seconds"] = world_ ? world_->time().time : 0.0;
    report["scenes"] = sceneLog_;
    Json log = Json::array();
    for (const LogLine& line : Log::Lines())
        log.push_back({{"frame", line.frame}, {"t", line.t}, {"level", LogLevelName(line.level)}, {"text", line.text}});
    report["log"] = std::move(log);
    report["dumps"] = dumps_;
    report["commands"] = commandCounts_;
    report["prefs"] = Prefs::Snapshot();
    report["audio"] = Json::array();
    if (Audio* audio = world_ ? world_->FindSystem<Audio>() : nullptr)
        if (RecordingAudioOutput* rec = audio->recording()) report["audio"] = rec->ToJson();
    if (bot_) report["autoplay"] = bot_->Report();
    if (options_.autoplayChain) report["autoplayRounds"] = rounds_;
    // Added last, so a registered section replaces a built-in entry of the same key, such as
    // "audio".
    for (const auto& [key, section] : Sections())
        if (section && world_) report[key] = section(*world_);
    return report;
}

// The order matters: the recorder closes while its world still exists, the report is built while
// world, bot and preferences are open, and the bot goes before the world it refers to. A second
// call finds no world and returns 1 without writing anything.
int Session::End(Json* reportOut) {
    if (!world_) return 1;
    const bool ok = begun_;
    if (!world_->QuitRequested()) world_->Quit();
    const bool recorded = !recorder_ || recorder_->Close();
    recorder_.reset();
    Json report = BuildReport();
    bot_.reset();
    world_.reset();
    scenes_ = nullptr;
    Prefs::Close();
    Log::SetFile("");
    // 0 needs both a Begin that completed and a recording, if there was one, that closed well.
    int code = ok && recorded ? 0 : 1;
    const std::string text = JsonText::Dump(report, 2) + "\n";
    if (options_.report == "-") {
        std::cout << text << std::flush;
    } else if (!options_.report.empty()) {
        std::ofstream out(options_.report, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::cerr << "vexhold: cannot write the report to '" << options_.report << "'\n";
            code = 1;
        }
    }
    if (reportOut) *reportOut = std::move(report);
    return code;
}

}  // namespace vx::app
