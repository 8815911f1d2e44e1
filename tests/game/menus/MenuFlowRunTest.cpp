// The program run headless from its first scene, clicked through as a player would.
#include <gmock/gmock.h>

#include "engine/Value.h"
#include "support/RunBinary.h"
#include "support/SceneTestWorld.h"

namespace vx::game::test {
namespace {

// Keeps the report's order, so the result can be compared as the path the player took.
std::vector<std::string> SceneNames(const Json& report) {
    std::vector<std::string> names;
    for (const Json& s : report["scenes"]) names.push_back(s["name"].get<std::string>());
    return names;
}

// The numbers in the script are seconds of the run. Each click waits until the previous scene
// change and its fades are over, so a longer delay in a menu means moving the later lines too.
TEST(MenuFlowRun, MenuToLevelOneThroughLevelSelectionTheShopAndLoading) {
    vx::test::TempDir temp;
    const std::string script = temp.Write("flow.script", R"(# after the tutorial: play, claim its reward, level 1, gun 0
1.0 click MenuCanvas/PlayButton
2.6 click LevelCanvas/ClaimRewardPopUp/Card/ClaimButton
3.2 click LevelCanvas/LevelStrip/Contetz/Level1
4.5 dump-static LevelSelection.selectedLevel
4.6 click ShopCanvas/GunRow/Content/Slot1/Select
5.5 dump-static Loading.nextlevel
)");
    // The data directory lies inside the temporary one, so the run starts without earlier prefs;
    // playedTutorial=1 sends Play to the level selection.
    const vx::test::Outcome o = vx::test::RunBinary("--headless --seed 5 --seconds 8 --pref playedTutorial=1 --data-dir " +
                                                    temp.path() + "/data --script " + script + " --report -");
    ASSERT_EQ(o.code, 0);
    // With exceptions turned off, parse returns a discarded value on bad JSON, and the next line
    // can then print the raw output.
    const Json report = Json::parse(o.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << o.out;
    EXPECT_THAT(SceneNames(report), ::testing::ElementsAre("Menu", "LevelSelection", "GunSelection", "Loading", "Level1"));
    EXPECT_EQ(report["scene"], "Level1");
    const Json& dumps = report["dumps"];
    // Asserted before the two entries are indexed. They follow the script's order: the selected
    // level, then the scene to load.
    ASSERT_EQ(dumps.size(), 2u) << dumps.dump();
    EXPECT_EQ(dumps[0]["value"], 1);
    EXPECT_EQ(dumps[1]["value"], "Level1");
    // The run starts with no coins, so this is exactly the tutorial reward.
    EXPECT_EQ(report["prefs"]["totalMoney"], 500);
    EXPECT_EQ(report["prefs"]["currentGunSelected"], 0);
    EXPECT_EQ(report["prefs"]["showTutorial"], 1);
    // A clean path through the menus may log neither errors nor warnings.
    for (const Json& line : report["log"]) {
        EXPECT_NE(line["level"], "error") << line["text"];
        EXPECT_NE(line["level"], "warning") << line["text"];
    }
}

// Follows the whole loop, so LevelSelection appears twice in the list. The reward is marked as
// claimed beforehand, which spares the script that click.
TEST(MenuFlowRun, AWonLevelLeadsBackToLevelSelectionWithTheNextLevelOpen) {
    vx::test::TempDir temp;
    // The four lines at 6.0 work in order: the area and the counts must be in place before
    // CheckTargets looks at them. The clicks at 16.5 and later leave time for the result screen to
    // appear.
    const std::string script = temp.Write("loop.script", R"(1.0 click MenuCanvas/PlayButton
3.2 click LevelCanvas/LevelStrip/Contetz/Level1
4.6 click ShopCanvas/GunRow/Content/Slot1/Select
# the last area of level 1 cleared (more kills than any area asks for)
6.0 set GameManager:GameManager.currentArea 3
6.0 set-static GameManager.EnemyCount 50
6.0 set-static GameManager.enemiesKilled 10
6.0 call GameManager:GameManager.CheckTargets
# the result screen: past the reward popup and the share prompt, on to the next level
16.5 click Canvas/levelclearPop/NoThanksButton
16.8 click Canvas/Sharepop/Panel/Close
17.2 click Canvas/lcmainobj/NextButton
)");
    const vx::test::Outcome o = vx::test::RunBinary("--headless --seed 5 --seconds 19 --pref playedTutorial=1 --pref rewardClaimed=1"
                                                    " --data-dir " + temp.path() + "/data --script " + script + " --report -");
    ASSERT_EQ(o.code, 0);
    const Json report = Json::parse(o.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << o.out;
    EXPECT_THAT(SceneNames(report), ::testing::ElementsAre("Menu", "LevelSelection", "GunSelection", "Loading", "Level1",
                                                           "LevelCompleted", "LevelSelection"));
    // Winning level 1 moves the newest open level from 1 to 2.
    EXPECT_EQ(report["prefs"]["unlockLevels"], 2);
    // Looks for errors alone; warnings are allowed on this longer path.
    for (const Json& line : report["log"]) EXPECT_NE(line["level"], "error") << line["text"];
}

// No script and no prefs: the scene reported after one second is the one the program starts in.
TEST(MenuFlowRun, TheProgramOpensTheMenu) {
    vx::test::TempDir temp;
    const vx::test::Outcome o = vx::test::RunBinary("--headless --seconds 1 --data-dir " + temp.path() + "/data --report -");
    ASSERT_EQ(o.code, 0);
    const Json report = Json::parse(o.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << o.out;
    EXPECT_EQ(report["scene"], "Menu");
}

}  // namespace
}  // namespace vx::game::test
