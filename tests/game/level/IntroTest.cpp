/*
 * Checks the level intro from the choice of its texts to the moment play begins, and the camera
 * move after the level is won. The scene name and selectedLevel are set before Build, because they
 * decide which name and intro are typed and which tutorial or popup comes in between. The name is
 * typed first, the intro text 2.5 s later, and the continue control appears after the last letter.
 * ContinueGame then either starts the helicopter or opens a further page that a second call has to
 * close. Tests that loop over cases build a fresh world for each one.
 */
#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "game/core/PrefKeys.h"
#include "game/level/LevelIntroTable.h"
#include "game/level/MiniLevel.h"

namespace vx::game::test {
namespace {

using IntroTest = LevelTest;

// Gives null when the entity has no TextTyper, so callers need an entity that carries one.
TextTyper* TyperOf(const Handle<Entity>& e) { return e->GetComponent<TextTyper>(); }

TEST_F(IntroTest, LevelNumberChoosesTheIntroTexts) {
    const struct {
        const char* scene;
        int level;
        const char* name;   // what the name typer types
        // The texts are compared exactly, down to small differences: levels 6 and 8 differ by a
        // colon, levels 2 and 10 by a double space.
        const char* intro;  // the intro text, before it is typed
    } cases[] = {
        {"Level1", 1, "CRIME CITY:", "Eliminate all the enemies hiding in the city."},
        {"Level2", 2, "Caribbean Sea:", "Kill the terrorist group  to complete the mission."},
        {"Level3", 3, "LRA Group traced:", "You\u2019ll need a powerful weapon to eliminate them."},
        {"Level4", 4, "The Name:", "Eliminate enemies and complete the mission."},
        {"Level6", 6, "Subway Mode:", "Weapon Transport Area:\nStop the train while shooting down all the enemies."},
        {"Level8", 8, "Subway Mode:", "Weapon Transport Area\nStop the train while shooting down all the enemies."},
        {"Level10", 10, "Caribbean Sea:", "Kill the terrorist group to complete the mission."},
        {"Level13", 13, "Weapon Transport Area:", "Stop the train while shooting down all the enemies."},
        {"Level0", 0, "The Name:", "Scene intro."},
        {"TutorialHelp1", 5, kTutorial1Name, kTutorial1Intro},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Reset first, so the old world is gone before the new one is constructed; assigning alone
        // would have both alive for a moment.
        world.reset();
        world = std::make_unique<World>();
        LevelSelection::selectedLevel = c.level;
        EnterScene(c.scene);
        Build({1});
        EXPECT_EQ(TyperOf(gm->levelNameText)->message, c.name);
        EXPECT_EQ(TextOf(gm->levelIntroText), c.intro);
        EXPECT_FALSE(TyperOf(gm->levelIntroText)->enabled()) << "the intro is typed 2.5 s after the name";
    }
}

TEST_F(IntroTest, TextsAreTypedLetterByLetterAndTheContinueControlFollows) {
    // Level 3 is used because its intro has a curly apostrophe, which takes three bytes in UTF-8.
    LevelSelection::selectedLevel = 3;
    Build({1});
    EXPECT_FALSE(continueButton->IsActiveSelf());
    EXPECT_EQ(TextOf(gm->levelNameText).size(), 1u) << "the first letter shows at once";

    // The detail text starts 2.5 s in; "You’ll" keeps its apostrophe whole while typing.
    const std::string full = "You\u2019ll need a powerful weapon to eliminate them.";
    world->StepSeconds(2.45);
    ASSERT_EQ(TextOf(gm->levelIntroText), full) << "untouched until its turn";
    double complete = -1;
    bool typing = false;
    // Stops after 20 simulated seconds, so a typer that never finishes fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 60 * 20 && complete < 0; ++i) {
        Frames(1);
        const std::string shown = TextOf(gm->levelIntroText);
        // The whole text is already there before typing starts. Only once it has differed can an
        // equal text count as finished.
        typing = typing || shown != full;
        if (!typing) continue;
        ASSERT_EQ(full.compare(0, shown.size(), shown), 0) << shown;
        if (shown.size() < full.size()) {
            // UTF-8 continuation bytes have the top bits 10. If the first byte not yet shown is
            // one of them, the cut fell inside a letter, for example after E2 of E2 80 99.
            ASSERT_NE(static_cast<unsigned char>(full[shown.size()]) & 0xC0, 0x80) << "half a letter shown";
        }
        if (shown == full) complete = Now();
    }
    ASSERT_GT(complete, 2.5);
    EXPECT_EQ(TextOf(gm->levelNameText), "LRA Group traced:");
    // The last letter's pause (one frame and 0.2 s) and then 1.2 s.
    world->StepSeconds(1.35);
    EXPECT_FALSE(continueButton->IsActiveSelf());
    world->StepSeconds(0.1);
    EXPECT_TRUE(continueButton->IsActiveSelf());
}

TEST_F(IntroTest, LevelWithoutANameTypesTheIntroAtOnce) {
    EnterScene("TutorialHelp2");
    Build({1});
    EXPECT_EQ(TextOf(gm->levelNameText), "");
    // With no name to type there is nothing to wait for, so the typer is on without the 2.5 s
    // delay.
    EXPECT_TRUE(TyperOf(gm->levelIntroText)->enabled());
    EXPECT_EQ(TyperOf(gm->levelIntroText)->message, kTutorial2Intro);
}

TEST_F(IntroTest, IntroImageFadesInAndTheIntroTextStaysHiddenUntilItsTurn) {
    LevelSelection::selectedLevel = 1;
    Build({1});
    world->StepSeconds(1.2);
    EXPECT_FLOAT_EQ(Alpha(introImage), 1);
    EXPECT_EQ(gm->levelIntroText->GetComponent<Text>()->color.a, 0);
    // This brings the time to 3.8 s, well past the intro text's start at 2.5 s.
    world->StepSeconds(1.5 + 1.1);
    EXPECT_FLOAT_EQ(gm->levelIntroText->GetComponent<Text>()->color.a, 1);
}

TEST_F(IntroTest, WeaponChangeControlWaitsForTheLauncherLevel) {
    const struct {
        int level;
        int launcherUsed;
        bool enabled;
    } cases[] = {{1, 0, false}, {2, 0, false}, {3, 0, true}, {1, 1, true}, {2, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " onTimeLauncer " << c.launcherUsed);
        world.reset();
        world = std::make_unique<World>();
        // Saved preferences are not part of the world, so each row clears them before setting its
        // own value.
        Prefs::DeleteAll();
        Pref::onTimeLauncer.Set(c.launcherUsed);
        LevelSelection::selectedLevel = c.level;
        Build({1});
        EXPECT_EQ(ImageOf(hud->gunChangeButton)->enabled, c.enabled);
    }
}

TEST_F(IntroTest, SecondTutorialStartsWithTheControlsDisabled) {
    EnterScene("TutorialHelp2");
    Build({1});
    gm->ContinueGame();
    EXPECT_TRUE(hudEntity->IsActiveSelf());
    // Here the images themselves are disabled, unlike the launcher lesson, which only stops them
    // from taking touches.
    EXPECT_FALSE(ImageOf(hud->shootButton)->enabled);
    EXPECT_FALSE(ImageOf(hud->zoomBtn)->enabled);
    EXPECT_FALSE(ImageOf(hud->gunChangeButton)->enabled);
    EXPECT_FALSE(helicopter->enabled());
}

TEST_F(IntroTest, LauncherLessonBlocksFireAndZoomUntilTheLauncherWasUsed) {
    const struct {
        int launcherUsed;
        bool blocked;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launcherUsed);
        world.reset();
        world = std::make_unique<World>();
        Prefs::DeleteAll();
        Pref::onTimeLauncer.Set(c.launcherUsed);
        LevelSelection::selectedLevel = 3;
        Build({1});
        gm->ContinueGame();
        // On level 3 this second call follows ContinueGame. The helicopter starts in both rows;
        // only the blocked buttons and the help page depend on the saved launcher use.
        gm->ContinueLauncherTutorial();
        EXPECT_EQ(ImageOf(hud->shootButton)->raycastTarget, !c.blocked);
        EXPECT_EQ(ImageOf(hud->zoomBtn)->raycastTarget, !c.blocked);
        EXPECT_EQ(level3Help->IsActiveSelf(), c.blocked);
        EXPECT_TRUE(helicopter->enabled());
    }
}

TEST_F(IntroTest, LevelFourSlidesItsPopupIn) {
    LevelSelection::selectedLevel = 4;
    Build({1});
    gm->ContinueGame();
    EXPECT_TRUE(popup4->IsActiveSelf());
    // The slide ends at the local origin within about a second, and the flight waits until the
    // popup is closed.
    world->StepSeconds(1.05);
    EXPECT_TRUE(Math::Approximately(popup4->transform().localPosition(), Vec3(0)));
    gm->ConrinueLevel4();
    EXPECT_FALSE(popup4->IsActiveSelf());
    EXPECT_TRUE(helicopter->enabled());
}

TEST_F(IntroTest, PlayBeginsWithTheSplatterClear) {
    LevelSelection::selectedLevel = 1;
    // The splatter is made visible before the level is built and again afterwards, so the zero at
    // the end has to come from ContinueGame and not from the level's start.
    beforeAttach = [&] { ImageOf(hud->bloodSplatter)->color.a = 1; };
    Build({1});
    hud->FadeSplatter(1, 0);  // shown again after creation
    Frames(1);
    gm->ContinueGame();
    world->StepSeconds(0.05);
    EXPECT_FLOAT_EQ(Alpha(hud->bloodSplatter), 0);
    EXPECT_TRUE(helicopter->enabled());
}

TEST_F(IntroTest, FirstTutorialPlayBeginsWhenTheSwipeHintCloses) {
    EnterScene("TutorialHelp1");
    Build({1});
    // Switched off by the test, so finding it on again shows that closing the hint restores it.
    gm->_hud->GetComponent<Canvas>()->enabled = false;
    gm->ContinueGame();
    EXPECT_TRUE(introPage2->IsActiveSelf());
    gm->ContinueGameAfterTutoril();
    EXPECT_TRUE(Log::Contains("called"));
    EXPECT_TRUE(gm->_hud->GetComponent<Canvas>()->enabled);
    EXPECT_FALSE(introPage2->IsActiveSelf());
    EXPECT_TRUE(hudEntity->IsActiveSelf());
    EXPECT_TRUE(helicopter->enabled());
}

TEST_F(IntroTest, EndViewMovesTheCameraBackAndTurnsIt) {
    Build({1});
    // Set by hand in place of a flight, so that the kill happens in the first area.
    gm->currentArea = 1;
    Kill();
    // The move ends as the result screen would replace the level; keep the level to see its end.
    gm->CancelSchedule("CallLevelComplete");
    world->StepSeconds(3.05 + 2.0);
    const Vec3 euler = camera->transform().localEulerAngles();
    // Euler angles are read back between 0 and 360, so a tilt of -3 degrees appears as 357.
    EXPECT_NEAR(euler.x, 357, 0.01);
    EXPECT_NEAR(euler.y, 205.46, 0.01);
    // The turn is checked at about 5 s and the position at about 9 s, when the move too has ended.
    world->StepSeconds(4.0);
    EXPECT_TRUE(Math::Approximately(camera->transform().localPosition(), Vec3(0, 0, 5.75f)));
}

}  // namespace
}  // namespace vx::game::test
