// Level1 played by the program headless to its end, through the statics the level leaves behind,
// and on into the result screens.
#include <gmock/gmock.h>

#include "engine/Value.h"
#include "game/level/Timer.h"
#include "game/results/LevelFailed.h"
#include "support/RunBinary.h"
#include "support/SceneTestWorld.h"

namespace vx::game::test {
namespace {

// Runs the program in a separate process with a fixed seed and a data directory inside the test's
// temporary one, so saved preferences start empty. The report comes back on standard output. Text
// that is not JSON yields a discarded value instead of an exception, so callers must check
// is_discarded before reading fields. The given seconds must reach past the last script line.
Json RunLevel1(const vx::test::TempDir& temp, const std::string& script, double seconds) {
    const std::string file = temp.Write("run.script", script);
    const vx::test::Outcome o = vx::test::RunBinary("--headless --scene Level1 --seed 5 --seconds " +
                                                    std::to_string(seconds) + " --data-dir " + temp.path() +
                                                    "/data --script " + file + " --report -");
    EXPECT_EQ(o.code, 0);
    return Json::parse(o.out, nullptr, false);
}

// Keeps the text of entries whose level is exactly "error". The report must contain a log array,
// since reading a missing key of a const Json is undefined.
std::vector<std::string> ErrorLines(const Json& report) {
    std::vector<std::string> out;
    for (const Json& line : report["log"])
        if (line["level"] == "error") out.push_back(line["text"].get<std::string>());
    return out;
}

TEST(ResultScenesRun, Level1WonLeadsToTheLevelCompleteScreen) {
    vx::test::TempDir temp;
    // The statics are set ahead of the CheckTargets call that judges them. The victory takes 9 s
    // from second 1, so the result screen is up by about second 10 and is read at 11. The popup is
    // closed at 11.5, before the label behind it is read at 12.
    const Json report = RunLevel1(temp, R"(# the last area cleared with 10 kills, 2 of them head shots
1.0 set GameManager:GameManager.currentArea 3
1.0 set-static GameManager.EnemyCount 6
1.0 set-static GameManager.enemiesKilled 10
1.0 set-static GameManager.headShot 2
1.0 set-static GameManager.levelReward 250
1.0 call GameManager:GameManager.CheckTargets
11.0 dump-static Timer.Minutes
11.0 dump-static Timer.Seconds
11.0 dump Canvas/frame/KillsRow/enemiesKilledTxt:Text.text
11.0 dump Canvas/frame/HeadShotsRow/headShotsTxt:Text.text
11.0 dump Canvas/frame/TimeRow/timeTxt:Text.text
11.0 dump Canvas/frame/RewardRow/rewardTxt:Text.text
11.0 dump Canvas/CoinBadge/totalMoneyTxt:Text.text
11.0 dump LevelComplete:LevelComplete.starsAchieved
11.5 click Canvas/levelclearPop/NoThanksButton
12.0 dump Canvas/lcmainobj/NextButton/Label:Text.text
)", 12.5);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["scene"], "LevelCompleted");
    std::vector<std::string> scenes;
    for (const Json& s : report["scenes"]) scenes.push_back(s["name"].get<std::string>());
    // The match is exact and ordered: a won level goes straight to its result screen, with no
    // Loading scene between.
    EXPECT_THAT(scenes, ::testing::ElementsAre("Level1", "LevelCompleted"));
    const Json& dumps = report["dumps"];
    // Dumps arrive in script order, eight at second 11 and one at 12. The indexes below depend on
    // that, so a dump line added to the script shifts those after it.
    ASSERT_EQ(dumps.size(), 9u) << dumps.dump();
    const float minutes = dumps[0]["value"].get<float>();
    const float seconds = dumps[1]["value"].get<float>();
    EXPECT_GT(minutes * 60 + seconds, 9) << "the clock ran through the victory's 9 s";
    EXPECT_EQ(dumps[2]["value"], "10");
    EXPECT_EQ(dumps[3]["value"], "2");
    // The expected text is built from the dumped clock values, so the test does not depend on the
    // exact moment the clock stopped.
    EXPECT_EQ(dumps[4]["value"], Timer::ClockText(minutes, seconds));
    EXPECT_EQ(dumps[5]["value"], "750") << "250 from the kills and level 1's 500";
    // The total equals this one reward because the run started without saved money.
    EXPECT_EQ(dumps[6]["value"], "750");
    EXPECT_EQ(dumps[7]["value"], 3);
    EXPECT_EQ(dumps[8]["value"], "NEXT") << "the popup closed to the main panel, which a player can press";
    EXPECT_EQ(report["prefs"]["totalMoney"], 750);
    EXPECT_EQ(report["prefs"]["level1stars"], 3);
    EXPECT_EQ(report["prefs"]["unlockLevels"], 2);
    EXPECT_THAT(ErrorLines(report), ::testing::IsEmpty());
}

TEST(ResultScenesRun, Level1LostLeadsToTheFailedScreenAndRetryPlaysTheLevelAgain) {
    vx::test::TempDir temp;
    const Json report = RunLevel1(temp, R"(2.0 call HUD:HUD.HurtPlayer 100
7.0 dump Canvas/lfOjects/Panel/levelFailedTxt1:Text.text
7.0 dump-static LevelFailed.failCount
7.5 click Canvas/lfOjects/retryBtn
8.0 dump-static Loading.nextlevel
)", 9.5);
    ASSERT_FALSE(report.is_discarded());
    std::vector<std::string> scenes;
    for (const Json& s : report["scenes"]) scenes.push_back(s["name"].get<std::string>());
    EXPECT_THAT(scenes, ::testing::ElementsAre("Level1", "LevelFailed", "Loading", "Level1"));
    EXPECT_EQ(report["scene"], "Level1");
    const Json& dumps = report["dumps"];
    ASSERT_EQ(dumps.size(), 3u) << dumps.dump();
    const std::string encouragement = dumps[0]["value"].get<std::string>();
    // A first failure may show only texts 0 and 1, although EncouragementText has values up to 3.
    EXPECT_TRUE(encouragement == LevelFailed::EncouragementText(0) || encouragement == LevelFailed::EncouragementText(1))
        << encouragement;
    EXPECT_EQ(dumps[1]["value"], 1);
    // Read half a second after the click; the scene list above shows that Loading then really led
    // back to Level1.
    EXPECT_EQ(dumps[2]["value"], "Level1");
    EXPECT_THAT(ErrorLines(report), ::testing::IsEmpty());
}

}  // namespace
}  // namespace vx::game::test
