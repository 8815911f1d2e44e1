/*
 * Drives the aiming rig through simulated touches and stick input and checks the angles that come
 * out. The pad turns a captured finger's movement, or the stick's deflection, into aim input for
 * the rotator on the same entity, which adds it to a target angle and eases the view towards it.
 * Input is set first and then a frame is run, so that the pad sees it. The last test loads a whole
 * rig from scene text and follows one drag through to the player model and the scope camera.
 */
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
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
        // Built detached, so the area and the angle limits are set before the components start.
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
    // The fixture never sets RController, so the pad has found the rotator by itself.
    EXPECT_EQ(pad->RController.get(), rotator);
    // The finger needs a frame of its own to be captured; the move after it then counts as a drag
    // of 100 pixels.
    input->TouchDown(0, 100, 300);
    Frames(1);
    input->TouchMove(0, 200, 300);
    Frames(1);
    // 100 px × 0.05 touch scale × 1.2 default sensitivity = 6; the view covers a third of that in
    // the first frame.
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

// The last move, from 300 to 200, lies wholly inside the area. It would steer if the pad went by
// where the finger is now and not by where it went down.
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
    // An id other than 0 shows that the pad follows the finger's id and not its place in a list.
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

// A second of stick deflection turns the view as a steady one-second drag over PadSpeed screen
// heights times the deflection (past the dead zone) does, at any stored sensitivity.
TEST_F(InputControllerMobileTest, StickTurnsTheViewAsTheEquivalentDrag) {
    struct Case {
        Vec2 stick;         // y up
        // The pairs fit a dead zone of 0.15 with the rest stretched to the full range: (0.575 -
        // 0.15) / 0.85 = 0.5, while 0.1 gives 0.
        Vec2 deflection;    // what counts past the dead zone
        float stored;       // the player's sensitivity setting
    };
    const Case cases[] = {{{1, 0}, {1, 0}, 0},         {{-0.575f, 0}, {-0.5f, 0}, 0}, {{0, 1}, {0, 1}, 0},
                          {{0, -0.575f}, {0, -0.5f}, 0}, {{1, 0}, {1, 0}, 6},         {{0, 1}, {0, 1}, 1},
                          {{0.1f, 0}, {0, 0}, 0}};
    pad->PadSpeed = 0.25f;
    Frames(1);
    // 0.25 × 600 / 60 = 2.5 pixels a frame, so a full second is a drag of 150 pixels. Even at
    // setting 6 (sensitivity 4) that is 30 degrees of yaw, clear of the stops, which would hide a
    // difference between the two ways.
    const float frameTravel = pad->PadSpeed * 600.0f / 60.0f;  // pixels a frame at full deflection
    Gamepad& gamepad = world->GetSystem<Gamepad>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stick.x << "," << c.stick.y << " at setting " << c.stored);
        Prefs::SetFloat("sensitivity", c.stored);
        // The rotator is already running, so it has to be told to read the new setting.
        rotator->CheckSensitivity();
        Vec2 turn[2];
        for (int way = 0; way < 2; ++way) {
            // Clears targets and view alike, so both ways start from the same state.
            rotator->rotationXtemp = rotator->rotationYtemp = rotator->rotationX = rotator->rotationY = 0;
            if (way == 0) {  // the finger: 60 steady steps, then held still
                Vec2 p(100, 300);
                input->TouchDown(0, p.x, p.y);
                Frames(1);
                for (int i = 0; i < 60; ++i) {
                    p += c.deflection * frameTravel;
                    input->TouchMove(0, p.x, p.y);
                    Frames(1);
                }
                Frames(30);
                input->TouchUp(0);
                Frames(1);
            } else {  // the stick: held for a second, then let go
                gamepad.SetAxis(Gamepad::Axis::RightX, c.stick.x);
                gamepad.SetAxis(Gamepad::Axis::RightY, c.stick.y);
                Frames(60);
                gamepad.Release();
                // Brings this way to 92 frames, the same as the finger's 1 + 60 + 30 + 1.
                Frames(32);
            }
            // Compares the targets and not the view, so the easing has no part in the result.
            turn[way] = Vec2(rotator->rotationXtemp, rotator->rotationYtemp);
        }
        // Without this, two ways that both failed to turn would agree at zero and pass. The
        // deflection inside the dead zone is left out because it must not turn the view.
        if (c.deflection != Vec2(0)) {
            EXPECT_GT(std::abs(turn[0].x) + std::abs(turn[0].y), 1.0f);
        }
        EXPECT_NEAR(turn[1].x, turn[0].x, 1e-2f);
        EXPECT_NEAR(turn[1].y, turn[0].y, 1e-2f);
    }
    Prefs::DeleteAll();
}

TEST_F(InputControllerMobileTest, AreaFollowsTheScreenSize) {
    pad->touchAim.Position = TouchPosition::TopRight;
    Frames(1);
    // The area keeps its size and sticks to the right edge: 800 - 400 = 400, and 1000 - 400 = 600
    // after the resize.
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
    // The background has to come first, or it would cover the knob.
    EXPECT_EQ(Gui::Items()[0].texture, "pad_bg");
    EXPECT_EQ(Gui::Items()[0].rect, (Rect{0, 0, 400, 600}));
    EXPECT_EQ(Gui::Items()[1].texture, "pad_knob");
    // The knob is centred in the area: 100 + 200 / 2 = 200 and 200 + 200 / 2 = 300.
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
    // Goes through the log as well, because a successful load alone would not show errors that
    // were only logged.
    for (const LogLine& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    Input& input = world->GetSystem<Input>();
    input.TouchDown(0, 640, 400);
    Frames(1);
    input.TouchMove(0, 740, 400);
    Frames(1);
    auto* rotator = world->FindPath("Helicopter/AimRig")->GetComponent<RotationController>();
    EXPECT_EQ(rotator->rotationX, 2.0f);
    Entity* model = world->Find("PlayerModel");
    // The scene gives the model no link to the rig, so its component has found the rotator itself
    // and taken over the rotation within the same frame.
    EXPECT_LT(Math::Angle(model->transform().localRotation(), rotator->transform().localRotation()), 1e-3f);
    auto* zoom = world->FindPath("Helicopter/AimRig/Camera")->GetComponent<game::CamZoom>();
    zoom->CheckZoom();
    Frames(1);
    // One frame takes the scope camera 3 of the 30 degrees from 60 towards the zoomValue of 30.
    EXPECT_EQ(world->FindPath("Helicopter/AimRig/Camera/ScopeCam2")->GetComponent<Camera>()->fieldOfView, 57.0f);
}

}  // namespace
}  // namespace vx::test
