#include "engine/input/Input.h"
#include "engine/ui/Gui.h"
#include "game/aim/AimTest.h"
#include "game/aim/InputControllerMobile.h"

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
