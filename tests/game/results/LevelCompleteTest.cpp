/*
 * Checks the results screen after a won level: what it pays, how it rates the run, which popups
 * follow and which scene comes next. A test usually stores preferences, then calls Enter with the
 * statics a run leaves behind; payment and rating are done when Enter returns. It then clicks
 * controls by scene path and reads back texts, visible panels, preferences and the recorded
 * service, audio, analytics and share calls. Preferences, statics and those records outlive a
 * scene load, so several tables clear them between cases. Delayed effects are reached by stepping
 * the world's clock.
 */
#include "engine/audio/Audio.h"
#include "engine/tween/Tween.h"
#include "game/core/GameSettings.h"
#include "game/core/PrefKeys.h"
#include "game/menus/Loading.h"
#include "game/results/LevelComplete.h"
#include "game/results/LevelRewards.h"
#include "game/results/ResultScreenTest.h"
#include "game/services/PluginManagerCalls.h"

namespace vx::game::test {
namespace {

// The row paths below are built from this string, so it must stay above them: objects at namespace
// scope in one file are initialised in the order they are written.
const std::string kFrame = "Canvas/frame/";
const std::string kKills = kFrame + "KillsRow/enemiesKilledTxt";
const std::string kHeads = kFrame + "HeadShotsRow/headShotsTxt";
const std::string kTime = kFrame + "TimeRow/timeTxt";
const std::string kReward = kFrame + "RewardRow/rewardTxt";
const std::string kTotal = "Canvas/CoinBadge/totalMoneyTxt";
// Level 1 has no entry in the reward table and pays this amount instead, so the cases for level 1
// change with the scene.
constexpr int kLevelOneReward = 500;  // the scene's setting

using LevelCompleteTest = ResultScreenTest;

// A run earns one star for completion, one for time and one for its hits. {5, 4, 0, 400, 1, 30} is
// level 5 with 4 kills, no head shots, 400 coins and 1:30: it gets the first two stars and is paid
// 400 + 4000 = 4400, which lifts 1000 coins to 5400.
TEST_F(LevelCompleteTest, PaysTheLevelAndRatesTheRun) {
    const struct {
        LevelRun run;
        int coinsBefore;
        int stars;
        int paid;
        const char* clock;
    } cases[] = {
        {{5, 4, 0, 400, 1, 30}, 1000, 2, 4400, "1:30"},  // completion and time
        {{1, 5, 0, 0, 1, 59}, 0, 3, kLevelOneReward, "1:59"},
        {{1, 5, 0, 0, 2, 0}, 0, 2, kLevelOneReward, "2:00"},
        {{1, 4, 9, 120, 0, 5}, 0, 2, 120 + kLevelOneReward, "0:05"},  // level 1 counts kills, not head shots
        {{2, 0, 1, 0, 2, 59}, 0, 3, 1000, "2:59"},                    // a limit of 2 takes up to 2:59
        {{2, 9, 0, 0, 3, 0}, 0, 1, 1000, "3:00"},
        {{4, 0, 3, 50, 0, 9}, 0, 2, 3050, "0:09"},  // head shots must exceed 3
        {{7, 0, 10, 0, 4, 10}, 0, 3, 4800, "4:10"},
        {{20, 0, 10, 10, 3, 59}, 7, 3, 9510, "3:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.run.level) + " at " + c.clock);
        // The wipe comes before the coins are set, or it would erase them. It also drops the stars
        // of earlier cases: level 1 first earns 3 and then 2, and as the best rating is kept, the
        // second case would otherwise read 3.
        Prefs::DeleteAll();
        Log::ClearLines();
        Pref::totalMoney.Set(c.coinsBefore);
        ASSERT_TRUE(Enter("LevelCompleted", c.run));
        LevelComplete* screen = LevelComplete::_instance.get();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->starsAchieved, c.stars);
        EXPECT_EQ(Pref::LevelStars(c.run.level), c.stars);
        EXPECT_EQ(Pref::totalMoney.Get(), c.coinsBefore + c.paid);
        EXPECT_EQ(TextAt(kReward), std::to_string(c.paid));
        EXPECT_EQ(TextAt(kTotal), std::to_string(c.coinsBefore + c.paid));
        EXPECT_EQ(TextAt(kKills), std::to_string(c.run.kills));
        EXPECT_EQ(TextAt(kHeads), std::to_string(c.run.headShots));
        EXPECT_EQ(TextAt(kTime), c.clock);
        // Taking the run's own coins from the payment leaves the level's share: 4400 - 400 = 4000
        // for level 5, and 620 - 120 = 500 for level 1.
        EXPECT_TRUE(Log::Contains("reward for level " + std::to_string(c.paid - c.run.levelReward)));
        EXPECT_TRUE(screen->isLevelCompleted);
        EXPECT_THAT(Errors(), ::testing::IsEmpty());
    }
}

// The second argument is what level 1 pays. The odd value 77 shows that levels 2 to 20 ignore it
// and that levels outside 1 to 20 give 0 and not this fallback.
TEST_F(LevelCompleteTest, RewardTableCoversEveryLevel) {
    // Starts at level 2, hence the index level - 2.
    const int table[] = {1000, 2000, 3000, 4000, 4500, 4800, 5000, 5500, 6000, 6500,
                         7000, 7500, 7800, 8000, 8200, 8500, 9000, 9200, 9500};
    for (int level = 2; level <= 20; ++level)
        EXPECT_EQ(LevelRewards::RewardForLevel(level, 77), table[level - 2]) << level;
    EXPECT_EQ(LevelRewards::RewardForLevel(1, 77), 77);
    for (int level : {0, -3, 21, 25}) EXPECT_EQ(LevelRewards::RewardForLevel(level, 77), 0) << level;
}

// The run takes 1:00 on level 3, so it earns two stars, or three with 2 head shots. A stored 3
// survives a run worth 2, while a stored 1 is raised to 3.
TEST_F(LevelCompleteTest, ReplayKeepsTheBestRating) {
    const struct {
        int stored;
        int headShots;  // level 3: more than 1 earns the head-shot star
        int expected;
    } cases[] = {{3, 0, 3}, {1, 2, 3}, {2, 0, 2}, {0, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::DeleteAll();
        // The key is spelled out here and read back through Pref::LevelStars(3), so the test also
        // fixes the name under which ratings are stored.
        Prefs::SetInt("level3stars", c.stored);
        ASSERT_TRUE(Enter("LevelCompleted", {3, 0, c.headShots, 0, 1, 0}));
        EXPECT_EQ(Pref::LevelStars(3), c.expected);
    }
}

// The stars are due at 1.0, 1.6 and 2.2 seconds after entry. Each is checked 0.05 seconds before
// and after its moment, together with the number of chimes, so a star and its sound must come in
// the same window.
TEST_F(LevelCompleteTest, StarsAppearOneByOneWithTheirSound) {
    ASSERT_TRUE(Enter("LevelCompleted", {1, 5, 0, 0, 0, 40}));  // three stars
    const double t0 = Now();
    auto star = [&](int k) { return Shown(kFrame + "StarSlot" + std::to_string(k) + "/Star"); };
    auto chimes = [&] {
        size_t n = 0;
        for (const auto& e : world->GetSystem<Audio>().recording()->plays()) n += e.start.clip == "star_chime";
        return n;
    };
    EXPECT_FALSE(star(1) || star(2) || star(3)) << "hidden until the reveal";
    const struct {
        double at;
        bool one, two, three;
        size_t sounds;
    } steps[] = {{0.95, false, false, false, 0}, {1.05, true, false, false, 1}, {1.55, true, false, false, 1},
                 {1.65, true, true, false, 2},   {2.15, true, true, false, 2},  {2.25, true, true, true, 3}};
    for (const auto& s : steps) {
        // Each step is measured from the start time and not from the previous check, so rounding
        // to whole frames does not add up over the six steps.
        world->StepSeconds(t0 + s.at - Now());
        SCOPED_TRACE(s.at);
        EXPECT_EQ(star(1), s.one);
        EXPECT_EQ(star(2), s.two);
        EXPECT_EQ(star(3), s.three);
        EXPECT_EQ(chimes(), s.sounds);
    }
    Entity* first = At(kFrame + "StarSlot1/Star");
    // Leaves time for the pop-in to finish; the star must then rest at normal size and without
    // rotation.
    world->StepSeconds(0.5);
    EXPECT_TRUE(Math::Approximately(first->transform().localScale(), Vec3(1)));
    EXPECT_NEAR(first->transform().localEulerAngles().z, 0.0f, 0.01f);
}

TEST_F(LevelCompleteTest, FewerStarsRevealFewerAndSilenceKeepsThemQuiet) {
    Pref::soundKey.Set(1);
    ASSERT_TRUE(Enter("LevelCompleted", {5, 0, 0, 0, 9, 0}));  // one star
    world->StepSeconds(3);
    EXPECT_TRUE(Shown(kFrame + "StarSlot1/Star"));
    EXPECT_FALSE(Shown(kFrame + "StarSlot2/Star"));
    EXPECT_FALSE(Shown(kFrame + "StarSlot3/Star"));
    EXPECT_TRUE(world->GetSystem<Audio>().recording()->plays().empty()) << "sounds are off";
}

// On the first visit after level 2 the popups form a chain: level clear, then weapons, then
// rating. The main panel stays hidden until the chain has moved past the weapons popup.
TEST_F(LevelCompleteTest, LevelTwoGrantsTheSecondGunOnce) {
    ASSERT_TRUE(Enter("LevelCompleted", {2, 3, 1, 0, 1, 0}));
    EXPECT_TRUE(Shown("Canvas/levelclearPop"));
    EXPECT_TRUE(Shown("Canvas/levelclearPop_effe"));
    EXPECT_FALSE(Shown("Canvas/lcmainobj"));
    Click("Canvas/levelclearPop/NoThanksButton");
    EXPECT_FALSE(Shown("Canvas/levelclearPop"));
    EXPECT_FALSE(Shown("Canvas/levelclearPop_effe"));
    EXPECT_TRUE(Shown("Canvas/unlockweaponsPop")) << "the first close shows the weapons popup";
    EXPECT_FALSE(Shown("Canvas/lcmainobj"));

    Click("Canvas/unlockweaponsPop/Panel/Close");
    EXPECT_FALSE(Shown("Canvas/unlockweaponsPop"));
    // Closing the popup grants and selects the gun just as taking it does. OnceCalled records that
    // the offer was made.
    EXPECT_EQ(Prefs::GetString("gunUnlocked1"), "unlocked");
    EXPECT_EQ(Pref::currentGunSelected.Get(), 1);
    EXPECT_EQ(Pref::OnceCalled.Get(), 1);
    EXPECT_TRUE(Shown("Canvas/rateobj"));

    // The next visit after level 2 goes straight to the main panel.
    ASSERT_TRUE(Enter("LevelCompleted", {2, 3, 1, 0, 1, 0}));
    Click("Canvas/levelclearPop/NoThanksButton");
    EXPECT_FALSE(Shown("Canvas/unlockweaponsPop"));
    EXPECT_TRUE(Shown("Canvas/lcmainobj"));
}

// The other way out of the weapons popup. The gun is stored at the click on Get, before the
// announcement is confirmed; OK only hides the announcement and its effect and moves on to the
// rating.
TEST_F(LevelCompleteTest, TakingTheSecondGunAnnouncesItThenAsksForARating) {
    ASSERT_TRUE(Enter("LevelCompleted", {2, 3, 1, 0, 1, 0}));
    Click("Canvas/levelclearPop/NoThanksButton");
    Click("Canvas/unlockweaponsPop/Panel/GetButton");
    EXPECT_FALSE(Shown("Canvas/unlockweaponsPop"));
    EXPECT_TRUE(Shown("Canvas/SecongunUnlck_Pop"));
    EXPECT_TRUE(Shown("Canvas/effectz"));
    EXPECT_EQ(Prefs::GetString("gunUnlocked1"), "unlocked");
    EXPECT_EQ(Pref::currentGunSelected.Get(), 1);
    EXPECT_EQ(Pref::OnceCalled.Get(), 1);
    Click("Canvas/SecongunUnlck_Pop/OkButton");
    EXPECT_TRUE(Log::Contains("close"));
    EXPECT_FALSE(Shown("Canvas/SecongunUnlck_Pop"));
    EXPECT_FALSE(Shown("Canvas/effectz"));
    EXPECT_TRUE(Shown("Canvas/rateobj"));
}

// The gun offer belongs to level 2, so its neighbours 1 and 3 and a late level must go straight to
// the main panel and leave the gun locked.
TEST_F(LevelCompleteTest, OtherLevelsCloseThePopupToTheMainPanel) {
    for (int level : {1, 3, 19}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Enter("LevelCompleted", {level, 3, 1, 0, 1, 0}));
        Click("Canvas/levelclearPop/NoThanksButton");
        EXPECT_TRUE(Shown("Canvas/lcmainobj"));
        EXPECT_FALSE(Shown("Canvas/unlockweaponsPop"));
        EXPECT_EQ(Prefs::GetString("gunUnlocked1"), "");
    }
}

// In this table level 2 is the one that shows no interstitial. The last case pairs level 4 with a
// stored unlockLevels of 1 and expects the first achievement, so the two numbers need not lie one
// apart.
TEST_F(LevelCompleteTest, AsksTheServicesForAdvertsScoreAndAchievements) {
    GameSettings::Load(GameSettings::DefaultPath());
    const auto& ids = GameSettings::Get().ACHIEVEMENT_IDS;
    // The table below indexes ids up to 4, so the test stops here if the settings hold another
    // number of entries.
    ASSERT_EQ(ids.size(), 5u);
    const struct {
        int level;
        int unlockLevels;  // as the victory left it
        bool interstitial;
        const char* achievement;  // empty: none
    } cases[] = {{1, 2, true, ""},           {2, 3, false, ids[1].c_str()}, {3, 4, true, ""},
                 {6, 7, true, ids[2].c_str()}, {9, 10, true, ids[3].c_str()}, {11, 12, true, ids[4].c_str()},
                 {12, 13, true, ""},         {4, 1, true, ids[0].c_str()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Prefs::DeleteAll();
        // The services record adds up across scene loads, and the counts below are meant for one
        // entry only.
        services->calls.clear();
        Pref::unlockLevels.Set(c.unlockLevels);
        Pref::totalMoney.Set(100);
        ASSERT_TRUE(Enter("LevelCompleted", {c.level, 0, 0, 0, 1, 0}));
        EXPECT_EQ(services->Count("ShowLevelCompletedInterstitialAd"), c.interstitial ? 1u : 0u);
        // Read after entry because the score pushed is the total including the payment: for level
        // 3 that is 100 + 2000 = 2100.
        const int total = Pref::totalMoney.Get();
        EXPECT_EQ(services->Count("PushScoreToLeaderboard " + PluginManagerCalls::LeaderboardArgument("", total)), 1u);
        size_t unlocks = 0;
        // rfind with position 0 can match only at the start, so this is a prefix test. It counts
        // unlocks of any id, which catches a wrong one even where none is expected.
        for (const std::string& call : services->calls) unlocks += call.rfind("UnlockAchievment", 0) == 0;
        EXPECT_EQ(unlocks, *c.achievement ? 1u : 0u);
        if (*c.achievement) {
            EXPECT_EQ(services->Count(std::string("UnlockAchievment ") + c.achievement), 1u);
        }
    }
}

// The claim is paid on top of what entry already paid, and only the run's 300 coins are doubled,
// not the 2000 for the level. The coins are there as soon as the click returns, along with the
// request for the video.
TEST_F(LevelCompleteTest, DoubledRewardClaimAndVideo) {
    Pref::totalMoney.Set(1000);
    ASSERT_TRUE(Enter("LevelCompleted", {3, 2, 0, 300, 1, 0}));
    EXPECT_EQ(Pref::totalMoney.Get(), 1000 + 300 + 2000);
    Click("Canvas/levelclearPop/ClaimButton");
    EXPECT_EQ(Pref::totalMoney.Get(), 3300 + 2600) << "claim adds 2 x 300 + 2000";
    EXPECT_EQ(TextAt(kTotal), "5900");
    EXPECT_TRUE(Log::Contains("give 2x reward"));
    EXPECT_TRUE(Log::Contains("watchvid"));
    EXPECT_EQ(services->Count("ShowRewardedVideoAd " + std::to_string(coinsRewardPage)), 1u);
    EXPECT_FALSE(Shown("Canvas/levelclearPop")) << "the claim closes the popup";
    EXPECT_TRUE(Shown("Canvas/lcmainobj"));
}

// Entering the screen alone already stores tttt as 1 and creates the RateClicked key, before any
// rating is given.
TEST_F(LevelCompleteTest, RatingPanel) {
    ASSERT_TRUE(Enter("LevelCompleted", {3, 0, 0, 0, 1, 0}));
    EXPECT_EQ(Pref::tttt.Get(), 1);
    EXPECT_TRUE(Prefs::HasKey("RateClicked"));
    Click("Canvas/levelclearPop/NoThanksButton");
    Click("Canvas/lcmainobj/RateButton");
    EXPECT_TRUE(Shown("Canvas/rateobj"));
    EXPECT_FALSE(Shown("Canvas/lcmainobj"));
    const std::string panel = "Canvas/rateobj/Panel/";
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        Click(panel + "RateStar" + std::to_string(n) + "Button");
        // Choosing star n lights stars 1 to n. Up to 3 the panel offers Okayrate2, from 4 on
        // RateOk; exactly one of the two is shown.
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(Shown(panel + "RateStar" + std::to_string(k) + "Button/Star" + std::to_string(k)), k <= n) << k;
        EXPECT_EQ(Shown(panel + "Okayrate2"), n <= 3);
        EXPECT_EQ(Shown(panel + "RateOk"), n >= 4);
    }
    // The loop ended on five stars, which is why RateOk is the button on show. It asks for the
    // store rating once and returns to the main panel.
    Click(panel + "RateOk");
    EXPECT_EQ(services->Count("RateUS"), 1u);
    ASSERT_FALSE(platform::Analytics::Sent().empty());
    EXPECT_EQ(platform::Analytics::Sent().back().name, "LevelComplete:Rateus");
    EXPECT_FALSE(Shown("Canvas/rateobj"));
    EXPECT_TRUE(Shown("Canvas/lcmainobj"));
    // Having rated, the rate control leaves the main panel up.
    Click("Canvas/lcmainobj/RateButton");
    EXPECT_FALSE(Shown("Canvas/rateobj"));
    EXPECT_TRUE(Shown("Canvas/lcmainobj"));
}

TEST_F(LevelCompleteTest, SharingSendsTheStorePage) {
    // The settings must be loaded before entry, since the share text is expected to equal their
    // store address once the screen is up.
    GameSettings::Load(GameSettings::DefaultPath());
    ASSERT_TRUE(Enter("LevelCompleted", {4, 0, 0, 0, 1, 0}));
    const std::string store = GameSettings::Get().STORE_PAGE_URL;
    ASSERT_FALSE(store.empty());
    EXPECT_EQ(LevelComplete::body, store);
    EXPECT_EQ(LevelComplete::subject, "Vexhold");
    // The level clear popup is closed first, which brings up the main panel that holds the share
    // button.
    Click("Canvas/levelclearPop/NoThanksButton");
    Click("Canvas/lcmainobj/ShareButton");
    EXPECT_TRUE(Shown("Canvas/Sharepop"));
    const struct {
        std::string control;
        const char* event;
        bool facebook;
    } cases[] = {{"Canvas/lcmainobj/FacebookButton", "LevelComplete : FBShare", true},
                 {"Canvas/Sharepop/Panel/FacebookButton", "LevelComplete : FbshareFromPopUp", true},
                 {"Canvas/Sharepop/Panel/ShareButton", "LevelComplete : Share", false}};
    // All three controls send the same subject and text. They differ in the analytics event and in
    // the target package, which only the two Facebook controls set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        Click(c.control);
        ASSERT_FALSE(platform::ShareSheet::Sent().empty());
        const platform::ShareRequest& sent = platform::ShareSheet::Sent().back();
        EXPECT_EQ(sent.type, "text/plain");
        EXPECT_EQ(sent.subject, "Vexhold");
        EXPECT_EQ(sent.text, store);
        EXPECT_EQ(sent.package, c.facebook ? "com.facebook.katana" : "");
        EXPECT_EQ(platform::Analytics::Sent().back().name, c.event);
        ASSERT_FALSE(Application::OpenedUrls().empty());
        // Each share also opens an address, and it must be the one derived from the request just
        // sent.
        EXPECT_EQ(Application::OpenedUrls().back(), platform::ShareSheet::AddressFor(sent));
    }
    Click("Canvas/Sharepop/Panel/Close");
    EXPECT_FALSE(Shown("Canvas/Sharepop"));
    EXPECT_TRUE(Shown("Canvas/lcmainobj"));
}

// Level 1 opens with two popups at once. Closing the level clear popup must leave the share popup
// standing, and the main panel is checked only after that one is closed as well.
TEST_F(LevelCompleteTest, LevelOneOpensWithTheSharePopupUnderTheLevelClearPopup) {
    ASSERT_TRUE(Enter("LevelCompleted", {1, 5, 0, 0, 1, 0}));
    EXPECT_TRUE(Shown("Canvas/Sharepop"));
    EXPECT_TRUE(Shown("Canvas/levelclearPop"));
    Click("Canvas/levelclearPop/NoThanksButton");
    EXPECT_TRUE(Shown("Canvas/Sharepop"));
    Click("Canvas/Sharepop/Panel/Close");
    EXPECT_TRUE(Shown("Canvas/lcmainobj"));
}

// Leaving waits 0.3 seconds: after 0.25 the log is still free of errors, and after 0.35 the new
// scene must be active. Without a played tutorial, Next goes through Loading and leaves the real
// target in nextlevel.
TEST_F(LevelCompleteTest, NextAndHomeLeaveAfterAMoment) {
    const struct {
        const char* control;
        int playedTutorial;
        const char* scene;
        const char* nextlevel;
    } cases[] = {{"Canvas/lcmainobj/NextButton", 1, "LevelSelection", ""},
                 {"Canvas/lcmainobj/NextButton", 0, "Loading", "LevelSelection"},
                 {"Canvas/lcmainobj/HomeButton", 1, "Menu", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.playedTutorial));
        // Clears the nextlevel that the second case leaves as "LevelSelection"; the third case
        // expects it to be empty. It must come before Enter, which sets the statics of the run.
        Types::ResetStatics();
        Pref::playedTutorial.Set(c.playedTutorial);
        ASSERT_TRUE(Enter("LevelCompleted", {3, 0, 0, 0, 1, 0}));
        Click("Canvas/levelclearPop/NoThanksButton");
        Log::ClearLines();
        Click(c.control);
        world->StepSeconds(0.25);
        EXPECT_THAT(Errors(), ::testing::IsEmpty()) << "nothing loads before 0.3 s";
        world->StepSeconds(0.1);
        EXPECT_EQ(ActiveScene(), c.scene);
        EXPECT_EQ(Loading::nextlevel, c.nextlevel);
    }
}

// The ribbons start to the left and right of the canvas and the title at more than twice its size.
// After 1.65 seconds in all, both ribbons must be centred and the title and frame at normal scale.
TEST_F(LevelCompleteTest, BannerEntrance) {
    ASSERT_TRUE(Enter("LevelCompleted", {3, 0, 0, 0, 1, 0}));
    EXPECT_FALSE(At("Canvas/VictoryAnimations")->IsActiveSelf());
    Entity* top = At("Canvas/imageTop");
    Entity* bottom = At("Canvas/imageBottom");
    Entity* title = At("Canvas/victoryTitle");
    EXPECT_FLOAT_EQ(top->transform().position().x, -800);
    EXPECT_FLOAT_EQ(bottom->transform().position().x, 900);
    EXPECT_GT(title->transform().localScale().x, 2.0f);
    world->StepSeconds(0.45);
    EXPECT_FLOAT_EQ(top->transform().position().x, -800) << "the ribbons wait half a second";
    world->StepSeconds(1.2);
    // The target is read from the parent and not written as a number, so the check does not depend
    // on the size of the canvas.
    const float centre = top->parent()->transform().position().x;  // the canvas's centre, in pixels
    EXPECT_FLOAT_EQ(top->transform().position().x, centre);
    EXPECT_FLOAT_EQ(bottom->transform().position().x, centre);
    EXPECT_TRUE(Math::Approximately(title->transform().localScale(), Vec3(1)));
    EXPECT_TRUE(Math::Approximately(At("Canvas/frame")->transform().localScale(), Vec3(1)));
}

// Levels outside the valid range pay nothing, store no stars and log one error, yet still show a
// time and a rating of 1 to 3. Level 4 with -3 minutes and -20 seconds is a valid level: the clock
// reads 0:00 and the 3000 coins are paid without an error.
TEST_F(LevelCompleteTest, OddStaticsGiveASensibleScreen) {
    const struct {
        int level;
        float minutes, seconds;
        const char* clock;
        int paid;
    } cases[] = {{0, 1, 5, "1:05", 0}, {25, 0, 30, "0:30", 0}, {-1, 2, 0, "2:00", 0}, {4, -3, -20, "0:00", 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Prefs::DeleteAll();
        Log::ClearLines();
        ASSERT_TRUE(Enter("LevelCompleted", {c.level, 2, 1, 0, c.minutes, c.seconds}));
        EXPECT_EQ(TextAt(kTime), c.clock);
        EXPECT_EQ(TextAt(kReward), std::to_string(c.paid));
        EXPECT_EQ(Pref::totalMoney.Get(), c.paid);
        const int stars = LevelComplete::_instance->starsAchieved;
        EXPECT_TRUE(stars >= 1 && stars <= 3);
        const bool valid = LevelRewards::IsLevel(c.level);
        EXPECT_EQ(Prefs::HasKey(Pref::LevelStarsKey(c.level)), valid);
        EXPECT_EQ(Errors().size(), valid ? 0u : 1u);
        world->StepSeconds(3);  // the reveal runs through
    }
}

// Each step of the screen checks the object it needs, so a lost reference costs only that step and
// the coins, 100 + 2000, still arrive.
TEST_F(LevelCompleteTest, MissingScreenObjectSkipsItsStepWithOneError) {
    // Loads the scene directly instead of through Enter, because the references have to be cleared
    // after the load but before the first frame starts the screen.
    ASSERT_TRUE(world->GetSystem<SceneManager>().LoadSceneNow("LevelCompleted"));
    LeaveStatics({3, 2, 1, 100, 1, 0});
    LevelComplete* screen = world->FindObjectOfType<LevelComplete>();
    ASSERT_TRUE(screen);
    screen->rewardTxt.reset();
    screen->lcmainobj.reset();
    Frames(1);
    EXPECT_EQ(Pref::totalMoney.Get(), 2100) << "the coins are paid without the text";
    EXPECT_EQ(TextAt(kKills), "2");
    // Both calls need the missing main panel, yet its error may appear only once, which leaves two
    // errors in all.
    screen->nothanks();
    screen->ShareClose();
    EXPECT_EQ(Log::Count("rewardTxt is not set"), 1u);
    EXPECT_EQ(Log::Count("lcmainobj is not set"), 1u);
    EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
}  // namespace vx::game::test
