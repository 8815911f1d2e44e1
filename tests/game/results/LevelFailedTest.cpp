/*
 * Drives the failed-level screen through its real scene. A case sets the statics that a played
 * level would leave, loads the scene through the shared fixture, presses controls by path, and
 * then reads static fields, visible texts, the log and the calls kept by the services probe. What
 * the screen remembers outlives a scene load, so several cases visit it repeatedly, and one resets
 * the statics between rounds. The last case also visits the completed screen, because both screens
 * move the same advert slot.
 */
#include "engine/Random.h"
#include "game/level/GameManager.h"
#include "game/menus/Loading.h"
#include "game/results/LevelFailed.h"
#include "game/results/ResultScreenTest.h"
#include "game/services/RewardType_Korvale.h"

namespace vx::game::test {
namespace {

// These paths must match the entity names in the scene letter by letter, odd spelling included.
// Shown answers false for a path that finds nothing, so a wrong path would look like a hidden
// panel.
const std::string kMain = "Canvas/lfOjects";
const std::string kHint = "Canvas/upgradeHelpObjects";
const std::string kRetry = "Canvas/lfOjects/retryBtn";

using LevelFailedTest = ResultScreenTest;

TEST_F(LevelFailedTest, EverySecondRetryShowsTheUpgradeHintAcrossVisits) {
    // Set once for the whole test: Enter without a LevelRun leaves the statics alone, so each
    // restarting press must ask for "Level7".
    LevelSelection::selectedLevel = 7;
    ASSERT_TRUE(Enter("LevelFailed"));
    // Presses 1, 3 and 5 restart the level, 2 and 4 open the hint. Press 3 follows the hint on the
    // same visit, while 2, 4 and 5 come after a fresh load, so the alternation has to survive both
    // paths.
    const struct {
        bool restarts;
        bool reenter;  // a later visit of the screen (the level was played and lost again)
    } presses[] = {{true, false}, {false, true}, {true, false}, {false, true}, {true, true}};
    int k = 0;
    for (const auto& p : presses) {
        SCOPED_TRACE("retry " + std::to_string(++k));
        if (p.reenter) {
            ASSERT_TRUE(Enter("LevelFailed"));
        }
        if (Shown(kHint)) Click(kHint + "/Panel/CloseButton");
        ASSERT_TRUE(Shown(kMain));
        // Press 1 leaves "Level7" here. Without clearing it, the empty value expected after a hint
        // press could not show that the press left the target alone.
        Loading::nextlevel.clear();
        Log::ClearLines();
        Click(kRetry);
        if (p.restarts) {
            EXPECT_EQ(Loading::nextlevel, "Level7");
            Frames(1);
            EXPECT_EQ(ActiveScene(), "Loading") << "the loading screen takes over";
            EXPECT_FALSE(Shown(kHint));
        } else {
            EXPECT_EQ(Loading::nextlevel, "");
            EXPECT_FALSE(Shown(kMain));
            EXPECT_TRUE(Shown(kHint));
            LevelFailed* screen = world->FindObjectOfType<LevelFailed>();
            EXPECT_TRUE(screen->randomNum >= 0 && screen->randomNum < 6);
            EXPECT_EQ(TextAt(kHint + "/Panel/upgradeTxt"), LevelFailed::UpgradeHintText(screen->randomNum));
            EXPECT_EQ(LevelFailed::i, 0);
        }
    }
}

TEST_F(LevelFailedTest, HintTextsAndEncouragement) {
    const std::pair<int, const char*> hints[] = {
        {0, "You need to upgrade your \ngun for accurate shots."},
        {1, "Upgrade your gun for higher \ndamage and accuracy."},
        {2, "Upgrade your gun \nto complete the level."},
        {3, "It's very difficult to clear the level \nuntil the gun upgrade."},
        {4, "Upgrade your gun for higher \ndamage and accuracy."},
        {5, "Upgrade your gun \nto clear the level faster."}};
    for (const auto& [value, hint] : hints) EXPECT_EQ(LevelFailed::UpgradeHintText(value), hint) << value;

    const std::string opening = "\nGive one more try, you're almost there!";
    for (int value = 0; value < 4; ++value) {
        SCOPED_TRACE(value);
        const std::string text = LevelFailed::EncouragementText(value);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It also guarantees that the index on the next line is at most the text's length.
        ASSERT_EQ(text.rfind(opening, 0), 0u);
        const char after = text[opening.size()];
        EXPECT_EQ(after, value == 0 ? ' ' : '\n') << "0 keeps one line; 1-3 break before the continuation";
        EXPECT_GT(text.size(), opening.size() + 1);
    }
    // The screen shows the text of the value it drew.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Seeded before the load because the value is drawn while the screen starts. The six seeds
        // need not cover all four values; shown text and drawn value must agree for each.
        Random::Seed(seed);
        ASSERT_TRUE(Enter("LevelFailed", {3}));
        LevelFailed* screen = world->FindObjectOfType<LevelFailed>();
        ASSERT_TRUE(screen->num >= 0 && screen->num < 4);
        EXPECT_EQ(TextAt("Canvas/lfOjects/Panel/levelFailedTxt1"), LevelFailed::EncouragementText(screen->num));
    }
}

TEST_F(LevelFailedTest, StartCountsFailuresAndReports) {
    ASSERT_TRUE(Enter("LevelFailed", {4}));
    EXPECT_EQ(LevelFailed::failCount, 1);
    EXPECT_TRUE(Log::Contains("fail count 1"));
    EXPECT_TRUE(Log::Contains("started"));
    // Has to be checked before the second visit, which does write DONE to the same uncleared log.
    EXPECT_FALSE(Log::Contains("DONE"));
    EXPECT_EQ(services->Count("ShowLevelFailedInterstitialAd"), 1u);
    ASSERT_EQ(platform::Analytics::Sent().size(), 1u);
    EXPECT_EQ(platform::Analytics::Sent()[0].kind, "progression");
    EXPECT_EQ(platform::Analytics::Sent()[0].status, "fail");
    EXPECT_EQ(platform::Analytics::Sent()[0].name, "FailPage");
    ASSERT_TRUE(Enter("LevelFailed", {4}));
    EXPECT_EQ(LevelFailed::failCount, 2);
    EXPECT_TRUE(Log::Contains("fail count 2"));
    EXPECT_TRUE(Log::Contains("DONE"));
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(LevelFailedTest, GunShopControlsAndVideo) {
    for (const char* control : {"Canvas/lfOjects/homeBtn", "Canvas/upgradeHelpObjects/Panel/ShopButton"}) {
        SCOPED_TRACE(control);
        LevelFailed::i = 1;
        ASSERT_TRUE(Enter("LevelFailed", {4}));
        // Click refuses a control that is hidden. The shop button sits on the hint panel, so a
        // retry must open that first; the home button is on the main panel.
        if (std::string(control).find("upgrade") != std::string::npos) Click(kRetry);
        Log::ClearLines();
        Click(control);
        world->StepSeconds(0.25);
        EXPECT_THAT(Errors(), ::testing::IsEmpty());
        world->StepSeconds(0.1);
        EXPECT_EQ(ActiveScene(), "GunSelection") << "home is the gun shop";
    }
    LevelFailed::i = 1;
    ASSERT_TRUE(Enter("LevelFailed", {4}));
    Click(kRetry);
    Click(kHint + "/Panel/CloseButton");
    EXPECT_FALSE(Shown(kHint));
    Click("Canvas/lfOjects/videoBtn");
    EXPECT_TRUE(Log::Contains("watch vid"));
    EXPECT_EQ(services->Count("ShowRewardedVideoAd " + std::to_string(Coins)), 1u);
}

TEST_F(LevelFailedTest, RetryWithoutAChosenLevelGoesToLevelSelection) {
    for (int level : {0, 25}) {
        SCOPED_TRACE(level);
        // Without the reset the second round's retry would be the second press, which opens the
        // hint instead of leaving. It comes before Enter, which writes the level under test.
        Types::ResetStatics();
        ASSERT_TRUE(Enter("LevelFailed", {level}));
        EXPECT_FALSE(TextAt("Canvas/lfOjects/Panel/levelFailedTxt1").empty());
        Log::ClearLines();
        Click(kRetry);
        EXPECT_EQ(Loading::nextlevel, "LevelSelection");
        EXPECT_TRUE(Log::Contains("is no level", LogLevel::Error));
    }
}

TEST_F(LevelFailedTest, ResultScreensAlternateTheAdvertSlot) {
    GameManager::adType = 0;
    // One slot is shared by both screens and flips on each visit: from 0 it runs 1, 0, 1, 0, 1.
    // The repeated scenes show that the flip goes by visit and not by screen.
    const struct {
        const char* scene;
        int adType;
    } visits[] = {{"LevelFailed", 1}, {"LevelCompleted", 0}, {"LevelCompleted", 1}, {"LevelFailed", 0}, {"LevelFailed", 1}};
    for (const auto& v : visits) {
        ASSERT_TRUE(Enter(v.scene, {3}));
        EXPECT_EQ(GameManager::adType, v.adType) << v.scene;
    }
    GameManager::adType = 7;  // left odd by someone else: back into the rotation
    ASSERT_TRUE(Enter("LevelFailed", {3}));
    EXPECT_EQ(GameManager::adType, 0);
}

}  // namespace
}  // namespace vx::game::test
