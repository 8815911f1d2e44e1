// Moving between the menu screens: the navigation controls, their delays, the loading screen.
#include <limits>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tween.h"
#include "game/core/PrefKeys.h"
#include "game/menus/ButtonCanvasEvents.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/Loading.h"
#include "game/menus/MenuScenes.h"
#include "platform/ShareSheet.h"

namespace vx::game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests here step time to just before and just after a delay, which pins down both that a control
// waits and that it then acts.
class SceneFlowTest : public MenuSceneTest {
protected:
    // The default path is the Menu scene's object; the other screens call theirs "Events". The
    // result is null when the scene has no such object.
    ButtonCanvasEvents* Events(const char* path = "MenuEvents") { return Get<ButtonCanvasEvents>(path); }
};

// playedTutorial is unset after the wipe, and that alone sends Play to the tutorial instead of the
// level selection.
TEST_F(SceneFlowTest, FreshInstallPlayGoesThroughLoadingTowardTheTutorial) {
    ASSERT_TRUE(Load("Menu"));
    Frames(1);
    EXPECT_TRUE(Click("MenuCanvas/PlayButton"));
    Seconds(0.2);
    EXPECT_EQ(Active(), "Menu") << "the press animation plays first";
    // Together with the wait above this makes 0.35 s, just past the delay.
    Seconds(0.15);
    EXPECT_EQ(Active(), "Loading");
    EXPECT_EQ(Loading::nextlevel, "TutorialHelp1");
    // The loading screen asks for its scene a tenth of a second in, so the failed request is in
    // the log by now.
    Seconds(0.5);
    // The tutorial scene does not exist yet: the request is a clear error and the loading screen stays.
    EXPECT_TRUE(Log::Contains("scene 'TutorialHelp1' does not exist", LogLevel::Error));
    EXPECT_EQ(Active(), "Loading");
}

TEST_F(SceneFlowTest, AfterTheTutorialPlayGoesStraightToLevelSelection) {
    Pref::playedTutorial.Set(1);
    ASSERT_TRUE(Load("Menu"));
    Frames(1);
    EXPECT_TRUE(Click("MenuCanvas/PlayButton"));
    Seconds(0.35);
    EXPECT_EQ(Active(), "LevelSelection");
    EXPECT_THAT(Errors(), IsEmpty());
}

// For a control that does nothing on its screen, expected repeats scene.
struct BackCase {
    const char* scene;
    const char* events;
    const char* operation;
    const char* expected;  // the scene after 0.35 s
};

class BackControls : public SceneFlowTest, public ::testing::WithParamInterface<BackCase> {};

// The operation is called by name, as its button would. Nothing may change in the first 0.25 s,
// and the new scene must be there at 0.35 s.
TEST_P(BackControls, LeadWhereTheScreenSaysAfterTheirDelay) {
    const BackCase& c = GetParam();
    ASSERT_TRUE(Load(c.scene));
    Frames(1);
    Events(c.events)->Call(c.operation);
    Seconds(0.25);
    EXPECT_EQ(Active(), c.scene);
    Seconds(0.1);
    EXPECT_EQ(Active(), c.expected);
    EXPECT_THAT(Errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Menus, BackControls,
                         ::testing::Values(BackCase{"Settings", "Events", "LoadBack", "Menu"},
                                           BackCase{"LevelSelection", "Events", "AllBackButtons", "Menu"},
                                           BackCase{"GunSelection", "Events", "AllBackButtons", "LevelSelection"},
                                           BackCase{"Menu", "MenuEvents", "LoadSettings", "Settings"},
                                           BackCase{"Menu", "MenuEvents", "LoadMenu", "Menu"},
                                           // back controls of other screens do nothing here
                                           BackCase{"Menu", "MenuEvents", "LoadBack", "Menu"},
                                           BackCase{"Settings", "Events", "AllBackButtons", "Settings"}));

struct EscapeCase {
    const char* scene;
    const char* expected;
};

class EscapeKey : public SceneFlowTest, public ::testing::WithParamInterface<EscapeCase> {};

// The key is held for one frame so that the screen sees it go down. 0.4 s then covers the delay of
// the back controls.
TEST_P(EscapeKey, GoesBackAsThePhonesBackKeyWould) {
    ASSERT_TRUE(Load(GetParam().scene));
    Frames(1);
    Input& input = world->GetSystem<Input>();
    input.KeyDown("Escape");
    Frames(1);
    input.KeyUp("Escape");
    Seconds(0.4);
    EXPECT_EQ(Active(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Menus, EscapeKey,
                         ::testing::Values(EscapeCase{"LevelSelection", "Menu"}, EscapeCase{"GunSelection", "LevelSelection"},
                                           EscapeCase{"Settings", "Menu"}));

// The button reacts to both presses, but the first starts nothing because showTutorial is still 0.
TEST_F(SceneFlowTest, TheShopsPlayControlWaitsForTheFirstEquippedGun) {
    LevelSelection::selectedLevel = 3;
    ASSERT_TRUE(Load("GunSelection"));
    Frames(1);
    ASSERT_EQ(Pref::showTutorial.Get(), 0);
    EXPECT_TRUE(Click("ShopCanvas/NextButton"));
    // Twice the half second a level start takes, so a start would have shown.
    Seconds(1);
    EXPECT_EQ(Active(), "GunSelection");
    EXPECT_TRUE(Log::Contains(" total life for game is 0"));
    EXPECT_TRUE(Log::Contains("can Play Game"));

    // Changed while the shop is open, so the control has to read the pref when it is pressed and
    // not when the scene loads.
    Pref::showTutorial.Set(1);
    EXPECT_TRUE(Click("ShopCanvas/NextButton"));
    Seconds(0.4);
    EXPECT_EQ(Active(), "GunSelection") << "half a second before a level";
    // 0.55 s after the click, just past the half second.
    Seconds(0.15);
    EXPECT_EQ(Active(), "Loading");
    EXPECT_EQ(Loading::nextlevel, "Level3");
}

// The level is recorded at once, while the change of scene waits for the fade: at 0.2 s the screen
// is more than half covered, at 0.35 s the shop is open.
TEST_F(SceneFlowTest, ALevelButtonRecordsTheLevelFadesAndOpensTheShop) {
    Pref::unlockLevels.Set(5);
    Pref::rewardClaimed.Set(1);
    ASSERT_TRUE(Load("LevelSelection"));
    Seconds(1);  // the fade-in is over
    Entity* fade = At("BgFadeObj/Fade");
    // The starting point must be fully clear, or the alpha checked below would prove nothing.
    ASSERT_FLOAT_EQ(fade->GetComponent<Image>()->color.a, 0);
    Get<Behaviour>("LevelCanvas/LevelStrip/Contetz/Level4")->Call("LoadLevel");
    EXPECT_EQ(LevelSelection::selectedLevel, 4);
    Seconds(0.2);
    EXPECT_GT(fade->GetComponent<Image>()->color.a, 0.5f) << "fading out";
    EXPECT_EQ(Active(), "LevelSelection");
    Seconds(0.15);
    EXPECT_EQ(Active(), "GunSelection");
    EXPECT_TRUE(Log::Contains("clicked"));
}

// Bar and text are separate expectations because they do not run at the same rate.
struct ProgressCase {
    float progress;
    float bar;
    const char* text;
};

class LoadingProgress : public SceneFlowTest, public ::testing::WithParamInterface<ProgressCase> {};

// The expected values fit a bar of progress times 1.15, capped at 1, and a text of progress times
// 112 with the fraction cut off. So 0.5 gives 0.575 and "56%", and 0.8 gives 0.92 and "89%". The
// text has no cap: full progress reads "112%". NaN counts as no progress.
TEST_P(LoadingProgress, ShowsTheBarAheadOfTheLoad) {
    const ProgressCase& c = GetParam();
    EXPECT_FLOAT_EQ(Loading::BarValue(c.progress), c.bar);
    EXPECT_EQ(Loading::PercentText(c.progress), c.text);
}

INSTANTIATE_TEST_SUITE_P(Loading, LoadingProgress,
                         ::testing::Values(ProgressCase{0, 0, "0%"}, ProgressCase{0.2f, 0.23f, "22%"},
                                           ProgressCase{0.5f, 0.575f, "56%"}, ProgressCase{0.8f, 0.92f, "89%"},
                                           // the engine's background loads stop at 0.9 before the switch
                                           ProgressCase{0.9f, 1, "100%"}, ProgressCase{1, 1, "112%"},
                                           ProgressCase{std::numeric_limits<float>::quiet_NaN(), 0, "0%"}));

TEST_F(SceneFlowTest, LoadingScreenShowsProgressOnItsBarAndText) {
    // nextlevel is static and outlives scenes, so it has to be set before the loading scene
    // starts.
    Loading::nextlevel = "LevelSelection";
    ASSERT_TRUE(Load("Loading"));
    Frames(1);
    Loading* loading = Loading::Instance();
    ASSERT_TRUE(loading);
    // Called by hand after a single frame, before the real load begins and reports progress of its
    // own.
    loading->ShowProgress(0.9f);
    EXPECT_FLOAT_EQ(Get<Image>("LoadingCanvas/BarFrame/FillBar")->fillAmount, 1);
    EXPECT_EQ(TextAt("LoadingCanvas/ProgressText"), "100%");
    EXPECT_FLOAT_EQ(loading->progressScaleValue, 1);
    Seconds(0.5);
    EXPECT_EQ(Active(), "LevelSelection");
}

TEST_F(SceneFlowTest, LoadingWithNoNextSceneLeadsToTheMenu) {
    // An earlier test may have left a name in the static.
    Loading::nextlevel.clear();
    ASSERT_TRUE(Load("Loading"));
    Seconds(0.05);
    EXPECT_EQ(Active(), "Loading") << "the load starts a tenth of a second in";
    Seconds(0.5);
    EXPECT_EQ(Active(), "Menu");
    // The fallback is written back to the static, not just used for this load.
    EXPECT_EQ(Loading::nextlevel, "Menu");
    EXPECT_THAT(Errors(), IsEmpty());
}

// The orchestrator is created before the scene and kept across loads, so the menu finds it when it
// starts.
TEST_F(SceneFlowTest, ServicesCallsReachTheOrchestratorWhenThereIsOne) {
    RecordingOrchestrator* services = AddOrchestrator();
    ASSERT_TRUE(Load("Menu"));
    Frames(1);
    // Opening the menu already reports page 0 and sends one event; both lists are cleared
    // afterwards so that the later expectations hold just what the calls add.
    EXPECT_THAT(services->calls, ElementsAre("SetReachedPage 0"));
    EXPECT_THAT(DesignEvents(), ElementsAre("MENU"));
    platform::Analytics::ClearSent();
    services->calls.clear();
    ButtonCanvasEvents* events = Events();
    events->MoreGames();
    events->LeaderBoard();
    events->Achievements();
    events->LoadPlay();
    events->LoadSettings();
    Seconds(0.35);
    EXPECT_THAT(services->calls, ElementsAre("MoreGames", "ShowLeaderboard", "ShowAcheivments", "SetReachedPage MENU:Play"));
    // MoreGames sends no event. Achievements accounts for one of the two "MENU:acheivement"
    // entries, the navigation calls for the other.
    EXPECT_THAT(DesignEvents(), ElementsAre("MENU:leaderboard", "MENU:acheivement", "MENU:acheivement"));
}

// Uses real pointer input, so the camera's mapping and the hit areas are tested as well as the
// operations.
TEST_F(SceneFlowTest, TheMenusSpriteButtonsReachTheServices) {
    RecordingOrchestrator* services = AddOrchestrator();
    ASSERT_TRUE(Load("Menu"));
    Frames(1);
    services->calls.clear();
    Input& input = world->GetSystem<Input>();
    // The button camera shows 100 pixels a unit at 1280 x 800; the row sits 2.5 units below the centre.
    for (const float x : {-2.4f, -0.8f, 0.8f}) {
        // For x = -2.4 this is pixel 400, 150. The frame between down and up lets the press be
        // seen before it is released.
        input.PointerDown(640 + x * 100, 400 - 250);
        Frames(1);
        input.PointerUp(640 + x * 100, 400 - 250);
        Frames(1);
    }
    EXPECT_THAT(services->calls, ElementsAre("MoreGames", "ShowLeaderboard", "ShowAcheivments"));
    // Begins with "MENU" because the event sent on opening the scene is not cleared here.
    EXPECT_THAT(DesignEvents(), ElementsAre("MENU", "MENU:leaderboard", "MENU:acheivement"));
}

// The same three controls as above, with no PluginManager in the world: they must pass quietly,
// without an error in the log.
TEST_F(SceneFlowTest, ServicesCallsWithoutAnOrchestratorDoNothing) {
    ASSERT_TRUE(Load("Menu"));
    Frames(1);
    ButtonCanvasEvents* events = Events();
    events->MoreGames();
    events->LeaderBoard();
    events->Achievements();
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_EQ(Active(), "Menu");
}

// One way takes 15 s. The checks fall at the middle, at the turn and after the full 30 s, and the
// middle one tells a linear movement from an eased one.
TEST_F(SceneFlowTest, MenuBackdropDriftsToAndFro) {
    ASSERT_TRUE(Load("Menu"));
    Entity* camera = world->FindWithTag("TweenCamera");
    ASSERT_TRUE(camera);
    // Read before any frame runs, while the camera is still where the scene has it.
    const float start = camera->transform().position().x;
    Seconds(7.5);
    EXPECT_NEAR(camera->transform().position().x, start + (53.6f - start) / 2, 0.2f) << "linear";
    Seconds(7.5);
    EXPECT_NEAR(camera->transform().position().x, 53.6f, 0.1f) << "within a frame of its turn";
    Seconds(15);
    EXPECT_NEAR(camera->transform().position().x, start, 0.1f) << "and back";
}

// Both the sent requests and the opened addresses are kept in static lists, so they are emptied
// before use.
TEST_F(SceneFlowTest, ShareGoesToTheSendActionAndMailIsEscaped) {
    platform::ShareSheet::ClearSent();
    Application::ClearOpenedUrls();
    ASSERT_TRUE(Load("Menu"));
    Events()->ShareFb();
    // Asserted because the first entry is taken by reference below.
    ASSERT_EQ(platform::ShareSheet::Sent().size(), 1u);
    const platform::ShareRequest& sent = platform::ShareSheet::Sent()[0];
    EXPECT_EQ(sent.type, "text/plain");
    EXPECT_EQ(sent.subject, "Vexhold");
    EXPECT_EQ(sent.package, "com.facebook.katana");
    EXPECT_EQ(sent.text, ButtonCanvasEvents::StorePage());
    EXPECT_TRUE(Log::Contains("facebook"));
    EXPECT_THAT(DesignEvents(), ElementsAre("MENU:Fbshare"));
    // Sharing also opens a web address, with the store page escaped because it is itself an
    // address inside a query.
    EXPECT_THAT(Application::OpenedUrls(), ElementsAre("https://www.facebook.com/sharer/sharer.php?u=" +
                                                       platform::ShareSheet::Escape(ButtonCanvasEvents::StorePage())));

    Application::ClearOpenedUrls();
    // The subject and body hold characters that would break the link: a bare & would start a new
    // field, so it becomes %26, and a space becomes %20. The é is two bytes in UTF-8 and gives
    // %C3%A9, and the percent sign itself becomes %25.
    Events()->sendEmail("help@vexhold.example", "Level 3 & more?", "Héllo, world/100%");
    EXPECT_THAT(Application::OpenedUrls(),
                ElementsAre("mailto:help@vexhold.example?subject=Level%203%20%26%20more%3F&body=H%C3%A9llo%2C%20world%2F100%25"));
}

}  // namespace
}  // namespace vx::game::test
