/*
 * Drives a simulated gamepad and checks what the game sees of it: key states in the input
 * snapshot, the aim direction from Gamepad::Look, and which on-screen button has the focus. A test
 * sets buttons or axes on the pad, runs a frame for the change to arrive and then reads the
 * result. The second fixture adds a canvas of buttons whose click handlers hide them, so a press
 * shows as an entity that is no longer active.
 */
#include "engine/input/Gamepad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "support/TestWorld.h"
#include "support/UiBuilder.h"

namespace vx::test {
namespace {

class GamepadTest : public WorldTest {
protected:
    GamepadTest() {
        input = &world->GetSystem<Input>();
        pad = &world->GetSystem<Gamepad>();
        Frames(1);
    }
    bool Key(const char* name) const { return input->snapshot().Key(Keys::Index(name)); }
    Input* input = nullptr;
    Gamepad* pad = nullptr;
};

TEST_F(GamepadTest, ButtonsWorkTheKeysOfTheOnScreenButtons) {
    struct Case {
        const char* button;
        const char* key;
    };
    // B and Back lead to the same key, so each case releases its button and runs a frame before
    // the next; otherwise Back would find Escape already held and KeyDown would be false.
    const Case cases[] = {{"B", "Escape"}, {"Back", "Escape"}, {"Y", "Q"}, {"Start", "Pause"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(pad->SetButton(c.button, true));
        Frames(1);
        EXPECT_TRUE(Key(c.key)) << "down in the frame after the press";
        EXPECT_TRUE(input->snapshot().KeyDown(Keys::Index(c.key)));
        ASSERT_TRUE(pad->SetButton(c.button, false));
        Frames(1);
        EXPECT_FALSE(Key(c.key));
    }
}

TEST_F(GamepadTest, TriggersPullPastHalfway) {
    struct Case {
        Gamepad::Axis axis;
        const char* key;
    };
    for (const Case& c : {Case{Gamepad::Axis::RightTrigger, "LeftControl"}, Case{Gamepad::Axis::LeftTrigger, "Z"}}) {
        SCOPED_TRACE(c.key);
        // 0.4 and 0.6 lie on either side of the halfway point; the later 0.7 moves an already
        // pulled trigger, which must not count as a second press.
        pad->SetAxis(c.axis, 0.4f);
        Frames(1);
        EXPECT_FALSE(Key(c.key));
        pad->SetAxis(c.axis, 0.6f);
        Frames(1);
        EXPECT_TRUE(Key(c.key));
        pad->SetAxis(c.axis, 0.7f);
        Frames(5);
        EXPECT_TRUE(Key(c.key)) << "held, not pressed again";
        EXPECT_FALSE(input->snapshot().KeyDown(Keys::Index(c.key)));
        pad->SetAxis(c.axis, 0);
        Frames(1);
        EXPECT_FALSE(Key(c.key));
    }
}

TEST_F(GamepadTest, BAndBackShareTheBackKeyUntilBothLetGo) {
    pad->SetButton(Gamepad::Button::B, true);
    pad->SetButton(Gamepad::Button::Back, true);
    Frames(1);
    pad->SetButton(Gamepad::Button::B, false);
    Frames(1);
    EXPECT_TRUE(Key("Escape"));
    pad->SetButton(Gamepad::Button::Back, false);
    Frames(1);
    EXPECT_FALSE(Key("Escape"));
}

TEST_F(GamepadTest, SticksAimPastTheDeadZoneEitherStickAtMostFull) {
    struct Case {
        float rx, ry, lx, ly;
        float wantX, wantY;
    };
    // The range from the dead zone's edge to full tilt is stretched to run from 0 to 1, so a
    // deflection equal to kDeadZone gives 0, 1 gives 1, and 0.5 gives this value.
    const float half = (0.5f - Gamepad::kDeadZone) / (1 - Gamepad::kDeadZone);
    // Right stick full along x plus left stick full along y sums to (1, 1), of length 1.414; cut
    // back to length 1 that is 0.7071 on each axis.
    const float diag = std::sqrt(0.5f);
    const Case cases[] = {
        {0.1f, -0.1f, 0, 0, 0, 0},   // resting stick drift
        {1, 0, 0, 0, 1, 0},          {0, 0, 0, -1, 0, -1},  // the left stick aims too
        {0.5f, 0, 0, 0, half, 0},    {1, 0, 0, 1, diag, diag},
        {1, 0, 1, 0, 1, 0},          {5, 0, 0, 0, 1, 0},  // beyond full is full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rx << "," << c.ry << " " << c.lx << "," << c.ly);
        pad->SetAxis(Gamepad::Axis::RightX, c.rx);
        pad->SetAxis(Gamepad::Axis::RightY, c.ry);
        pad->SetAxis(Gamepad::Axis::LeftX, c.lx);
        pad->SetAxis(Gamepad::Axis::LeftY, c.ly);
        EXPECT_EQ(Gamepad::Look(), Vec2(0)) << "not before the next frame";
        Frames(1);
        EXPECT_NEAR(Gamepad::Look().x, c.wantX, 1e-5f);
        EXPECT_NEAR(Gamepad::Look().y, c.wantY, 1e-5f);
        // Lets go of both sticks and gives that a frame, because the next case first expects Look
        // to be zero.
        pad->Release();
        Frames(1);
    }
}

TEST_F(GamepadTest, BadNamesAndValuesAreRefusedWithAnErrorAndChangeNothing) {
    EXPECT_FALSE(pad->SetButton("Turbo", true));
    EXPECT_FALSE(pad->SetAxis("Wheel", 1));
    EXPECT_FALSE(pad->SetAxis("RightX", NAN));
    EXPECT_FALSE(pad->SetAxis("RightX", INFINITY));
    Frames(1);
    EXPECT_TRUE(Log::Contains("gamepad: 'Turbo' is not a button", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("gamepad: 'Wheel' is not an axis", LogLevel::Error));
    EXPECT_EQ(Log::Count("is not a number; ignored"), 2u);
    EXPECT_EQ(Gamepad::Look(), Vec2(0));
}

TEST_F(GamepadTest, UnpluggedOrBackgroundedPadLetsGoOfEverything) {
    for (const bool unplug : {true, false}) {
        SCOPED_TRACE(unplug ? "unplugged" : "background");
        pad->SetButton(Gamepad::Button::Y, true);
        pad->SetAxis(Gamepad::Axis::RightTrigger, 1);
        pad->SetAxis(Gamepad::Axis::RightX, 1);
        Frames(1);
        ASSERT_TRUE(Key("Q"));
        ASSERT_TRUE(Key("LeftControl"));
        if (unplug) {
            pad->Release();
        } else {
            // No frame runs between the two calls, so even a short trip to the background must be
            // enough to drop what was held.
            world->SetBackground(true);
            world->SetBackground(false);
        }
        Frames(1);
        EXPECT_FALSE(Key("Q"));
        EXPECT_FALSE(Key("LeftControl"));
        EXPECT_EQ(Gamepad::Look(), Vec2(0));
        Frames(1);
    }
}

// Menus: the d-pad moves through the on-screen buttons, A presses the focused one.
class GamepadFocusTest : public GamepadTest {
protected:
    GamepadFocusTest() {
        // A 2 x 2 grid with a disabled button between the rows, on a 1280 x 800 screen.
        Entity* canvas = MakeCanvas(*world);
        for (const auto& [name, x, y] : {std::tuple{"TopLeft", 100, 500}, {"TopRight", 700, 500},
                                        {"BottomLeft", 100, 100}, {"BottomRight", 700, 100}, {"Off", 100, 300}}) {
            Button* b = MakeButton(*world, canvas, name, float(x), float(y), 200, 100);
            // Calls SetActive with 0 on the button's own entity, so tests read a press from
            // IsActiveSelf turning false.
            Binding hide = Bind(b->entity(), "SetActive", 0);  // a pressed button goes away
            hide.component = "Entity";
            b->onClick.push_back(hide);
            buttons[name] = b->entity();
            if (std::string(name) == "Off") b->interactable = false;
        }
        Frames(1);
    }
    // Press and release each get a frame of their own, so two taps of the same button in a row
    // reach the game as two presses.
    void Tap(Gamepad::Button b) {
        pad->SetButton(b, true);
        Frames(1);
        pad->SetButton(b, false);
        Frames(1);
    }
    std::map<std::string, Entity*> buttons;
    std::string Focused() const { return pad->focus().focused() ? pad->focus().focused()->name : "none"; }
};

TEST_F(GamepadFocusTest, DpadMovesToTheNearestButtonThatWayAndSkipsDisabledOnes) {
    using B = Gamepad::Button;
    struct Step {
        B button;
        const char* want;
    };
    // y grows upwards: the top row is at 500, the bottom at 100, and Off sits at 300 in the left
    // column. Going down from TopLeft, Off is the nearest but not interactable, so the focus lands
    // on BottomLeft.
    const Step steps[] = {{B::DpadDown, "TopLeft"},      // first use: the top-left button
                          {B::DpadDown, "BottomLeft"},   // past the disabled one
                          {B::DpadRight, "BottomRight"}, {B::DpadRight, "BottomRight"},  // nothing further
                          {B::DpadUp, "TopRight"},       {B::DpadLeft, "TopLeft"}};
    for (const Step& s : steps) {
        Tap(s.button);
        EXPECT_EQ(Focused(), s.want);
    }
    // Checked first, because the loop below would pass without testing anything on an empty list.
    EXPECT_FALSE(Gui::Items().empty()) << "the focus is framed";
    for (const GuiItem& item : Gui::Items()) EXPECT_EQ(item.texture, UiFocus::kFrameTexture);
}

TEST_F(GamepadFocusTest, ButtonsUnderAPopupAreSkipped) {
    // A panel over the right column, drawn above the buttons.
    MakeRect(*world, world->Find("Canvas"), "Popup", 650, 50, 300, 600)->AddComponent<Image>();
    Frames(1);
    // The first d-pad press just puts the focus on TopLeft; the second is the one that tries to
    // move right.
    Tap(Gamepad::Button::DpadRight);
    EXPECT_EQ(Focused(), "TopLeft");
    Tap(Gamepad::Button::DpadRight);
    EXPECT_EQ(Focused(), "TopLeft") << "TopRight is under the popup";
    Tap(Gamepad::Button::DpadDown);
    EXPECT_EQ(Focused(), "BottomLeft");
}

TEST_F(GamepadFocusTest, APressesTheFocusedButtonAsATapWould) {
    Tap(Gamepad::Button::A);
    // Extra frames leave time for a press to run its course, so an unwanted one would show in the
    // check.
    Frames(3);
    EXPECT_TRUE(buttons["TopLeft"]->IsActiveSelf()) << "no focus yet: A does nothing";
    Tap(Gamepad::Button::DpadRight);  // focus TopLeft
    Tap(Gamepad::Button::DpadRight);  // TopRight
    Tap(Gamepad::Button::A);
    Frames(3);
    EXPECT_FALSE(buttons["TopRight"]->IsActiveSelf());
    EXPECT_TRUE(buttons["TopLeft"]->IsActiveSelf());
    EXPECT_TRUE(Gui::Items().empty()) << "no frame around a button that went away";
}

}  // namespace
}  // namespace vx::test
