#include <gtest/gtest.h>

#include <vector>

#include "game/aim/TouchScreenVal.h"

namespace vx::test {
namespace {

using game::ScreenSize;
using game::TouchPosition;
using game::TouchScreenVal;

// Odd sizes show that the half screen is a whole number of pixels.
constexpr ScreenSize kScreen{1281, 801};

struct AreaCase {
    TouchPosition position;
    Rect buttonArea;
    Rect expected;
};

TEST(TouchScreenValArea, EveryAnchorResolvesItsArea) {
    const Rect b{10, 20, 300, 200};
    const AreaCase cases[] = {
        {TouchPosition::Top, b, {500, 20, 300, 200}},
        {TouchPosition::Middle, b, {500, 320, 300, 200}},
        {TouchPosition::Bottom, b, {500, 621, 300, 200}},
        {TouchPosition::TopLeft, b, {10, 20, 300, 200}},
        {TouchPosition::TopRight, b, {991, 20, 300, 200}},
        {TouchPosition::MiddleLeft, b, {10, 320, 300, 200}},
        {TouchPosition::MiddleRight, b, {991, 320, 300, 200}},
        {TouchPosition::BottomLeft, b, {10, 621, 300, 200}},
        {TouchPosition::BottomRight, b, {991, 621, 300, 200}},
        // Fractions of the screen; both sizes follow the width.
        {TouchPosition::MyPoint1, {0, 0, 0.5f, 0.25f}, {320.25f, 400.5f, 640.5f, 320.25f}},
        // Left as they were.
        {TouchPosition::MyPoint2, b, {1, 2, 3, 4}},
        {TouchPosition::MyPoint3, b, {1, 2, 3, 4}},
    };
    for (const AreaCase& c : cases) {
        TouchScreenVal pad;
        pad.Position = c.position;
        pad.ButtonArea = c.buttonArea;
        pad.valx = 0.25f;
        pad.valy = 0.5f;
        pad.AreaTouch = {1, 2, 3, 4};
        pad.Initial(kScreen);
        EXPECT_EQ(pad.AreaTouch, c.expected) << static_cast<int>(c.position);
        EXPECT_EQ(pad.buttonPositionInitial,
                  Vec2(c.expected.x + c.expected.width / 2, c.expected.y + c.expected.height / 2))
            << static_cast<int>(c.position);
    }
}

class TouchScreenValDrag : public ::testing::Test {
protected:
    TouchScreenValDrag() {
        // The left half of an 800 x 600 screen.
        pad.Position = TouchPosition::TopLeft;
        pad.ButtonArea = {0, 0, 400, 600};
        pad.Initial(screen);
    }
    // A touch at GUI point (x, y); touches themselves count y from the bottom.
    static Touch At(int id, float x, float y, TouchPhase phase) {
        Touch t;
        t.fingerId = id;
        t.position = Vec2(x, 600 - y);
        t.phase = phase;
        return t;
    }
    Vec2 Drag(std::vector<Touch> touches, bool fixdrag = true) {
        return pad.OnDragDirectionMultiTouch(fixdrag, touches, screen);
    }
    void Release(std::vector<Touch> touches) { pad.Draw(touches, screen, 1.0f / 60); }

    ScreenSize screen{800, 600};
    TouchScreenVal pad;
};

TEST_F(TouchScreenValDrag, CapturedFingerReportsSmoothedTravel) {
    EXPECT_EQ(Drag({At(3, 100, 100, TouchPhase::Began)}), Vec2(0, 0));
    EXPECT_TRUE(pad.IsPressed);
    EXPECT_EQ(pad.tempFingerId, 3);
    EXPECT_EQ(Drag({At(3, 200, 100, TouchPhase::Moved)}), Vec2(100, 0));
    // A finger that stops still yields a travel that halves every frame.
    EXPECT_EQ(Drag({At(3, 200, 100, TouchPhase::Stationary)}), Vec2(50, 0));
    EXPECT_EQ(Drag({At(3, 200, 100, TouchPhase::Stationary)}), Vec2(25, 0));
    // GUI y grows downwards: moving the finger up gives negative travel.
    EXPECT_EQ(Drag({At(3, 200, 60, TouchPhase::Moved)}), Vec2(12.5f, -40));
    EXPECT_EQ(pad.buttonPosition, Vec2(200, 60));
}

TEST_F(TouchScreenValDrag, WithoutFixdragTravelIsFromTheCapturePoint) {
    Drag({At(0, 100, 100, TouchPhase::Began)}, false);
    EXPECT_EQ(Drag({At(0, 110, 100, TouchPhase::Moved)}, false), Vec2(10, 0));
    EXPECT_EQ(Drag({At(0, 120, 100, TouchPhase::Moved)}, false), Vec2(20, 0));
}

TEST_F(TouchScreenValDrag, FingerDownOutsideTheAreaIsNotCaptured) {
    EXPECT_EQ(Drag({At(1, 500, 100, TouchPhase::Began)}), Vec2(0, 0));
    EXPECT_FALSE(pad.IsPressed);
    EXPECT_EQ(Drag({At(1, 300, 100, TouchPhase::Moved)}), Vec2(0, 0));
    EXPECT_FALSE(pad.IsPressed);
}

TEST_F(TouchScreenValDrag, EdgesCountAsInside) {
    Drag({At(1, 400, 600, TouchPhase::Began)});
    EXPECT_TRUE(pad.IsPressed);
}

TEST_F(TouchScreenValDrag, TrackedFingerOutsideStopsSteeringUntilItReturns) {
    Drag({At(1, 300, 100, TouchPhase::Began)});
    EXPECT_EQ(Drag({At(1, 500, 100, TouchPhase::Moved)}), Vec2(0, 0));
    EXPECT_EQ(Drag({At(1, 450, 100, TouchPhase::Moved)}), Vec2(0, 0));
    // Back inside: travel from the trailing point, which stayed where the finger left.
    EXPECT_EQ(Drag({At(1, 390, 100, TouchPhase::Moved)}), Vec2(90, 0));
}

TEST_F(TouchScreenValDrag, SecondFingerIsIgnoredWhileOneIsCaptured) {
    Drag({At(1, 100, 100, TouchPhase::Began)});
    const Vec2 d = Drag({At(1, 110, 100, TouchPhase::Moved), At(2, 50, 50, TouchPhase::Began)});
    EXPECT_EQ(d, Vec2(10, 0));
    EXPECT_EQ(pad.tempFingerId, 1);
    EXPECT_EQ(Drag({At(2, 80, 50, TouchPhase::Moved)}), Vec2(0, 0));
}

TEST_F(TouchScreenValDrag, AnyEndedFingerReleasesButTheOldIdStillSteers) {
    Drag({At(1, 100, 100, TouchPhase::Began)});
    Release({At(1, 100, 100, TouchPhase::Stationary), At(2, 50, 50, TouchPhase::Ended)});
    EXPECT_FALSE(pad.IsPressed);
    // The id is compared whatever the pressed flag says.
    EXPECT_EQ(Drag({At(1, 120, 100, TouchPhase::Moved)}), Vec2(20, 0));
    EXPECT_TRUE(pad.IsPressed);
    // Released again, a new finger is captured and the old one no longer steers.
    Release({At(1, 120, 100, TouchPhase::Canceled)});
    Drag({At(4, 300, 300, TouchPhase::Began), At(1, 130, 100, TouchPhase::Moved)});
    EXPECT_EQ(pad.tempFingerId, 4);
    EXPECT_EQ(Drag({At(1, 140, 100, TouchPhase::Moved)}), Vec2(0, 0));
}

TEST_F(TouchScreenValDrag, DrawFollowsTheScreenAndPlacesThePadImages) {
    EXPECT_FALSE(pad.Draw({}, screen, 0.1f).background.has_value());
    pad.ImgBG = "pad_bg";
    pad.ImgButton = "pad_knob";
    pad.Position = TouchPosition::TopRight;
    screen = {1000, 600};
    game::PadDrawing drawing = pad.Draw({}, screen, 0.1f);
    EXPECT_EQ(pad.AreaTouch, (Rect{600, 0, 400, 600}));
    EXPECT_EQ(drawing.background, (Rect{600, 0, 400, 600}));
    // At rest the knob sits at the area centre, a square half the area's width.
    Drag({});
    drawing = pad.Draw({}, screen, 0.1f);
    EXPECT_EQ(drawing.knob, (Rect{700, 200, 200, 200}));
    // Pressed: three quarters of the width, centred on the finger.
    Drag({At(1, 700, 300, TouchPhase::Began)});
    drawing = pad.Draw({}, screen, 0.1f);
    EXPECT_EQ(drawing.knob, (Rect{550, 150, 300, 300}));
}

}  // namespace
}  // namespace vx::test
