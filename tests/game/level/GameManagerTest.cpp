/*
 * Plays small levels from start to victory or defeat and checks what GameManager does at each
 * turn: areas cleared, flight and controls switched, preferences written, the next screen asked
 * for. A test sets the selected level, the scene and the beforeAttach hook first, then calls
 * Build, which starts the level with the given number of enemies per area. Kill, HurtPlayer and
 * ContinueGame drive it from there, and stepped game time brings the delayed calls due. The flight
 * is not played out, so tests set currentArea by hand. Tests that run through a table make a new
 * World for each case, since one level's end would spoil the next.
 */
#include "engine/Log.h"
#include "game/core/PrefKeys.h"
#include "game/menus/Loading.h"
#include "game/results/LevelFailed.h"
#include "game/level/MiniLevel.h"

namespace vx::game::test {
namespace {

// Stands where the services orchestrator will stand: an object named "PluginManager".
class OrchestratorProbe : public Behaviour {
    VX_COMPONENT(OrchestratorProbe, Behaviour)
public:
    // Calls in the order they arrive, with the argument written into the text, so that one
    // comparison checks order, number and page.
    std::vector<std::string> calls;
    void SetReachedPage(int page) { calls.push_back("SetReachedPage " + std::to_string(page)); }
    void RequestInterstitial() { calls.push_back("RequestInterstitial"); }
    void RequestRewardedVideoAd() { calls.push_back("RequestRewardedVideoAd"); }
};

}  // namespace
}  // namespace vx::game::test

using vx::game::test::OrchestratorProbe;
// The description stands at global scope, which is why the namespaces are closed above it and
// reopened below, and why the using declaration has to bring the probe's name out of them.
VX_DESCRIBE(OrchestratorProbe) {
    t.VX_OP(SetReachedPage).VX_OP(RequestInterstitial).VX_OP(RequestRewardedVideoAd);
}

namespace vx::game::test {
namespace {

using GameManagerTest = LevelTest;

TEST_F(GameManagerTest, LevelStartTellsTheServicesOrchestratorWhenThereIsOne) {
    // Created before Build, because the calls are made while the level starts; a probe added
    // afterwards would record nothing.
    auto* orchestrator = world->CreateEntity("PluginManager")->AddComponent<OrchestratorProbe>();
    Build({1});
    EXPECT_EQ(orchestrator->calls,
              (std::vector<std::string>{"SetReachedPage 1", "RequestInterstitial", "RequestRewardedVideoAd"}));

    // Without one the calls have no effect, and no error.
    world.reset();
    // The old world is reset first: make_unique alone would build the new World while the old one
    // was still alive, as the assignment frees the old one last.
    world = std::make_unique<World>();
    Log::ClearLines();
    Build({1});
    // Neither the object's name nor a method's may turn up in the log, so a missing receiver is
    // passed over in silence.
    for (const char* name : {"PluginManager", "SetReachedPage", "RequestInterstitial", "RequestRewardedVideoAd"})
        EXPECT_EQ(Log::Count(name), 0u) << name;
}

// Area 1 needs 3 kills and area 2 needs 2. EnemyCount counts within the area, going 1, 2 and back
// to 0 at the third kill, while enemiesKilled runs on to 5 over the whole level.
TEST_F(GameManagerTest, ThirdKillClearsAreaOneAndTheFifthWins) {
    Build({3, 2});
    gm->currentArea = 1;

    Kill();
    Kill();
    EXPECT_FALSE(Log::Contains("target completed"));
    EXPECT_EQ(GameManager::EnemyCount, 2);

    Kill();
    EXPECT_TRUE(Log::Contains("target completed in current area 1"));
    EXPECT_EQ(GameManager::EnemyCount, 0);
    EXPECT_FALSE(helicopter->enabled());
    // The two steps bracket the delay: at 0.95 s the flight is still off, at 1.05 s it is on.
    world->StepSeconds(0.95);
    EXPECT_FALSE(helicopter->enabled());
    world->StepSeconds(0.1);
    EXPECT_TRUE(helicopter->enabled()) << "the flight to area 2 starts 1 s after the clearing kill";
    EXPECT_FALSE(GameManager::isLevelComplete);

    // Arrived in area 2.
    gm->currentArea = 2;
    // Stands for the arrival: the scheduled call has switched the flight on, and it would
    // otherwise still be running during the fight in area 2.
    helicopter->SetEnabled(false);
    Kill();
    EXPECT_FALSE(GameManager::isLevelComplete);
    // Taken before the winning kill, so that the later waits can be measured from the win itself.
    const double won = Now();
    Kill();
    EXPECT_TRUE(Log::Contains("level completed"));
    EXPECT_TRUE(GameManager::isLevelComplete);
    EXPECT_FALSE(hudEntity->IsActiveSelf());
    EXPECT_EQ(Pref::NoOfEnergies.Get(), 1);
    EXPECT_EQ(GameManager::enemiesKilled, 5);

    // End view at 3 s: rotors spin, interior shown.
    world->StepSeconds(2.9);
    EXPECT_FALSE(interior->IsActiveSelf());
    EXPECT_FALSE(fanTop->enabled());
    world->StepSeconds(0.2);
    EXPECT_TRUE(interior->IsActiveSelf());
    EXPECT_TRUE(fanTop->enabled());
    EXPECT_TRUE(fanBehind->enabled());
    EXPECT_TRUE(gm->winRandomAnim >= 0 && gm->winRandomAnim < 3);
    // The animation is picked at random, so the expectation follows the pick: 1 gives 25 and
    // Player_win1, while 0 and 2 both give 26 and Player_win2.
    EXPECT_EQ(animator()->GetInteger("playerCount"), gm->winRandomAnim == 1 ? 25 : 26);
    Frames(1);
    EXPECT_EQ(animator()->currentState(), gm->winRandomAnim == 1 ? "Player_win1" : "Player_win2");
    // Steps only what is left up to 8.95 s after the win. With 2.9 s, 0.2 s and one frame already
    // gone that is a little under 5.85 s, and the extra frame does not shift the check.
    world->StepSeconds(won + 8.95 - Now());
    EXPECT_EQ(world->GetSystem<SceneManager>().activeScene(), "");
    EXPECT_EQ(GameManager::_instance.get(), gm);
    world->StepSeconds(0.1);
    EXPECT_EQ(world->GetSystem<SceneManager>().activeScene(), "LevelCompleted") << "the result screen 9 s after the win";
    // The scene change destroys the level, so gm and the other pointers into it must not be used
    // after this point.
    EXPECT_FALSE(GameManager::_instance.get()) << "the level is gone";
}

TEST_F(GameManagerTest, EndOfLevelTurnsTheControlsOffAndZoomsOut) {
    const struct {
        bool victory;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.victory ? "victory" : "defeat");
        world.reset();
        world = std::make_unique<World>();
        Types::ResetStatics();
        // Without this the "zooming out" line of the victory case would still be in the log and
        // would satisfy the defeat case too.
        Log::ClearLines();
        Build({1});
        gm->ContinueGame();
        ASSERT_TRUE(aim->enabled());
        ASSERT_TRUE(helicopter->enabled());
        gm->currentArea = 1;
        zoom->CheckZoom();
        world->StepSeconds(1);
        // The view has to be zoomed in first; otherwise the 60 degrees expected at the end would
        // prove nothing.
        ASSERT_LT(camera->GetComponent<Camera>()->fieldOfView, 59.0f);
        // One kill clears the only area and wins; 100 points of damage use up the whole starting
        // health at once.
        if (c.victory) Kill();
        else hud->HurtPlayer(100);
        EXPECT_FALSE(aim->enabled());
        EXPECT_FALSE(helicopter->enabled());
        EXPECT_FALSE(zoom->enabled());
        EXPECT_FALSE(shake->enabled());
        // A victory shows its end view after 3 s, a defeat at once, so the zoom is read just after
        // each of those moments.
        world->StepSeconds(c.victory ? 3.05 : 0.05);
        EXPECT_FLOAT_EQ(camera->GetComponent<Camera>()->fieldOfView, 60.0f);
        EXPECT_TRUE(Log::Contains("zooming out"));
    }
}

TEST_F(GameManagerTest, TutorialsStartWithAimingOff) {
    const struct {
        const char* scene;
        bool aiming;
    } cases[] = {{"TutorialHelp1", false}, {"TutorialHelp2", false}, {"Level1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        world.reset();
        world = std::make_unique<World>();
        // The scene is entered before Build so that its name is known when the level starts;
        // nothing else differs between the cases.
        EnterScene(c.scene);
        Build({1});
        EXPECT_EQ(aim->enabled(), c.aiming);
    }
}

// currentArea stays 0 here. Five kills are more than both areas hold together, yet the count is
// neither compared with an area's size nor set back.
TEST_F(GameManagerTest, KillsBeforeTheFirstAreaClearNothing) {
    Build({1, 1});
    for (int i = 0; i < 5; ++i) Kill();
    EXPECT_EQ(GameManager::EnemyCount, 5);
    EXPECT_FALSE(Log::Contains("target completed"));
    EXPECT_FALSE(gm->IsScheduled("ActivateHelicopterWayPoints"));
    EXPECT_FALSE(GameManager::isLevelComplete);
}

TEST_F(GameManagerTest, VictoryUnlocksTheNextLevelOnlyFromTheNewestOne) {
    const struct {
        int level;
        int unlockedBefore;
        // A win raises the stored number to level + 1 but never lowers it: 5 with 5 stored gives
        // 6, 3 with 6 stored stays 6. Level 1 with 0 stored gives 2, so the result comes from the
        // level played and not from adding one to the store.
        int unlockedAfter;
    } cases[] = {{5, 5, 6}, {3, 6, 6}, {1, 0, 2}, {20, 20, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Prefs::DeleteAll();
        world.reset();
        world = std::make_unique<World>();
        Types::ResetStatics();
        LevelSelection::selectedLevel = c.level;
        Pref::unlockLevels.Set(c.unlockedBefore);
        // Starts at 4 so that the 5 below shows one energy added, also in the case that unlocks
        // nothing.
        Pref::NoOfEnergies.Set(4);
        Build({1});
        gm->currentArea = 1;
        Kill();
        EXPECT_EQ(Pref::unlockLevels.Get(), c.unlockedAfter);
        EXPECT_EQ(Pref::NoOfEnergies.Get(), 5);
        EXPECT_TRUE(Log::Contains(" total levels unlocked " + std::to_string(c.unlockedAfter)));
    }
}

TEST_F(GameManagerTest, AfterTheLastLevelTheGameGoesBackToTheMenu) {
    LevelSelection::selectedLevel = 20;
    Build({1});
    gm->currentArea = 1;
    Kill();
    world->StepSeconds(9.05);
    // After level 20 the way leads through the Loading scene, which is told the scene to go to
    // next, in place of the result screen.
    EXPECT_EQ(Loading::nextlevel, "Menu");
    EXPECT_EQ(world->GetSystem<SceneManager>().activeScene(), "Loading");
    EXPECT_FALSE(Log::Contains("LevelCompleted"));
}

TEST_F(GameManagerTest, DefeatEndsTheLevelAndAsksForTheFailedScreenFourSecondsLater) {
    Build({3, 2});
    gm->currentArea = 1;
    // The area and the HUD are switched on by hand, so that finding them off after the defeat
    // means something.
    helicopter->totalAreas[0]->SetActive(true);
    hudEntity->SetActive(true);
    hud->HurtPlayer(100);
    EXPECT_TRUE(GameManager::isLevelFailed);
    EXPECT_FALSE(helicopter->totalAreas[0]->IsActiveSelf());
    EXPECT_FALSE(hudEntity->IsActiveSelf());
    EXPECT_FALSE(hud->cursor1->IsActiveSelf());
    EXPECT_FALSE(hud->cursor3->IsActiveSelf());
    // No time has been stepped since the damage: the end view that a victory delays by 3 s comes
    // at once on a defeat.
    EXPECT_TRUE(fanTop->enabled());
    EXPECT_TRUE(interior->IsActiveSelf());
    EXPECT_EQ(Pref::NoOfEnergies.Get(), 0);
    EXPECT_EQ(animator()->GetInteger("playerCount"), 27);
    EXPECT_TRUE(gm->IsScheduled("CallLevelFail"));
    // At 3.9 s the call is still pending, and at 4.1 s the failed screen is loaded and failCount
    // has gone from 0 to 1.
    world->StepSeconds(3.9);
    EXPECT_EQ(animator()->currentState(), "Player_dead");
    EXPECT_TRUE(gm->IsScheduled("CallLevelFail"));
    EXPECT_FALSE(Log::Contains("LevelFailed"));
    EXPECT_EQ(LevelFailed::failCount, 0);
    world->StepSeconds(0.2);
    EXPECT_EQ(world->GetSystem<SceneManager>().activeScene(), "LevelFailed");
    EXPECT_EQ(LevelFailed::failCount, 1);
}

TEST_F(GameManagerTest, TutorialVictoriesLeaveUnlockedLevelsAlone) {
    const struct {
        const char* scene;
        int playedTutorial;
    } cases[] = {{"TutorialHelp1", 1}, {"TutorialHelp2", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Prefs::DeleteAll();
        world.reset();
        world = std::make_unique<World>();
        Types::ResetStatics();
        Log::ClearLines();
        LevelSelection::selectedLevel = 4;
        // Level 4 with 4 stored would unlock level 5 in an ordinary scene, so an unchanged 4 shows
        // that the tutorial scene prevents it.
        Pref::unlockLevels.Set(4);
        EnterScene(c.scene);
        Build({1});
        gm->currentArea = 1;
        Kill();
        EXPECT_TRUE(GameManager::isLevelComplete);
        EXPECT_EQ(Pref::unlockLevels.Get(), 4);
        EXPECT_EQ(Pref::playedTutorial.Get(), c.playedTutorial);
        EXPECT_EQ(Pref::NoOfEnergies.Get(), 1);
        // 9 s later the tutorial-complete screen, 0.2 s after the controls went off.
        world->StepSeconds(9.1);
        EXPECT_FALSE(Log::Contains("TutorialLevelComplete"));
        world->StepSeconds(0.2);
        // The test has no such scene, so the request for it can be seen only as this error.
        EXPECT_TRUE(Log::Contains("scene 'TutorialLevelComplete' does not exist", LogLevel::Error));
        EXPECT_FALSE(Log::Contains("LevelCompleted'"));
    }
}

TEST_F(GameManagerTest, SecondTutorialShowsTheAmmunitionHelpAfterEveryClearedAreaUntilDismissed) {
    EnterScene("TutorialHelp2");
    Entity* bullets = nullptr;
    // The hook runs inside Build, where gm exists but the level has not started. It captures
    // bullets by reference, so the pointer is null until Build has returned.
    beforeAttach = [&] {
        bullets = world->CreateEntity("numberOfBulletsObj");
        bullets->SetActive(false);
        gm->numberOfBulletsObj = bullets;
    };
    Build({1, 1, 1}, 3);
    gm->currentArea = 1;
    Kill();
    // At 1.5 s the flight, due after 1 s, is on and the help is not yet shown; by 2.1 s the help
    // is up and has switched the flight off again.
    world->StepSeconds(1.5);
    EXPECT_TRUE(helicopter->enabled());
    EXPECT_FALSE(bullets->IsActiveSelf());
    world->StepSeconds(0.6);
    EXPECT_TRUE(bullets->IsActiveSelf());
    EXPECT_FALSE(helicopter->enabled()) << "the help stops the flight";
    gm->DisableAllHelps();
    EXPECT_TRUE(gm->helpDone);
    EXPECT_FALSE(bullets->IsActiveSelf());
    EXPECT_TRUE(helicopter->enabled());
    gm->currentArea = 2;
    // The same 2.1 s as after area 1 now pass without the help, because helpDone was set when it
    // was dismissed.
    Kill();
    world->StepSeconds(2.1);
    EXPECT_FALSE(bullets->IsActiveSelf());
}

TEST_F(GameManagerTest, ContinueGameBranchesBySceneAndLevel) {
    // The scene can outweigh the level number: level 7 goes straight to play in its own scene but
    // gets the second page in TutorialHelp1.
    enum Outcome { SecondPage, Play, PlayWithoutFlight, Level4Popup, TutorialTwoPlay };
    const struct {
        const char* scene;
        int level;
        Outcome outcome;
    } cases[] = {{"TutorialHelp1", 7, SecondPage}, {"Level2", 2, SecondPage}, {"Level3", 3, SecondPage},
                 {"TutorialHelp2", 1, TutorialTwoPlay}, {"Level6", 6, PlayWithoutFlight},
                 {"Level8", 8, PlayWithoutFlight}, {"Level13", 13, PlayWithoutFlight},
                 {"Level18", 18, PlayWithoutFlight}, {"Level19", 19, PlayWithoutFlight},
                 {"Level4", 4, Level4Popup}, {"Level1", 1, Play}, {"Level7", 7, Play}, {"Level20", 20, Play}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level));
        world.reset();
        world = std::make_unique<World>();
        Types::ResetStatics();
        LevelSelection::selectedLevel = c.level;
        EnterScene(c.scene);
        Build({1});
        helicopter->SetEnabled(c.outcome == PlayWithoutFlight);  // shows that the train levels switch it off
        gm->ContinueGame();
        EXPECT_FALSE(introPage->IsActiveSelf());
        EXPECT_EQ(introPage2->IsActiveSelf(), c.outcome == SecondPage);
        // The page is inactive in most cases and the result is dereferenced at once, so the search
        // is asked to take in inactive objects.
        EXPECT_EQ(introPage2->GetComponentInChildren<TextTyper>(true)->enabled(), c.outcome == SecondPage);
        EXPECT_EQ(popup4->IsActiveSelf(), c.outcome == Level4Popup);
        const bool playing = c.outcome == Play || c.outcome == PlayWithoutFlight || c.outcome == TutorialTwoPlay;
        EXPECT_EQ(hudEntity->IsActiveSelf(), playing);
        // In the second tutorial the HUD comes up but the flight, switched off above, is left off.
        EXPECT_EQ(helicopter->enabled(), c.outcome == Play);
    }
}

TEST_F(GameManagerTest, SecondPagesAndThePopupLeadOnToPlay) {
    const struct {
        int level;
        std::function<void(GameManager&)> next;
    } cases[] = {{2, [](GameManager& g) { g.ContinueGameAfterIntroducing(); }},
                 {3, [](GameManager& g) { g.ContinueLauncherTutorial(); }},
                 {4, [](GameManager& g) { g.ConrinueLevel4(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        world.reset();
        world = std::make_unique<World>();
        Types::ResetStatics();
        // No scene is entered, so the level number alone chooses the second page or the popup that
        // the case's method then has to close.
        LevelSelection::selectedLevel = c.level;
        Build({1});
        gm->ContinueGame();
        c.next(*gm);
        EXPECT_FALSE(introPage2->IsActiveSelf());
        EXPECT_FALSE(popup4->IsActiveSelf());
        EXPECT_TRUE(hudEntity->IsActiveSelf());
        EXPECT_TRUE(helicopter->enabled());
    }
}

TEST_F(GameManagerTest, LevelNumberSetsTheEnemyDamageAndOutOfRangeKeepsIt) {
    const struct {
        int level;
        float hurt;
    } cases[] = {{1, 1.0f}, {3, 3.0f}, {4, 5.0f}, {5, 4.0f}, {6, 2.5f}, {8, 1.9f}, {10, 3.5f}, {20, 3.0f},
                 {0, 42.0f}, {21, 42.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        world.reset();
        world = std::make_unique<World>();
        // A value that no level in the table uses, set before Build. Levels 0 and 21 lie just
        // outside 1 to 20 and must leave it as it is.
        GameManager::PlayerHurtValueForEnemies = 42;
        LevelSelection::selectedLevel = c.level;
        Build({1});
        EXPECT_FLOAT_EQ(GameManager::PlayerHurtValueForEnemies, c.hurt);
        EXPECT_EQ(gm->currentLevel, c.level);
    }
}

TEST_F(GameManagerTest, DecidedLevelIgnoresLaterDeathsAndKills) {
    Build({1});
    gm->currentArea = 1;
    Kill();
    ASSERT_TRUE(GameManager::isLevelComplete);
    // More than the full health, so only the decided victory can keep this from counting as a
    // defeat.
    hud->HurtPlayer(150);
    EXPECT_FALSE(GameManager::isLevelFailed);
    EXPECT_FALSE(gm->IsScheduled("CallLevelFail"));
    // A bullet still in flight kills once more: no second victory.
    Kill();
    EXPECT_EQ(Pref::NoOfEnergies.Get(), 1);
    EXPECT_EQ(Log::Count("level completed"), 1u);
}

TEST_F(GameManagerTest, LevelWithoutItsHelicopterLogsAndGoesOn) {
    beforeAttach = [&] { gm->mainHelicopter.reset(); };
    Build({1});
    gm->ContinueGame();
    gm->currentArea = 1;
    Kill();
    EXPECT_TRUE(GameManager::isLevelComplete);
    EXPECT_TRUE(Log::Contains("mainHelicopter is not set", LogLevel::Error));
    // Starting play and winning both switch the helicopter, yet the error is logged once and not
    // at each use.
    EXPECT_EQ(Log::Count("mainHelicopter is not set"), 1u);
}

TEST_F(GameManagerTest, StartResetsTheLevelStateButNotTheResultCountersOfTheLastLevel) {
    // Leftovers as an earlier level might leave them, none equal to its reset value, so a zero or
    // false after Build must come from the start of the level.
    GameManager::EnemyCount = 7;
    GameManager::sendAlert = true;
    GameManager::isLevelFailed = true;
    GameManager::levelReward = 900;
    GameManager::adType = 3;
    Build({1});
    EXPECT_EQ(GameManager::_instance.get(), gm);
    EXPECT_EQ(GameManager::EnemyCount, 0);
    EXPECT_FALSE(GameManager::sendAlert);
    EXPECT_FALSE(GameManager::isLevelFailed);
    EXPECT_EQ(GameManager::levelReward, 0);  // reset at creation of the level
    EXPECT_EQ(GameManager::adType, 3);       // belongs to the result screens
    EXPECT_EQ(gm->playerHealth, 100);
    EXPECT_EQ(gm->currentArea, 0);
}

}  // namespace
}  // namespace vx::game::test
