// The bot playing Level1 as shipped, headless and in-process, from a fresh data folder with gun 0.
#include <gtest/gtest.h>

#include "app/FrontEnd.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Reflection.h"
#include "engine/scene/SceneFiles.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

class AutoplayTest : public ::testing::Test {
protected:
    AutoplayTest() : persistent_(Paths::PersistentDataPath()) { Log::SetConsole(false); }
    ~AutoplayTest() override { Paths::SetPersistentDataPath(persistent_); }

    // One run of the bot on Level1; every run gets its own fresh data folder.
    Json Play(float missDegrees, uint64_t seed = 3) {
        Types::ResetStatics();
        SceneFiles::ClearTemplateCache();
        app::RunOptions o;
        o.headless = true;
        o.autoplay = true;
        o.autoplayMiss = missDegrees;
        o.scene = "Level1";
        o.installedData = VEXHOLD_DATA_DIR;
        o.dataDir = temp.path() + "/run" + std::to_string(runs_++);
        o.seed = seed;
        o.seconds = 400;
        Json report;
        EXPECT_EQ(app::RunHeadless(o, &report), 0);
        return report;
    }

    TempDir temp;

private:
    std::string persistent_;
    int runs_ = 0;
};

TEST_F(AutoplayTest, TheBotWinsLevelOneWithGunZeroAndAPoorAimKillsNobody) {
    const Json good = Play(0);
    const Json& a = good["autoplay"];
    ASSERT_TRUE(a.is_object()) << good.dump(1);
    // It cleared every area (4 + 4 + 6 soldiers), with inputs only: no script ran, so nothing
    // was set, called or dumped.
    EXPECT_EQ(a["result"], "won") << a.dump(1);
    EXPECT_GE(a["kills"].get<int>(), 14) << a.dump(1);
    EXPECT_GE(a["headShots"].get<int>(), 8);
    EXPECT_GT(a["healthLeft"].get<float>(), 0);
    EXPECT_GE(a["stars"].get<int>(), 1);
    EXPECT_GE(a["shots"].get<int>(), a["kills"].get<int>());
    EXPECT_GE(a["hits"].get<int>(), a["headShots"].get<int>());
    EXPECT_EQ(a["levelReward"].get<int>(), 100 * a["kills"].get<int>() + 150 * a["headShots"].get<int>());
    EXPECT_TRUE(good["dumps"].empty());

    // Two degrees off at every shot: the soldiers are never hit and the player is worn down.
    const Json poor = Play(2)["autoplay"];
    EXPECT_EQ(poor["result"], "lost") << poor.dump(1);
    EXPECT_EQ(poor["kills"], 0);
    EXPECT_EQ(poor["healthLeft"], 0);
}

TEST_F(AutoplayTest, OneSeedGivesOneReport) {
    const Json first = Play(0, 11)["autoplay"];
    const Json second = Play(0, 11)["autoplay"];
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace vx::test
