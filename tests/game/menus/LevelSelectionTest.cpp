// The level-selection screen as shipped: locks, stars, the strip's position, the tutorial reward.
#include <cmath>

#include "game/core/PrefKeys.h"
#include "game/menus/AssignStars.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MenuScenes.h"
#include "game/results/TutorialCompleteClaim.h"

namespace vx::game::test {
namespace {

using ::testing::IsEmpty;

// The helpers read the screen and not the prefs, so a test compares what was stored before Open()
// with what the player would see.
class LevelSelectionTest : public MenuSceneTest {
protected:
    void Open() {
        ASSERT_TRUE(Load("LevelSelection"));
        Frames(1);
    }
    std::string Button(int level) const { return "LevelCanvas/LevelStrip/Contetz/Level" + std::to_string(level); }
    // A level is opened or closed to touch through its image's raycastTarget; the lock picture is
    // a separate sign, read by Locked().
    bool Clickable(int level) const { return Get<Image>(Button(level))->raycastTarget; }
    bool Locked(int level) const { return At(Button(level) + "/Lock")->IsActiveSelf(); }
    // Counts the visible stars without regard to which they are; StoredStarsShowOnTheirButtons
    // checks their order separately.
    int StarsShown(int level) const {
        int n = 0;
        for (int k = 1; k <= 3; ++k) n += At(Button(level) + "/Stars/Star" + std::to_string(k))->IsActiveSelf() ? 1 : 0;
        return n;
    }
    float StripX() const { return At("LevelCanvas/LevelStrip/Contetz")->transform().localPosition().x; }
    // A level counts when it can be touched and its lock is hidden, so one with just one of the
    // two signs is left out.
    int UnlockedCount() const {
        int n = 0;
        for (int level = 1; level <= 20; ++level) n += (Clickable(level) && !Locked(level)) ? 1 : 0;
        return n;
    }
    // The x the scene file gives the strip, expected wherever the code should not move it.
    static constexpr float kSceneStripX = 1810;
};

// Runs on empty prefs: unlockLevels must come out as 1, and the unclaimed reward brings the popup
// in.
TEST_F(LevelSelectionTest, FirstVisitUnlocksOnlyLevelOneAndSlidesTheRewardIn) {
    Open();
    EXPECT_EQ(Pref::unlockLevels.Get(), 1);
    EXPECT_TRUE(Clickable(1));
    EXPECT_FALSE(Locked(1));
    for (int level = 2; level <= 20; ++level) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(Clickable(level));
        EXPECT_TRUE(Locked(level));
    }
    EXPECT_FLOAT_EQ(StripX(), kSceneStripX) << "the strip stays where the scene put it";
    Entity* popup = At("LevelCanvas/ClaimRewardPopUp");
    EXPECT_GT(popup->transform().localPosition().y, 100);
    // The popup starts more than 100 units up and must have arrived at 0 by now.
    Seconds(1.05);
    EXPECT_FLOAT_EQ(popup->transform().localPosition().y, 0);
    EXPECT_EQ(TextAt("LevelCanvas/Coins/TotalCoins"), "0");
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(LevelSelectionTest, ClaimingTheTutorialRewardPaysOnceAndShowsTheNewTotal) {
    Pref::totalMoney.Set(120);
    Open();
    // Lets the popup finish sliding in, so that the click lands on its button.
    Seconds(1.1);
    EXPECT_TRUE(Click("LevelCanvas/ClaimRewardPopUp/Card/ClaimButton"));
    // 120 coins plus the reward of 500.
    EXPECT_EQ(Pref::totalMoney.Get(), 620);
    EXPECT_EQ(Pref::rewardClaimed.Get(), 1);
    EXPECT_EQ(TextAt("LevelCanvas/Coins/TotalCoins"), "620");
    EXPECT_FALSE(At("LevelCanvas/ClaimRewardPopUp")->IsActiveSelf());
    // The popup is hidden by now and can no longer be clicked, so the second claim goes straight
    // to the instance.
    TutorialCompleteClaim::_instance->ClaimReward();
    EXPECT_EQ(Pref::totalMoney.Get(), 620) << "a stale second claim pays nothing";

    ASSERT_TRUE(Load("LevelSelection"));
    // As long as the first wait, so a popup sliding in again would already have left its place
    // above the screen.
    Seconds(1.1);
    EXPECT_GT(At("LevelCanvas/ClaimRewardPopUp")->transform().localPosition().y, 100) << "later visits leave it out";
}

TEST_F(LevelSelectionTest, AfterTheLastLevelAllTwentyAreOpenAndTheStripStays) {
    // One past the last level: the value must open all twenty without asking for a level 21.
    Pref::unlockLevels.Set(21);
    Open();
    EXPECT_EQ(UnlockedCount(), 20);
    EXPECT_FLOAT_EQ(StripX(), kSceneStripX);
}

// unlocked is kept apart from unlockLevels because out-of-range values differ: -3 still opens 1
// level and 500 opens 20.
struct StripCase {
    int unlockLevels;
    float x;  // NAN: the strip stays
    int unlocked;
};

class StripPosition : public LevelSelectionTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripPosition, KeepsTheNewestUnlockedLevelInView) {
    const StripCase& c = GetParam();
    // Marks the tutorial reward as taken, so its popup stays out of these cases.
    Pref::rewardClaimed.Set(1);
    Pref::unlockLevels.Set(c.unlockLevels);
    Open();
    if (std::isnan(c.x)) EXPECT_FLOAT_EQ(StripX(), kSceneStripX);
    else EXPECT_FLOAT_EQ(StripX(), c.x);
    EXPECT_FLOAT_EQ(At("LevelCanvas/LevelStrip/Contetz")->transform().localPosition().y, -9.53f);
    EXPECT_EQ(UnlockedCount(), c.unlocked);
    // Checks the edge itself: for 12, level 12 can be touched and 13 cannot. At 20 there is no
    // next button to look up.
    if (c.unlocked > 0 && c.unlocked < 20) {
        EXPECT_TRUE(Clickable(c.unlocked));
        EXPECT_FALSE(Clickable(c.unlocked + 1));
    }
}

// The strip starts to move at level 3, and levels 19 and 20 share the end position -1076.
INSTANTIATE_TEST_SUITE_P(Strip, StripPosition,
                         ::testing::Values(StripCase{1, NAN, 1}, StripCase{2, NAN, 2}, StripCase{3, 1806, 3},
                                           StripCase{10, 480, 10}, StripCase{12, 134, 12}, StripCase{13, -80, 13},
                                           StripCase{18, -991, 18}, StripCase{19, -1076, 19}, StripCase{20, -1076, 20},
                                           // stored values no victory writes
                                           StripCase{-3, NAN, 1}, StripCase{500, NAN, 20}));

// A rating outside 0 to 3 shows no stars rather than the nearest valid number: 7 gives 0, not 3.
TEST_F(LevelSelectionTest, StoredStarsShowOnTheirButtons) {
    Pref::rewardClaimed.Set(1);
    Pref::unlockLevels.Set(6);
    const int stored[] = {3, 2, 1, 0, 7, -1};  // levels 1-6; 7 and -1 are no rating
    for (int level = 1; level <= 6; ++level) Prefs::SetInt(Pref::LevelStarsKey(level), stored[level - 1]);
    Open();
    const int shown[] = {3, 2, 1, 0, 0, 0};
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(StarsShown(level), shown[level - 1]);
    }
    EXPECT_EQ(StarsShown(7), 0) << "unplayed";
    EXPECT_TRUE(At(Button(2) + "/Stars/Star1")->IsActiveSelf());
    EXPECT_TRUE(At(Button(2) + "/Stars/Star2")->IsActiveSelf());
    EXPECT_FALSE(At(Button(2) + "/Stars/Star3")->IsActiveSelf()) << "the first N stars";
}

// Text in place of the number counts as no rating, and the level itself stays open.
TEST_F(LevelSelectionTest, StarsOfTheWrongKindShowNone) {
    Pref::rewardClaimed.Set(1);
    Prefs::SetString(Pref::LevelStarsKey(1), "three");
    Open();
    EXPECT_EQ(StarsShown(1), 0);
    EXPECT_TRUE(Clickable(1));
}

TEST_F(LevelSelectionTest, CoinTotalIsShownAndRefreshedThroughTheInstance) {
    Pref::totalMoney.Set(4321);
    Open();
    EXPECT_EQ(TextAt("LevelCanvas/Coins/TotalCoins"), "4321");
    Pref::totalMoney.Set(99);
    ASSERT_TRUE(LevelSelection::_instance);
    // The text is refreshed by this call after the pref has changed; it must then read 99 instead
    // of the 4321 shown at load.
    LevelSelection::_instance->ShowCoins();
    EXPECT_EQ(TextAt("LevelCanvas/Coins/TotalCoins"), "99");
}

// Checks presence alone; what the bar does is tested in MenuEnergyTest.cpp.
TEST_F(LevelSelectionTest, TheEnergyBarHasItsPlace) {
    Open();
    EXPECT_TRUE(world->Find("EnergyBar"));
}

}  // namespace
}  // namespace vx::game::test
