// The scene "Level1" as the game ships it: loaded in-process, and run by the program headless.
#include <gmock/gmock.h>


#include "engine/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "support/RunBinary.h"
#include "game/level/HUD.h"
#include "game/level/HelicopterManager.h"
#include "game/level/Pause.h"
#include "game/menus/LevelSelection.h"
#include "support/SceneTestWorld.h"

namespace vx::game::test {
namespace {

// Loads the shipped scene into a test world with level 1 selected and preferences cleared. Objects
// are reached by their scene path, so renaming or moving one in the scene breaks these tests.
class Level1Test : public vx::test::WorldTest {
protected:
    Level1Test() {
        Prefs::DeleteAll();
        LevelSelection::selectedLevel = 1;
        loaded = world->GetSystem<SceneManager>().LoadSceneNow("Level1");
    }
    ~Level1Test() override { Prefs::DeleteAll(); }

    Entity* At(const char* path) const { return world->FindPath(path); }
    // Fires the events in the order of a real press: down, up, click. The path must lead to an
    // object with a Button, since neither lookup is checked.
    void Click(const char* path) {
        Button* b = At(path)->GetComponent<Button>();
        b->FirePointerDown();
        b->FirePointerUp();
        b->FireClick();
    }

    bool loaded = false;
};

TEST_F(Level1Test, LoadsCleanlyWithWhatOtherPartsLookUpByName) {
    ASSERT_TRUE(loaded);
    Frames(1);
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
    GameManager* gm = At("GameManager")->GetComponent<GameManager>();
    ASSERT_TRUE(gm);
    // The static instance must be the component in this scene, since other code reaches the
    // manager through it.
    EXPECT_EQ(GameManager::_instance.get(), gm);
    EXPECT_TRUE(At("HUD")->GetComponent<HUD>());
    Entity* camera = world->FindWithTag("MainCamera");
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->name, "Camera");
    const TypeInfo* rotator = Types::Find("RotationController");
    ASSERT_TRUE(rotator);
    // Aiming turns the camera only through its parent, so the link between them in the scene
    // matters.
    EXPECT_TRUE(camera->parent()->GetComponent(*rotator)) << "the camera hangs from the object the rotator turns";

    HelicopterManager* route = gm->helicopter();
    ASSERT_TRUE(route);
    // Targets and areas are parallel lists, one entry of each per stop on the route.
    EXPECT_EQ(route->totalAreas.size(), gm->allTargetsList.size());
    for (int k = 1; k <= static_cast<int>(gm->allTargetsList.size()); ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(route->Route(k).empty());
        EXPECT_TRUE(route->HoverSpot(k));
        // Routes and hover spots count from 1 but totalAreas from 0, hence k - 1.
        EXPECT_FALSE(route->totalAreas[k - 1]->IsActiveSelf()) << "areas wait for the helicopter";
    }
    const auto terrain = At("City")->GetComponentsInChildren<TerrainCollider>();
    // Exactly one terrain collider is expected under City, so a duplicate in the scene fails here.
    ASSERT_EQ(terrain.size(), 1u);
    EXPECT_TRUE(terrain[0]->IsTerrain());
    EXPECT_FALSE(At("HUD")->IsActiveSelf()) << "hidden during the intro";
    EXPECT_FALSE(At("BgFadeObj")->IsActiveSelf());
}

TEST_F(Level1Test, IntroThenFlightToTheFirstArea) {
    ASSERT_TRUE(loaded);
    // Just before the 2.5 s at which the intro text starts, so the name must be fully typed by
    // now.
    world->StepSeconds(2.4);
    EXPECT_EQ(At("LevelIntro/levelIntroObjects/levelName")->GetComponent<Text>()->text, "CRIME CITY:");
    Entity* continueButton = At("LevelIntro/levelIntroObjects/ContinueGameBtn");
    world->StepSeconds(10);
    // At 12.4 s the control is still hidden; at 14.4 s it must be there. The other tests rely on
    // this when they click it at 14.5 s.
    EXPECT_FALSE(continueButton->IsActiveSelf());
    world->StepSeconds(2);
    EXPECT_EQ(At("LevelIntro/levelIntroObjects/introText")->GetComponent<Text>()->text,
              "Eliminate all the enemies hiding in the city.");
    ASSERT_TRUE(continueButton->IsActiveSelf());

    Click("LevelIntro/levelIntroObjects/ContinueGameBtn");
    EXPECT_FALSE(At("LevelIntro/levelIntroObjects")->IsActiveSelf());
    EXPECT_TRUE(At("HUD")->IsActiveSelf());
    GameManager* gm = GameManager::_instance.get();
    ASSERT_TRUE(gm->helicopter()->enabled());
    // Steps frame by frame and stops at the first arrival, with a limit of 30 simulated seconds so
    // a stuck flight fails the next check.
    for (int i = 0; i < 60 * 30 && gm->currentArea == 0; ++i) Frames(1);
    EXPECT_EQ(gm->currentArea, 1);
    EXPECT_TRUE(At("Areas/Area1")->IsActiveSelf());
    EXPECT_FALSE(At("Areas/Area2")->IsActiveSelf());
    EXPECT_TRUE(HelicopterManager::_instance->reachedInArea);
    // Arrival begins a slide of about 5 s; only after it does the helicopter stand on the spot.
    world->StepSeconds(5.1);
    EXPECT_TRUE(Math::Approximately(At("PlayerHelicopter")->transform().position(),
                                    At("Route/Area1Spot")->transform().position()));
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(Level1Test, PauseControlStopsTheLevelAndResumeGoesOn) {
    ASSERT_TRUE(loaded);
    world->StepSeconds(14.5);
    Click("LevelIntro/levelIntroObjects/ContinueGameBtn");
    // One frame of flight before the pause.
    Frames(1);
    Click("HUD/PauseButton");
    EXPECT_EQ(world->time().timeScale, 0);
    EXPECT_TRUE(At("LevelMenus/PausePage")->IsActiveSelf());
    EXPECT_FALSE(At("HUD")->IsActiveSelf());
    // Two seconds pass without movement while paused, and half a second after resuming is enough
    // to leave this position. Together they show that the pause holds the flight and does not end
    // it.
    const Vec3 held = At("PlayerHelicopter")->transform().position();
    world->StepSeconds(2);
    EXPECT_TRUE(Math::Approximately(At("PlayerHelicopter")->transform().position(), held));
    Click("LevelMenus/PausePage/Resume");
    EXPECT_EQ(world->time().timeScale, 1);
    EXPECT_TRUE(At("HUD")->IsActiveSelf());
    world->StepSeconds(0.5);
    EXPECT_FALSE(Math::Approximately(At("PlayerHelicopter")->transform().position(), held));
}

TEST(Level1Run, ScriptedRunDragsPausesResumesAndReachesTheFirstArea) {
    vx::test::TempDir temp;
    // Each script line is a time in seconds, a command and its arguments. The first drag falls
    // into the intro, the second into play. The clock is read twice during the pause and once 2 s
    // after resuming, which leaves time for at least one tick.
    const std::string script = temp.Write("level1.script", R"(# aim a little during the intro
1.0 touch-down 1 640 400
1.1 touch-move 1 700 380
1.2 touch-move 1 760 360
1.3 touch-up 1
14.5 click LevelIntro/levelIntroObjects/ContinueGameBtn
16.0 touch-down 1 640 400
16.2 touch-move 1 560 420
16.4 touch-up 1
17.0 dump *:RotationController.rotationXtemp
18.0 click HUD/PauseButton
18.5 dump-static Timer.Seconds
20.5 dump-static Timer.Seconds
21.0 click LevelMenus/PausePage/Resume
23.0 dump-static Timer.Seconds
40.0 dump GameManager:GameManager.currentArea
40.0 dump PlayerHelicopter:HelicopterManager.area
)");
    // The run lasts 41 s so that the dumps at 40 s still happen. The seed is fixed, and the data
    // directory lies in the temporary folder, so earlier saves play no part. The report goes to
    // standard output, where it is parsed below.
    const vx::test::Outcome o = vx::test::RunBinary("--headless --scene Level1 --seed 3 --seconds 41 --data-dir " + temp.path() +
                              "/data --script " + script + " --report -");
    ASSERT_EQ(o.code, 0);
    // With exceptions turned off, bad JSON comes back as a discarded value, and the check below
    // can print the raw output.
    const Json report = Json::parse(o.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << o.out;
    EXPECT_EQ(report["scene"], "Level1");
    const Json& dumps = report["dumps"];
    // Dumps come in script order: aim, three clock readings, current area, next area. The count is
    // asserted first because the lines below index into the list.
    ASSERT_EQ(dumps.size(), 6u) << dumps.dump();
    ASSERT_TRUE(dumps[0]["value"].is_number()) << dumps.dump();
    EXPECT_NE(dumps[0]["value"].get<double>(), 0.0) << "the drag turned the aim";
    EXPECT_EQ(dumps[1]["value"], dumps[2]["value"]) << "the clock stands still while paused";
    EXPECT_GT(dumps[3]["value"].get<double>(), dumps[2]["value"].get<double>()) << "and runs again after resume";
    EXPECT_EQ(dumps[4]["value"], 1);
    // The area field already names the next route, so it is one more than currentArea after the
    // first arrival.
    EXPECT_EQ(dumps[5]["value"], 2);
    for (const Json& line : report["log"]) EXPECT_NE(line["level"], "error") << line["text"];
}

// The keyboard works the HUD as a finger would: Z toggles the scope, Escape pauses.
TEST(Level1Run, KeyboardZoomsAndPauses) {
    vx::test::TempDir temp;
    // Z is released at 16.1 s and the zoom read at 17 s, so the scope must stay on after the key
    // is up. The two clock readings lie 2 s apart, long enough for a running clock to differ.
    const std::string script = temp.Write("keys.script", R"(14.5 click LevelIntro/levelIntroObjects/ContinueGameBtn
16.0 key-down Z
16.1 key-up Z
17.0 dump *:CamZoom.zooming
18.0 key-down Escape
18.1 key-up Escape
18.5 dump-static Timer.Seconds
20.5 dump-static Timer.Seconds
)");
    // Ends at 21 s, just after the last reading at 20.5 s.
    const vx::test::Outcome o = vx::test::RunBinary("--headless --scene Level1 --seed 3 --seconds 21 --data-dir " + temp.path() +
                              "/data --script " + script + " --report -");
    ASSERT_EQ(o.code, 0);
    const Json report = Json::parse(o.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << o.out;
    const Json& dumps = report["dumps"];
    ASSERT_EQ(dumps.size(), 3u) << dumps.dump();
    EXPECT_EQ(dumps[0]["value"], true) << "Z toggled the scope";
    EXPECT_EQ(dumps[1]["value"], dumps[2]["value"]) << "Escape paused the clock";
}

}  // namespace
}  // namespace vx::game::test
