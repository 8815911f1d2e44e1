// A scene from a data file in the window, in-process: the session runs as `vexhold` runs it, and
// the test reaches into the world between frames.
#include "SessionWindow.h"
#include "engine/Entity.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"

namespace vx::desktop::test {
namespace {

class SceneWindowTest : public SessionWindowTest {
protected:
    void SetUp() override { Open(std::string(VEXHOLD_TEST_DIR) + "/data/window/WindowCheck.json"); }
};

TEST_F(SceneWindowTest, GuiTextureSitsWhereTheCameraProjectsItsTarget) {
    ASSERT_TRUE(Frame());
    Entity* target = world().FindPath("Target");
    Entity* marker = world().FindPath("Marker");
    const Camera* camera = Camera::Main(world());
    ASSERT_TRUE(target && marker && camera);
    Vec3 viewport = camera->WorldToViewportPoint(target->transform().position());
    viewport.z = 0;  // GUI textures sort by z; the depth is not needed
    marker->transform().SetPosition(viewport);
    ASSERT_TRUE(Frame());
    const Image shot = Shot();
    // Where the marker's centre lands (screen y grows up, image rows down) ...
    const float mx = viewport.x * float(shot.width), my = (1.0f - viewport.y) * float(shot.height);
    EXPECT_TRUE(IsGreen(shot.At(int(mx), int(my))));
    // ... is the centre of the sphere the camera drew.
    int minX = shot.width, maxX = -1, minY = shot.height, maxY = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (IsYellow(shot.At(x, y)) && y > 150 && x < 320)
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    ASSERT_GT(maxX - minX, 10);
    EXPECT_NEAR((minX + maxX + 1) * 0.5f, mx, 1.5f);
    EXPECT_NEAR((minY + maxY + 1) * 0.5f, my, 1.5f);
}

TEST_F(SceneWindowTest, ScreenSizeFollowsTheWindow) {
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Screen::Width(world()), 640);
    EXPECT_EQ(Screen::Height(world()), 400);
    desktop.window().Resize(480, 300);
    for (int i = 0; i < 20 && Screen::Width(world()) != 480; ++i) {
        SDL_Delay(10);
        ASSERT_TRUE(Frame());
    }
    EXPECT_EQ(Screen::Width(world()), 480);
    EXPECT_EQ(Screen::Height(world()), 300);
    ASSERT_TRUE(Frame());
    // The canvas follows: the corner image is 120 reference pixels, 45 at 480 / 1280.
    const Image shot = Shot();
    ASSERT_EQ(shot.width, 480);
    EXPECT_GT(shot.Share(0, 0, 44, 44, IsBlue), 0.99);
    EXPECT_LT(shot.Share(47, 0, 60, 44, IsBlue), 0.01);
}

TEST_F(SceneWindowTest, MouseDragIsFingerZero) {
    ASSERT_TRUE(Frame());
    // Events read before a frame's step are in that frame's snapshot.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    ASSERT_TRUE(Frame());
    const Input& input = world().GetSystem<Input>();
    ASSERT_EQ(input.snapshot().touches.size(), 1u);
    const Touch began = input.snapshot().touches[0];
    EXPECT_EQ(began.fingerId, 0);
    EXPECT_EQ(began.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(began.position.x, 100);
    EXPECT_FLOAT_EQ(began.position.y, 350);  // screen pixels count from the bottom
    Push(Mouse(SDL_MOUSEMOTION, 130, 40));
    ASSERT_TRUE(Frame());
    ASSERT_EQ(input.snapshot().touches.size(), 1u);
    EXPECT_EQ(input.snapshot().touches[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.snapshot().touches[0].deltaPosition.x, 30);
    EXPECT_FLOAT_EQ(input.snapshot().touches[0].deltaPosition.y, 10);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3);  // travel × 0.1
    Push(Mouse(SDL_MOUSEBUTTONUP, 130, 40));
    ASSERT_TRUE(Frame());
    ASSERT_EQ(input.snapshot().touches.size(), 1u);
    EXPECT_EQ(input.snapshot().touches[0].phase, TouchPhase::Ended);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input.snapshot().touches.empty());
}

TEST_F(SceneWindowTest, MinimisingPausesAndClosingQuits) {
    ASSERT_TRUE(Frame());
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(world().InBackground());
    const long frames = world().time().frameCount;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(world().time().frameCount, frames);  // no frames while minimised
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(world().InBackground());
    EXPECT_GT(world().time().frameCount, frames);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(world().QuitRequested());
}

}  // namespace
}  // namespace vx::desktop::test
