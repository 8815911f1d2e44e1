/*
 * Tests how the pause and quit pages stop the game and hand control back. The fixture builds the
 * small level and adds a panel object carrying both pages and the play timer. The tests then
 * compare time scale, aiming, HUD and page visibility before and after each call. Several rely on
 * exact waiting times, so the step lengths and the order of steps belong to what is checked.
 */
#include "engine/Log.h"
#include "game/level/MiniLevel.h"
#include "game/level/Pause.h"
#include "game/level/QuitIngame.h"
#include "game/level/Timer.h"
#include "game/menus/Loading.h"

namespace vx::game::test {
namespace {

class PauseTest : public LevelTest {
protected:
    void BuildWithPanels() {
        Build({1, 1});
        Entity* panels = world->CreateEntity("Panels");
        pause = panels->AddComponent<Pause>();
        // Left visible on purpose: Pause itself has to hide it at start, which the first test
        // checks.
        pause->pausePage = world->CreateEntity("PausePage", panels);
        quit = panels->AddComponent<QuitIngame>();
        quit->quitPage = world->CreateEntity("QuitPage", panels);
        quit->quitPage->SetActive(false);
        panels->AddComponent<Timer>();
        // Build() leaves the HUD hidden, and pausing could not be seen to hide it if it were not
        // shown first.
        hudEntity->SetActive(true);
        Frames(1);
    }
    Pause* pause = nullptr;
    QuitIngame* quit = nullptr;
};

TEST_F(PauseTest, PauseStopsClockAndScheduledStepsUntilClosed) {
    BuildWithPanels();
    EXPECT_FALSE(pause->pausePage->IsActiveSelf()) << "hidden at start";
    // Puts the level in its first area, whose target is 1, so the single kill below completes it.
    gm->currentArea = 1;
    Kill();  // the flight is due in 1 s
    world->StepSeconds(0.5);
    const float seconds = Timer::Seconds;

    pause->PauseGame();
    EXPECT_EQ(world->time().timeScale, 0);
    EXPECT_FALSE(aim->enabled());
    EXPECT_TRUE(pause->pausePage->IsActiveSelf());
    EXPECT_FALSE(hudEntity->IsActiveSelf());
    // Five seconds are far more than the half second the flight still lacks, so a delay that
    // ignored the pause would show up here.
    world->StepSeconds(5);
    EXPECT_EQ(Timer::Seconds, seconds);
    EXPECT_FALSE(helicopter->enabled());

    pause->ClosePause();
    EXPECT_EQ(world->time().timeScale, 1);
    EXPECT_TRUE(aim->enabled());
    EXPECT_FALSE(pause->pausePage->IsActiveSelf());
    EXPECT_TRUE(hudEntity->IsActiveSelf());
    // 0.5 s before the pause and 0.6 s after it make 1.1 s of play, just past the one second due.
    world->StepSeconds(0.6);
    EXPECT_TRUE(helicopter->enabled());
}

TEST_F(PauseTest, PauseFreezesTweensAndRoutines) {
    LevelSelection::selectedLevel = 1;
    BuildWithPanels();
    world->StepSeconds(0.3);
    const std::string typed = TextOf(gm->levelNameText);
    const float alpha = Alpha(introImage);
    // Both checks make sure the fade and the typing are still under way; had they finished, the
    // frozen values would prove nothing. The full name has 11 characters.
    ASSERT_LT(alpha, 1.0f);
    ASSERT_LT(typed.size(), std::string("CRIME CITY:").size());
    pause->PauseGame();
    world->StepSeconds(3);
    EXPECT_EQ(TextOf(gm->levelNameText), typed);
    EXPECT_EQ(Alpha(introImage), alpha);
    pause->ClosePause();
    world->StepSeconds(3);
    EXPECT_EQ(TextOf(gm->levelNameText), "CRIME CITY:");
    EXPECT_FLOAT_EQ(Alpha(introImage), 1.0f);
}

TEST_F(PauseTest, RestartAndHomeRestoreTimeAndGoThroughLoading) {
    // Makes Level1 the active scene before the level is built, since that is the name the restart
    // has to pick up.
    EnterScene("Level1");
    BuildWithPanels();
    pause->PauseGame();
    pause->LoadHome();
    EXPECT_EQ(world->time().timeScale, 1);
    EXPECT_EQ(Loading::nextlevel, "Menu");

    // Leaving for the menu has set the time scale back to 1, so the game is paused again to show
    // that restarting restores it too.
    pause->PauseGame();
    pause->LoadLoadedLevel();
    EXPECT_EQ(world->time().timeScale, 1);
    EXPECT_TRUE(Log::Contains("l level name Level1"));
    EXPECT_EQ(Loading::nextlevel, "Level1");
    // The scene change takes effect with the next frame, not inside the call.
    Frames(1);
    EXPECT_EQ(world->GetSystem<SceneManager>().activeScene(), "Loading");
    EXPECT_FALSE(world->FindPath("GameManager")) << "the level made way for the loading screen";
}

TEST_F(PauseTest, CheckQuitTwiceReturnsToPlay) {
    BuildWithPanels();
    quit->CheckQuit();
    EXPECT_TRUE(quit->quitIsShowing);
    EXPECT_FALSE(aim->enabled());
    EXPECT_TRUE(quit->quitPage->IsActiveSelf());
    EXPECT_EQ(world->time().timeScale, 0);
    quit->CheckQuit();
    EXPECT_FALSE(quit->quitIsShowing);
    EXPECT_FALSE(quit->quitPage->IsActiveSelf());
    EXPECT_EQ(world->time().timeScale, 1);
    EXPECT_TRUE(aim->enabled());

    quit->QuitApp();
    EXPECT_EQ(Loading::nextlevel, "Menu");
}

TEST_F(PauseTest, QuitPageTurnsAimingOnATenthOfASecondAfterTheStartWhateverTheIntroDid) {
    EnterScene("TutorialHelp1");  // whose intro turns aiming off
    Build({1});
    ASSERT_FALSE(aim->enabled());
    // The panel is added only after the level is built, so its tenth of a second starts here. The
    // steps end at 0.08 s and 0.13 s, on either side of it.
    Entity* panels = world->CreateEntity("Panels");
    quit = panels->AddComponent<QuitIngame>();
    // Not hidden by hand here, unlike in BuildWithPanels(), so the last check shows that the
    // component hides it.
    quit->quitPage = world->CreateEntity("QuitPage", panels);
    world->StepSeconds(0.08);
    EXPECT_FALSE(aim->enabled());
    world->StepSeconds(0.05);
    EXPECT_TRUE(aim->enabled());
    EXPECT_FALSE(quit->quitPage->IsActiveSelf());
}

}  // namespace
}  // namespace vx::game::test
