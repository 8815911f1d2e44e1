// The bot playing Level1 as shipped, headless and in-process, from a fresh data folder with gun 0.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/FrontEnd.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Reflection.h"
#include "engine/scene/SceneFiles.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

struct BotRun {
    float missDegrees = 0;
    uint64_t seed = 3;
    std::string untilScene;
    std::string script;  // text of a script to run beside the bot
    double seconds = 400;
};

class AutoplayTest : public ::testing::Test {
protected:
    AutoplayTest() : persistent_(Paths::PersistentDataPath()) { Log::SetConsole(false); }
    ~AutoplayTest() override { Paths::SetPersistentDataPath(persistent_); }

    // One run of the bot on Level1; every run gets its own fresh data folder.
    Json Play(const BotRun& run) {
        Types::ResetStatics();
        SceneFiles::ClearTemplateCache();
        app::RunOptions o;
        o.headless = true;
        o.autoplay = true;
        o.autoplayMiss = run.missDegrees;
        o.scene = "Level1";
        o.installedData = VEXHOLD_DATA_DIR;
        o.dataDir = temp.path() + "/run" + std::to_string(runs_++);
        o.seed = run.seed;
        o.seconds = run.seconds;
        o.untilScene = run.untilScene;
        if (!run.script.empty()) {
            o.script = o.dataDir + ".script";
            std::ofstream(o.script) << run.script;
        }
        Json report;
        EXPECT_EQ(app::RunHeadless(o, &report), 0);
        return report;
    }

    static Json Static(const char* type, const char* field) {
        const StaticFieldInfo* info = Types::FindStatic(type, field);
        return info ? info->get() : Json();
    }

    // The commands that acted on the game, other than a player's inputs.
    static std::vector<std::string> NotInputs(const Json& report) {
        static const std::set<std::string> inputs = {"touch-down", "touch-move", "touch-up", "press", "release", "click"};
        std::vector<std::string> others;
        for (const auto& [name, count] : report["commands"].items())
            if (!inputs.count(name)) others.push_back(name);
        return others;
    }

    TempDir temp;

private:
    std::string persistent_;
    int runs_ = 0;
};

TEST_F(AutoplayTest, TheBotWinsLevelOneByShootingWithInputsAloneAndAPoorAimLoses) {
    const Json good = Play({.untilScene = "LevelCompleted"});
    const Json& a = good["autoplay"];
    ASSERT_TRUE(a.is_object()) << good.dump(1);
    // Every area (4 + 4 + 6 soldiers) cleared, then the victory and its result screen.
    EXPECT_EQ(a["result"], "won") << a.dump(1);
    EXPECT_EQ(a["kills"], 14);
    EXPECT_GE(a["headShots"].get<int>(), 8);
    EXPECT_GT(a["healthLeft"].get<float>(), 0);
    EXPECT_GE(a["stars"].get<int>(), 1);
    EXPECT_GE(a["shots"].get<int>(), a["kills"].get<int>());
    EXPECT_GE(a["hits"].get<int>(), a["headShots"].get<int>());
    EXPECT_EQ(a["levelReward"].get<int>(), 100 * a["kills"].get<int>() + 150 * a["headShots"].get<int>());
    EXPECT_EQ(Static("GameManager", "enemiesKilled"), a["kills"]);
    EXPECT_EQ(Static("GameManager", "levelReward"), a["levelReward"]);
    EXPECT_TRUE(Log::Contains("level completed"));
    EXPECT_EQ(good["scene"], "LevelCompleted");
    ASSERT_FALSE(good["scenes"].empty());
    EXPECT_EQ(good["scenes"].back()["name"], "LevelCompleted");
    // Only a player's inputs acted: a drag and the shoot button at least, nothing set or called.
    EXPECT_TRUE(NotInputs(good).empty()) << good["commands"].dump();
    EXPECT_GT(good["commands"].value("touch-move", 0), 0);
    EXPECT_GT(good["commands"].value("press", 0), 0);
    EXPECT_TRUE(good["dumps"].empty());

    // Two degrees off at every shot: the soldiers are never hit and the player is worn down.
    const Json poor = Play({.missDegrees = 2})["autoplay"];
    EXPECT_EQ(poor["result"], "lost") << poor.dump(1);
    EXPECT_EQ(poor["kills"], 0);
    EXPECT_EQ(poor["healthLeft"], 0);
}

TEST_F(AutoplayTest, TheReportCountsEveryCommandThatActedSoAWriteOfGameStateShows) {
    const Json report = Play({.script = "1 set-static GameManager.sendAlert true\n2 dump-static GameManager.sendAlert\n",
                              .seconds = 3});
    EXPECT_EQ(report["commands"].value("set-static", 0), 1) << report["commands"].dump();
    EXPECT_EQ(NotInputs(report), (std::vector<std::string>{"dump-static", "set-static"}));
}

TEST_F(AutoplayTest, OneSeedGivesOneReport) {
    const Json first = Play({.seed = 11});
    const Json second = Play({.seed = 11});
    EXPECT_EQ(first["autoplay"], second["autoplay"]);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace vx::test
