// Level1 in the window: focus loss pauses it, F12 writes a screenshot, SDL's pad events reach
// the engine's gamepad.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SessionWindow.h"
#include "app/desktop/input/SdlGamepad.h"
#include "engine/Entity.h"
#include "engine/Reflection.h"
#include "engine/input/Gamepad.h"

namespace vx::desktop::test {
namespace {

// Opens Level1 afresh for each test. A test that needs the game running calls Play first, because
// the pause checks mean something only when time was moving before.
class DesktopLevelTest : public SessionWindowTest {
protected:
    void SetUp() override { Open("Level1"); }
    void PushWindow(Uint8 which) { Push(WindowEvent(which)); }
    // Lets the level run for 15 frames, then continues the game through reflection, so the test
    // needs only the names of the component and its operation. The time scale of 1 at the end is
    // the starting point for the pause test.
    void Play() {
        Frames(15);
        Entity* gm = world().FindPath("GameManager");
        ASSERT_TRUE(gm);
        Component* c = gm->GetComponent(*Types::Find("GameManager"));
        c->GetType().FindOperation("ContinueGame")->call(*c, {});
        Frames(2);
        ASSERT_EQ(world().time().timeScale, 1);
    }
};

TEST_F(DesktopLevelTest, LosingFocusPausesTheLevelAndRegainingItDoesNotResume) {
    Play();
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(1);
    EXPECT_TRUE(world().InBackground());
    // The background flag is checked after one frame, the stopped time only after two more.
    Frames(2);
    EXPECT_EQ(world().time().timeScale, 0);
    // Minimised and restored while another window has the focus: still in the background.
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    Frames(1);
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    Frames(1);
    EXPECT_TRUE(world().InBackground());
    // Gaining the focus ends the background state, but the time scale stays 0.
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(2);
    EXPECT_FALSE(world().InBackground());
    EXPECT_EQ(world().time().timeScale, 0) << "the player resumes from the pause panel";
}

TEST_F(DesktopLevelTest, F12WritesAScreenshotIntoThePicturesFolderAndLogsIt) {
    const std::string pictures = temp.path() + "/Pictures";
    std::filesystem::create_directories(pictures);
    // The folder already exists and the variable is set before the key is pushed. It is unset only
    // after the frame that handles the key, so later tests in this process do not inherit it.
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    Frames(2);
    Push(KeyDown(SDLK_F12));
    Frames(1);
    unsetenv("XDG_PICTURES_DIR");
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    // The size rules out an empty file or a bare header.
    EXPECT_GT(std::filesystem::file_size(shots[0]), 1000u);
    EXPECT_TRUE(Log::Contains("screenshot: " + shots[0].string()));
}

TEST(SdlGamepadEvents, ButtonsAndAxesReachTheEnginePadWithYUp) {
    // The events subsystem is enough: the events are built by hand and passed straight to Handle,
    // so no pad has to be connected.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    World world;
    Gamepad& pad = world.GetSystem<Gamepad>();
    SdlGamepad sdl;
    sdl.Start();
    struct AxisCase {
        Uint8 axis;
        Sint16 raw;
        Gamepad::Axis engine;
        float want;
    };
    // Raw values are scaled to about -1 to 1 and the stick's Y is negated, as SDL counts down as
    // positive: -32768 becomes 1 and 16384 becomes -0.5. The tolerance used below covers a divisor
    // of 32767 as well as 32768.
    const AxisCase axes[] = {{SDL_CONTROLLER_AXIS_RIGHTX, 32767, Gamepad::Axis::RightX, 1},
                             {SDL_CONTROLLER_AXIS_RIGHTY, -32768, Gamepad::Axis::RightY, 1},  // pushed up
                             {SDL_CONTROLLER_AXIS_LEFTY, 16384, Gamepad::Axis::LeftY, -0.5f},
                             {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, Gamepad::Axis::RightTrigger, 1}};
    for (const AxisCase& c : axes) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = c.axis;
        e.caxis.value = c.raw;
        EXPECT_TRUE(sdl.Handle(e, pad));
    }
    SDL_Event start{};
    start.type = SDL_CONTROLLERBUTTONDOWN;
    start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    EXPECT_TRUE(sdl.Handle(start, pad));
    // The pad is read after a world step, once the handled events have taken effect.
    world.StepFrames(1);
    for (const AxisCase& c : axes) EXPECT_NEAR(pad.axis(c.engine), c.want, 1e-3f) << int(c.axis);
    EXPECT_TRUE(pad.held(Gamepad::Button::Start));

    // A pad that goes away lets go; a joystick without a layout is named and left alone.
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    // An id that belongs to no opened pad: the removal still counts as handled, whereas the key
    // event below is refused so that other input code can have it.
    gone.cdevice.which = 12345;
    EXPECT_TRUE(sdl.Handle(gone, pad));
    SDL_Event keyboard{};
    keyboard.type = SDL_KEYDOWN;
    EXPECT_FALSE(sdl.Handle(keyboard, pad));
    // Stopped while SDL is still initialised, before SDL_Quit shuts it down.
    sdl.Stop();
    SDL_Quit();
}

}  // namespace
}  // namespace vx::desktop::test
