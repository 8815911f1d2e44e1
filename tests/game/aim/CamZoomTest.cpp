/*
 * Checks the zoom of a main camera and its two child cameras, the choice of zoom value by gun, and
 * the hand-over from zooming to shooting in a tutorial scene. CheckZoom toggles the state at once,
 * while the fields of view move only as frames are stepped. The start view is recorded in the
 * first frame, so the easing tests run one before they toggle.
 */
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/aim/AimTest.h"
#include "game/aim/CamZoom.h"
#include "game/aim/StandIn.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using game::CamZoom;

class CamZoomTest : public AimTest {
protected:
    CamZoomTest() {
        Entity* main = world->CreateEntity("Main Camera");
        main->tag = "MainCamera";
        mainCam = main->AddComponent<Camera>();
        Entity* c1 = world->CreateEntity("Child1", main);
        Entity* c2 = world->CreateEntity("Child2", main);
        // The height of 5 differs from both heights a toggle sets, -2.19 and 0, so each move is
        // visible; x and z must survive.
        c2->transform().SetLocalPosition(Vec3(1, 5, 2));
        cam1 = c1->AddComponent<Camera>();
        cam2 = c2->AddComponent<Camera>();
        zoom = main->AddComponent<CamZoom>();
        zoom->childCam1 = c1;
        zoom->childCam2 = c2;
        zoom->zoomValue = 45;
    }
    Entity* AddGunRack(const std::string& name, int gun) {
        return AddPart(*world, name, "CurrentGunHandling", {{"selectedGun", gun}});
    }

    Camera* mainCam = nullptr;
    Camera* cam1 = nullptr;
    Camera* cam2 = nullptr;
    CamZoom* zoom = nullptr;
};

TEST_F(CamZoomTest, ZoomEasesAllThreeCamerasATenthOfTheGapPerFrame) {
    zoom->zoomValue = 30;
    Frames(1);
    EXPECT_EQ(zoom->defaultFov, 60.0f);
    EXPECT_EQ(mainCam->fieldOfView, 60.0f);
    zoom->CheckZoom();
    Frames(1);
    // A tenth of the gap each frame: 60 - 30/10 = 57, then 57 - 27/10 = 54.3.
    EXPECT_EQ(mainCam->fieldOfView, 57.0f);
    Frames(1);
    EXPECT_EQ(mainCam->fieldOfView, 54.3f);
    EXPECT_EQ(cam1->fieldOfView, 54.3f);
    EXPECT_EQ(cam2->fieldOfView, 54.3f);
    // After n frames the gap is 30 * 0.9^n: about 0.101 after 54 and 0.091 after 55, on either
    // side of the 0.1 checked.
    Frames(52);
    EXPECT_GT(mainCam->fieldOfView - 30, 0.1f);  // 54 frames are not quite enough
    Frames(1);
    EXPECT_LT(mainCam->fieldOfView - 30, 0.1f);
    // Back out: the same easing toward the start view.
    const float zoomed = mainCam->fieldOfView;
    zoom->CheckZoom();
    Frames(1);
    EXPECT_EQ(mainCam->fieldOfView, zoomed + (60 - zoomed) / 10);
}

TEST_F(CamZoomTest, EachToggleFlipsTheScopeAndMovesTheSecondChild) {
    Frames(1);
    zoom->CheckZoom();
    EXPECT_TRUE(zoom->zooming);
    EXPECT_EQ(zoom->childCam2->transform().localPosition(), Vec3(1, -2.19f, 2));
    zoom->CheckZoom();
    EXPECT_FALSE(zoom->zooming);
    EXPECT_EQ(zoom->childCam2->transform().localPosition(), Vec3(1, 0, 2));
    EXPECT_EQ(Log::Count("true"), 1u);
    EXPECT_EQ(Log::Count("false"), 1u);
    // Twice in one frame: no zoom at all.
    Frames(3);
    EXPECT_EQ(mainCam->fieldOfView, 60.0f);
}

TEST_F(CamZoomTest, ZoomOutSnapsTheMainCameraOnly) {
    zoom->zoomValue = 30;
    Frames(1);
    zoom->CheckZoom();
    Frames(20);
    const float child = cam1->fieldOfView;
    zoom->SetEnabled(false);  // as the level controller does at the end
    zoom->ZoomOut();
    EXPECT_EQ(mainCam->fieldOfView, 60.0f);
    EXPECT_TRUE(Log::Contains("zooming out"));
    // With the component disabled no easing runs, so the main camera stays at 60 and the child
    // keeps its half-zoomed view.
    Frames(5);
    EXPECT_EQ(mainCam->fieldOfView, 60.0f);
    EXPECT_EQ(cam1->fieldOfView, child);
}

struct GunZoomCase {
    int gun;
    float zoomValue;
};

TEST_F(CamZoomTest, GunInUseSetsTheZoomAfterAFifthOfASecond) {
    const GunZoomCase cases[] = {{0, 30}, {1, 26}, {2, 22}, {3, 22}, {4, 22}, {5, 45},
                                 {6, 35}, {7, 35}, {8, 35}, {9, 45}, {-1, 45}};
    for (const GunZoomCase& c : cases) {
        // Reset for each gun, so that a gun without a zoom of its own, such as 9 or -1, shows 45
        // and not the value of the case before.
        zoom->zoomValue = 45;
        Entity* rack = AddGunRack("Guns", c.gun);
        zoom->CheckZoomingValue();
        EXPECT_EQ(zoom->zoomValue, c.zoomValue) << "gun " << c.gun;
        // Removed at once, or the next case would find two racks.
        world->DestroyImmediate(rack);
    }
    EXPECT_TRUE(Log::Contains("gun index 9 has no zoom", LogLevel::Warning));
}

TEST_F(CamZoomTest, StartSchedulesTheGunCheck) {
    AddGunRack("Guns", 1);
    // The first frame starts the component. A fifth of a second is 12 frames at 60 a second: 11
    // more still show 45, and 13 show gun 1's 26.
    Frames(1);
    Frames(11);
    EXPECT_EQ(zoom->zoomValue, 45.0f);
    Frames(2);
    EXPECT_EQ(zoom->zoomValue, 26.0f);
}

TEST_F(CamZoomTest, GunOfTheLevelsRackWinsOverOtherControllers) {
    // Made first and holding gun 1, so picking just any controller could give 26; the rack named
    // by the level holds gun 6, which gives 35.
    AddGunRack("Decoy", 1);
    AddGunRack("Rack", 6);
    AddPart(*world, "Level", "GameManager", {{"allPlayerGuns", "Rack"}});
    zoom->CheckZoomingValue();
    EXPECT_EQ(zoom->zoomValue, 35.0f);
}

TEST_F(CamZoomTest, WithoutGunsTheSceneZoomStays) {
    // Long enough for the delayed check to have run and found no gun.
    Frames(20);
    EXPECT_EQ(zoom->zoomValue, 45.0f);
}

// The second tutorial: the first zoom hands the player over to shooting.
class CamZoomTutorialTest : public SceneTest {
protected:
    void Build(const std::string& sceneName, bool firstZoomCheck) {
        // The scene takes its name from the file, and CheckZoom acts on that name. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(scenes->LoadSceneNow(temp.Write(sceneName + ".json", R"({"entities": []})")));
        Entity* hud = world->CreateEntity("Hud");
        zoomBtn = world->CreateEntity("ZoomBtn", hud)->AddComponent<Image>();
        shootBtn = world->CreateEntity("ShootBtn", hud)->AddComponent<Image>();
        shootBtn->enabled = false;
        // The parts name other objects by path, so the buttons, player and hint are created before
        // the parts that refer to them.
        AddPart(*world, "HudRoot", "HUD", {{"zoomBtn", "Hud/ZoomBtn"}, {"shootButton", "Hud/ShootBtn"}});
        Entity* player = world->CreateEntity("Player");
        zoomHint = world->CreateEntity("ZoomHint", player);
        Entity* help = AddPart(*world, "AimHelp", "BulletPointRayCast", {{"zoomHelp", "Player/ZoomHint"}});
        help->SetParent(player);
        AddPart(*world, "Level", "GameManager",
                {{"_hud", "HudRoot"}, {"mainPlayer", "Player"}, {"firstZoomCheck", firstZoomCheck}});
        Entity* camera = world->CreateEntity("Main Camera");
        camera->AddComponent<Camera>();
        zoom = camera->AddComponent<CamZoom>();
    }
    Image* zoomBtn = nullptr;
    Image* shootBtn = nullptr;
    Entity* zoomHint = nullptr;
    CamZoom* zoom = nullptr;
};

TEST_F(CamZoomTutorialTest, FirstZoomLocksZoomButtonShowsShootButtonHidesHint) {
    Build("TutorialHelp2", false);
    zoom->CheckZoom();
    EXPECT_FALSE(zoomBtn->raycastTarget);
    EXPECT_TRUE(shootBtn->enabled);
    EXPECT_FALSE(zoomHint->IsActiveSelf());
}

TEST_F(CamZoomTutorialTest, NothingHappensOnceTheFirstShotWasFiredOrInOtherScenes) {
    // Each case breaks one condition only: the right scene with the check already set, then the
    // check unset in another scene.
    for (const auto& [scene, firstZoomCheck] : {std::pair{"TutorialHelp2", true}, std::pair{"Level1", false}}) {
        Build(scene, firstZoomCheck);
        zoom->CheckZoom();
        EXPECT_TRUE(zoomBtn->raycastTarget) << scene;
        EXPECT_FALSE(shootBtn->enabled) << scene;
        EXPECT_TRUE(zoomHint->IsActiveSelf()) << scene;
        // The next round builds objects with the same names, which lookups by name would otherwise
        // confuse with these.
        world->ClearScene();
    }
}

}  // namespace
}  // namespace vx::test
