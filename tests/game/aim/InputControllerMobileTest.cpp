#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Gui.h"
#include "game/aim/AimTest.h"
#include "game/aim/CamZoom.h"
#include "game/aim/InputControllerMobile.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using game::InputControllerMobile;
using game::RotationController;
using game::TouchPosition;

// The aiming rig on an 800 x 600 screen; the aiming area is its left half.
class InputControllerMobileTest : public AimTest {
protected:
    InputControllerMobileTest() {
        input = &world->GetSystem<Input>();
        input->SetScreenSize(800, 600);
        auto rig = world->NewDetachedEntity("Rig");
        // The feeder first, so a drag reaches the rotator in the same frame.
        pad = rig->AddComponent<InputControllerMobile>();
        pad->touchAim.Position = TouchPosition::TopLeft;
        pad->touchAim.ButtonArea = Rect{0, 0, 400, 600};
        rotator = rig->AddComponent<RotationController>();
        rotator->clamXMax = 90;
        rotator->clamYMin = -60;
        rotator->clamYMax = 60;
        world->Attach(std::move(rig));
    }
    Input* input = nullptr;
    InputControllerMobile* pad = nullptr;
    RotationController* rotator = nullptr;
};

TEST_F(InputControllerMobileTest, HundredPixelsRightAddSixDegreesAndTheViewTakesTwo) {
    EXPECT_EQ(pad->RController.get(), rotator);
    input->TouchDown(0, 100, 300);
    Frames(1);
    input->TouchMove(0, 200, 300);
    Frames(1);
    EXPECT_EQ(rotator->rotationXtemp, 6.0f);
    EXPECT_EQ(rotator->rotationX, 2.0f);
}

TEST_F(InputControllerMobileTest, FingerUpTiltsTheViewUp) {
    input->TouchDown(0, 100, 300);
    Frames(1);
    input->TouchMove(0, 100, 400);  // screen y grows upwards
    Frames(1);
    EXPECT_EQ(rotator->rotationYtemp, 6.0f);
    EXPECT_GT(rotator->transform().forward().y, 0.0f);
}

TEST_F(InputControllerMobileTest, FingerFromOutsideTheAreaNeverSteers) {
    input->TouchDown(0, 600, 300);
    Frames(1);
    input->TouchMove(0, 300, 300);
    Frames(1);
    input->TouchMove(0, 200, 300);
    Frames(1);
    EXPECT_FALSE(pad->touchAim.IsPressed);
    EXPECT_EQ(rotator->rotationXtemp, 0.0f);
}

TEST_F(InputControllerMobileTest, LiftingTheFingerReleasesTheArea) {
    input->TouchDown(3, 100, 300);
    Frames(1);
    EXPECT_TRUE(pad->touchAim.IsPressed);
    input->TouchUp(3);
    Frames(1);
    EXPECT_FALSE(pad->touchAim.IsPressed);
    // A new finger is captured next.
    input->TouchDown(4, 150, 300);
    Frames(1);
    EXPECT_EQ(pad->touchAim.tempFingerId, 4);
}

TEST_F(InputControllerMobileTest, AreaFollowsTheScreenSize) {
    pad->touchAim.Position = TouchPosition::TopRight;
    Frames(1);
    EXPECT_EQ(pad->touchAim.AreaTouch, (Rect{400, 0, 400, 600}));
    input->SetScreenSize(1000, 600);
    Frames(1);
    EXPECT_EQ(pad->touchAim.AreaTouch, (Rect{600, 0, 400, 600}));
}

TEST_F(InputControllerMobileTest, PadImagesAreDrawnOnlyWhenSet) {
    Frames(1);
    EXPECT_TRUE(Gui::Items().empty());
    pad->touchAim.ImgBG = "pad_bg";
    pad->touchAim.ImgButton = "pad_knob";
    Frames(1);
    ASSERT_EQ(Gui::Items().size(), 2u);
    EXPECT_EQ(Gui::Items()[0].texture, "pad_bg");
    EXPECT_EQ(Gui::Items()[0].rect, (Rect{0, 0, 400, 600}));
    EXPECT_EQ(Gui::Items()[1].texture, "pad_knob");
    EXPECT_EQ(Gui::Items()[1].rect, (Rect{100, 200, 200, 200}));
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

using game::RotationController;

// The rig as a level scene writes it; the same text is in the aiming notes for scene authors.
TEST_F(SceneTest, RigFromASceneFileAimsAndZooms) {
    const std::string scene = temp.Write("AimRig.json", R"({"entities": [
      {"name": "Helicopter", "children": [
        {"name": "AimRig", "components": [
          {"InputControllerMobile": {"touchAim": {"Position": 3, "ButtonArea": [0, 0, 1280, 800]}}},
          {"RotationController": {"clamXMax": 75, "clamYMin": -30, "minimumY": -30, "clamYMax": 30, "maximumY": 30}}],
         "children": [
          {"name": "Camera", "tag": "MainCamera", "components": [
            {"Camera": {"fieldOfView": 60}},
            {"CamZoom": {"childCam1": "Helicopter/AimRig/Camera/ScopeCam1",
                         "childCam2": "Helicopter/AimRig/Camera/ScopeCam2", "zoomValue": 30}},
            {"CameraShakeNew": {}}],
           "children": [
            {"name": "ScopeCam1", "components": [{"Camera": {"fieldOfView": 60}}]},
            {"name": "ScopeCam2", "components": [{"Camera": {"fieldOfView": 60}}]}]}]}]},
      {"name": "PlayerModel", "components": [{"BodyRotateSegment": {"rotateSegment": "PlayerModel"}}]}]})");
    ASSERT_TRUE(scenes->LoadSceneNow(scene));
    for (const LogLine& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    Input& input = world->GetSystem<Input>();
    input.TouchDown(0, 640, 400);
    Frames(1);
    input.TouchMove(0, 740, 400);
    Frames(1);
    auto* rotator = world->FindPath("Helicopter/AimRig")->GetComponent<RotationController>();
    EXPECT_EQ(rotator->rotationX, 2.0f);
    Entity* model = world->Find("PlayerModel");
    EXPECT_LT(Math::Angle(model->transform().localRotation(), rotator->transform().localRotation()), 1e-3f);
    auto* zoom = world->FindPath("Helicopter/AimRig/Camera")->GetComponent<game::CamZoom>();
    zoom->CheckZoom();
    Frames(1);
    EXPECT_EQ(world->FindPath("Helicopter/AimRig/Camera/ScopeCam2")->GetComponent<Camera>()->fieldOfView, 57.0f);
}

}  // namespace
}  // namespace vx::test
