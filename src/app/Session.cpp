#include "app/Session.h"
#include "app/StartupProfile.h"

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

std::map<std::string, ReportSection>& Sections() {
    static std::map<std::string, ReportSection> sections;
    return sections;
}

// Starting "Level7" directly also chooses level 7, as the level menu would have.
void ChooseLevelOf(const std::string& scene) {
    static const std::regex level("Level([0-9]{1,6})");
    std::smatch m;
    if (!std::regex_match(scene, m, level)) return;
    const StaticFieldInfo* selected = Types::FindStatic("LevelSelection", "selectedLevel");
    if (!selected) return;
    const std::string err = selected->set(Json(std::stoi(m[1].str())));
    if (!err.empty()) Log::Error("LevelSelection.selectedLevel: {}", err);
}

const double kTimeEpsilon = 1e-9;
// Far beyond any hand-written or recorded script; a bigger "script" is the wrong file.
constexpr size_t kMaxScriptBytes = 8u << 20;

}  // namespace

void SetReportSection(const std::string& key, ReportSection section) { Sections()[key] = std::move(section); }

Session::Session(RunOptions options) : options_(std::move(options)) {}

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
    Log::SetFile(Paths::PersistentDataPath() + "/vexhold.log");
}

bool Session::Begin() {
    Prepare();
    const std::string& dataFolder = Paths::PersistentDataPath();
    if (options_.seed) Random::Seed(*options_.seed);
    else Random::SeedFromClock();

    Prefs::Open(dataFolder);
    for (const std::string& pref : options_.prefs) {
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
    scenes_->AddLoadedListener([this](const std::string& name) {
        sceneLog_.push_back({{"name", name}, {"t", world_->time().time}});
        if (begun_ && !options_.untilScene.empty() && name == options_.untilScene) untilReached_ = true;
    });

    if (!OpenScript()) return false;
    if (options_.autoplay)
        bot_ = std::make_unique<Autoplay>(*world_, botInputs_, AutoplaySettings{.missDegrees = options_.autoplayMiss});

    std::string scene = options_.scene;
    if (scene.empty()) {
        const SceneFiles::BuildOrder order = SceneFiles::ReadBuildOrder();
        if (order.scenes.empty()) {
            Log::Error("no start-up scene: {}", order.error.empty() ? "the build order lists none" : order.error);
            return false;
        }
        scene = order.scenes.front();
    }
    ChooseLevelOf(SceneFiles::SceneName(scene));
    StartupProfile::Mark("data folder, preferences, world");
    if (!scenes_->LoadSceneNow(scene)) return false;
    StartupProfile::Mark("first scene loaded");
    begun_ = true;
    RunDueCommands();
    return true;
}

bool Session::OpenScript() {
    if (options_.script.empty()) return true;
    std::error_code ec;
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
    std::string text;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            Log::Error("the script '{}' is larger than {} MB", options_.script, kMaxScriptBytes >> 20);
            return false;
        }
    }
    script_ = ParseScript(text);
    for (const std::string& e : script_.errors) Log::Error("{}", e);
    return true;
}

void Session::RunDueCommands() {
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
    world_->Step(unscaledDt);
    ++framesRun_;
    elapsed_ += unscaledDt;
    if (bot_) bot_->Frame();
    RunDueCommands();
}

bool Session::Finished() const {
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
    for (const auto& [key, section] : Sections())
        if (section && world_) report[key] = section(*world_);
    return report;
}

int Session::End(Json* reportOut) {
    if (!world_) return 1;
    const bool ok = begun_;
    if (!world_->QuitRequested()) world_->Quit();
    Json report = BuildReport();
    bot_.reset();
    world_.reset();
    scenes_ = nullptr;
    Prefs::Close();
    Log::SetFile("");
    int code = ok ? 0 : 1;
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
