/*
 * Feeds raw finger, mouse and key events into the input system and checks what game code reads
 * from it after each frame. Events go in through the world's Input object; a step of the world
 * turns them into a snapshot, which the static Input functions then report, so a check made before
 * the step would still see the previous frame. The tests cover touch phases, the links between
 * fingers and mouse in both directions, key names, refused values and the cancelling of contacts
 * in the background.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

class InputTest : public WorldTest {
protected:
    Input& input() { return world->GetSystem<Input>(); }
    void Frame() { world->Step(1 / 60.0f); }
};

TEST_F(InputTest, DragGoesThroughTheTouchPhasesFrameByFrame) {
    struct Step {
        std::vector<std::pair<float, float>> moves;  // fed before the frame
        bool up;
        TouchPhase phase;
        Vec2 position;
        Vec2 delta;
    };
    // Down at (100, 200), drag right twice (two moves in the second frame add up), rest, lift.
    const std::vector<Step> steps = {
        {{}, false, TouchPhase::Began, {100, 200}, {0, 0}},
        {{{110, 200}}, false, TouchPhase::Moved, {110, 200}, {10, 0}},
        {{{115, 205}, {130, 210}}, false, TouchPhase::Moved, {130, 210}, {20, 10}},
        {{}, false, TouchPhase::Stationary, {130, 210}, {0, 0}},
        {{{130, 210}}, false, TouchPhase::Stationary, {130, 210}, {0, 0}},  // a move to the same spot
        {{}, true, TouchPhase::Ended, {130, 210}, {0, 0}},
    };
    // Fed before the loop, so the first entry of steps is the frame in which the finger goes down.
    input().TouchDown(4, 100, 200);
    for (size_t i = 0; i < steps.size(); ++i) {
        // Moves fed before one frame are merged: the last position counts, and the delta runs from
        // the previous frame's position, as in (130, 210) - (110, 200) = (20, 10).
        for (auto [x, y] : steps[i].moves) input().TouchMove(4, x, y);
        if (steps[i].up) input().TouchUp(4);
        Frame();
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        ASSERT_EQ(Input::touchCount(), 1);
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 4);
        EXPECT_EQ(t.phase, steps[i].phase) << TouchPhaseName(t.phase);
        EXPECT_EQ(t.position, steps[i].position);
        EXPECT_EQ(t.deltaPosition, steps[i].delta);
    }
    Frame();
    EXPECT_EQ(Input::touchCount(), 0) << "an ended touch is gone in the next frame";
}

TEST_F(InputTest, TwoFingersKeepTheirIdsWhenOneLifts) {
    input().TouchDown(7, 10, 10);
    input().TouchDown(2, 500, 300);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);

    // The lifted finger keeps its place at index 0 for the frame that reports Ended and leaves in
    // the next, when finger 2 moves from index 1 to index 0. An index is therefore no lasting name
    // for a finger; fingerId is.
    input().TouchUp(7);
    input().TouchMove(2, 520, 300);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);

    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(520, 300));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // A new finger reusing a lifted id is a new touch that begins.
    input().TouchDown(7, 40, 40);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, DownAndUpBetweenTwoFramesShowInTwoFrames) {
    struct Source {
        const char* name;
        std::function<void(Input&)> feed;
        // held differs from down and up in being a state: true in the frame of the press, already
        // false in the frame of the release. For a finger it needs IsEnding, because an Ended
        // touch is still listed.
        std::function<bool()> down, up, held;
    };
    const std::vector<Source> sources = {
        {"finger",
         [](Input& in) {
             in.TouchDown(1, 5, 5);
             in.TouchUp(1);
         },
         [] { return Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Began; },
         [] { return Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Ended; },
         [] { return Input::touchCount() == 1 && !Input::GetTouch(0).IsEnding(); }},
        {"pointer",
         [](Input& in) {
             in.PointerDown(5, 5);
             in.PointerUp(6, 6);
         },
         [] { return Input::GetMouseButtonDown(0); }, [] { return Input::GetMouseButtonUp(0); },
         [] { return Input::GetMouseButton(0); }},
        {"key",
         [](Input& in) {
             in.KeyDown("Space");
             in.KeyUp("Space");
         },
         [] { return Input::GetKeyDown("Space"); }, [] { return Input::GetKeyUp("Space"); },
         [] { return Input::GetKey("Space"); }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        // Both events wait before the same frame. The down is reported in the first frame and the
        // up is held over to the second; shown together, a quick tap could be missed by code that
        // looks at the held state.
        s.feed(input());
        Frame();
        EXPECT_TRUE(s.down());
        EXPECT_FALSE(s.up());
        EXPECT_TRUE(s.held());
        Frame();
        EXPECT_FALSE(s.down());
        EXPECT_TRUE(s.up());
        EXPECT_FALSE(s.held());
        // By the third frame both events are used up; the sources share one world, so a leftover
        // would spill into the next source.
        Frame();
        EXPECT_FALSE(s.down());
        EXPECT_FALSE(s.up());
        EXPECT_EQ(input().PendingEvents(), 0u);
    }
}

TEST_F(InputTest, PointerButtonPositionAndAxes) {
    // Puts the pointer at (100, 100) a frame earlier, so the movement below is measured from
    // there: 130 - 100 = 30 in x and 80 - 100 = -20 in y.
    input().PointerMove(100, 100);
    Frame();
    input().PointerDown(100, 100);
    input().PointerMove(130, 80);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(130, 80));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);   // 30 px × 0.1
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    input().PointerUp(130, 80);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Other buttons are their own.
    input().PointerDown(1, 1, 1);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, FirstFingerDrivesThePrimaryPointer) {
    input().TouchDown(3, 200, 100);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(200, 100));
    input().TouchDown(9, 900, 700);  // a second finger does not take the pointer over
    input().TouchMove(3, 210, 100);
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vec2(210, 100));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    input().TouchUp(3);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0)) << "finger 9 went down while 3 held the pointer";
    EXPECT_EQ(Input::mousePosition(), Vec2(210, 100)) << "the pointer stays where the finger lifted";

    // Finger 9 is still down at this point. With the setting off, finger 5 leaves the mouse button
    // alone, even though no finger is holding the pointer.
    input().settings.touchDrivesPointer = false;
    input().TouchDown(5, 1, 1);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, MouseActsAsFingerZeroWhenAsked) {
    input().PointerDown(50, 60);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0) << "off by default";
    // Ends this press before the setting changes, so the next PointerDown is a new contact.
    input().PointerUp(50, 60);
    Frame();

    input().settings.pointerActsAsTouch = true;
    input().PointerDown(50, 60);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetTouch(0).fromPointer);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // With both links on, mouse to finger and finger to mouse, the finger made from the mouse must
    // not feed back into the pointer.
    EXPECT_FALSE(input().snapshot().pointer.fromTouch) << "the mouse is not driven by its own finger";
    input().PointerMove(70, 60);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, 0));
    input().PointerUp(70, 60);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeysByNameAndUnknownNames) {
    input().KeyDown("escape");  // names are case-insensitive
    input().KeyDown("LeftControl");
    input().KeyDown("A");
    // The name is used three times in all, here and in two queries below, yet reported once; the
    // queries answer false.
    input().KeyDown("NoSuchKey");
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
    EXPECT_TRUE(Input::GetKey("LeftControl"));
    EXPECT_TRUE(Input::GetKey("a"));
    EXPECT_FALSE(Input::GetKey("RightControl"));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetKey("NoSuchKey"));
    EXPECT_FALSE(Input::GetKeyDown("NoSuchKey"));
    EXPECT_EQ(Log::Count("'NoSuchKey' is not a key name"), 1u) << "reported once";
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);  // A held
    EXPECT_FLOAT_EQ(Input::GetAxis("Wobble"), 0.0f);
    EXPECT_TRUE(Log::Contains("'Wobble' is not an axis", LogLevel::Error));
    // A held key going down again (auto-repeat) is no new press.
    input().KeyDown("Escape");
    Frame();
    EXPECT_FALSE(Input::GetKeyDown("Escape"));
    EXPECT_TRUE(Input::GetKey("Escape"));
}

TEST_F(InputTest, BadCoordinatesAreRefusedOrClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Left on, finger 2 below would press mouse button 0 and hide whether the refused PointerDown
    // calls did.
    input().settings.touchDrivesPointer = false;  // the mouse's own state is checked below
    // A value that is not finite drops the whole event, so finger 1 never appears and the mouse
    // button stays up; a finite but huge one is kept and clamped, 5e9 to 1e6 and -5e9 to -1e6.
    input().TouchDown(1, nan, 10);
    input().PointerDown(inf, 0);
    input().TouchDown(2, 5e9f, -5e9f);
    input().TouchUp(99);  // never down
    input().PointerDown(0, 0, 7);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(1e6f, -1e6f));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Log::Contains("must be finite", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("clamped", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("button 7 does not exist", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("finger 99, which is not down", LogLevel::Warning));
    EXPECT_EQ(Input::GetTouch(5).fingerId, -1);
    EXPECT_TRUE(Log::Contains("GetTouch(5)", LogLevel::Error));
}

TEST_F(InputTest, ScreenSizeIsASetting) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 800);
    input().SetScreenSize(1920, 1080);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    // A zero side refuses the size as a whole, so the old width stays in place.
    input().SetScreenSize(0, 600);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_TRUE(Log::Contains("screen size 0 x 600 refused", LogLevel::Error));
}

TEST_F(InputTest, GoingToTheBackgroundCancelsContacts) {
    input().TouchDown(1, 10, 10);
    input().KeyDown("Space");
    Frame();
    world->SetBackground(true);
    // The contacts end through a frame of their own: the finger is still listed once, as Canceled
    // and not Ended, so game code can tell an interruption from a lift, while the key reports a
    // normal release.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetKeyUp("Space"));
}

}  // namespace
}  // namespace vx::test
