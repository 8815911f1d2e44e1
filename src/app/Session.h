#pragma once
// One run of the game: data folder, preferences, log file, world, first scene, script and
// report. The headless runner and the window front end each drive one with their own loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Recorder.h"
#include "app/RunOptions.h"
#include "app/autoplay/Autoplay.h"
#include "app/Script.h"
#include "engine/World.h"

namespace vx {
class SceneManager;
}

namespace vx::app {

// Extra report sections ("audio" ...), filled by the modules that record them.
using ReportSection = std::function<Json(World&)>;
void SetReportSection(const std::string& key, ReportSection section);

class Session : public ScriptHost {
public:
    explicit Session(RunOptions options);
    ~Session() override;

    // The folders, the log's capture, clock and file: what other threads may read while Begin
    // runs. Begin does it when it was not done.
    void Prepare();
    // Opens everything and loads the first scene; false (logged) when the run cannot begin.
    // After Prepare it may run on another thread, beside the window's start.
    bool Begin();
    // One frame of `unscaledDt` seconds, then the script commands that became due.
    void Frame(float unscaledDt);
    // A limit was reached, the game quit, or the --until-scene scene became active.
    bool Finished() const;
    double UnscaledSeconds() const { return elapsed_; }
    long FramesRun() const { return framesRun_; }
    // Headless, each frame's unscaled time: 1 / --fps, or the rate a recording was made at.
    float FrameTime() const { return static_cast<float>(1.0 / options_.fps); }
    // The seed the run's generator started from (--seed, a recording's, or the clock's).
    uint64_t seed() const { return seed_; }
    // Quits the game, writes the report and closes everything; returns the exit code.
    int End(Json* report = nullptr);

    World& world() override { return *world_; }
    void AddDump(const std::string& path, Json value) override;
    Json BuildReport() const;
    // The bot of --autoplay, or null.
    Autoplay* bot() { return bot_.get(); }

private:
    // The bot's inputs, carried out as the script's input commands would be, and counted.
    class BotInputs : public PlayerInputs {
    public:
        explicit BotInputs(Session& session) : session_(session) {}
        void TouchDown(int finger, float x, float y) override;
        void TouchMove(int finger, float x, float y) override;
        void TouchUp(int finger) override;
        bool Press(const std::string& path) override;
        bool Release(const std::string& path) override;
        bool Click(const std::string& path) override;

    private:
        Session& session_;
    };

    bool ReadScript(std::string& text);
    void TakeRecordedRun(const std::string& scriptText);
    void StartRecording(const std::string& scene);
    void RunDueCommands();
    void PlayNextLevel();
    void Count(const std::string& command) { commandCounts_[command] = commandCounts_.value(command, 0) + 1; }

    RunOptions options_;
    std::unique_ptr<World> world_;
    SceneManager* scenes_ = nullptr;
    BotInputs botInputs_{*this};
    std::unique_ptr<Autoplay> bot_;
    // Every command run, the script's and the bot's, by name: what acted on the game.
    Json commandCounts_ = Json::object();
    std::unique_ptr<Recorder> recorder_;
    uint64_t seed_ = 0;
    Script script_;
    size_t nextCommand_ = 0;
    double elapsed_ = 0;
    double levelStart_ = 0;  // --autoplay-chain: when the level being played began
    long framesRun_ = 0;
    bool begun_ = false;
    bool prepared_ = false;
    bool untilReached_ = false;
    Json sceneLog_ = Json::array();
    Json dumps_ = Json::array();
    Json rounds_ = Json::array();  // --autoplay-chain: the bot's report of each level played
};

}  // namespace vx::app
