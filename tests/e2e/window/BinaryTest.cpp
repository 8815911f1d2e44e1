// The game binary in a window: a screenshot of a scene with known colours at known places, and
// the ways a window can fail to start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Support.h"

namespace vx::desktop::test {
namespace {

const std::string kScene = std::string(VEXHOLD_TEST_DIR) + "/data/window/WindowCheck.json";

TEST(WindowBinary, ScreenshotShowsTheSceneWhereItWasPlaced) {
    TempFolder temp;
    std::string output;
    const Image shot = Screenshot(temp.path(), {.scene = kScene}, output);
    ASSERT_EQ(shot.width, 640) << output;
    ASSERT_EQ(shot.height, 400);

    // The red cube straight ahead fills the middle (the green marker sits on its very centre).
    EXPECT_GT(shot.Share(300, 180, 310, 190, IsRed), 0.99);
    EXPECT_TRUE(IsGreen(shot.At(320, 200)));
    // The blue image is 120 reference pixels square in the top-left corner: 60 at half scale.
    EXPECT_GT(shot.Share(0, 0, 60, 60, IsBlue), 0.99);
    EXPECT_LT(shot.Share(62, 0, 100, 60, IsBlue), 0.01);
    // The text's strokes, and nothing yellow elsewhere on the bottom row.
    EXPECT_GT(shot.Share(430, 330, 630, 380, IsYellow), 0.10);
    EXPECT_LT(shot.Share(250, 330, 400, 380, IsYellow), 0.01);
    // Radial fills of 0.25 and 0.75 over 100 × 100 pixel images.
    EXPECT_NEAR(shot.Share(20, 280, 120, 380, IsWhite), 0.25, 0.01);
    EXPECT_NEAR(shot.Share(140, 280, 240, 380, IsWhite), 0.75, 0.01);
    // Starting at the top and going clockwise: the quarter is the top-right one.
    EXPECT_GT(shot.Share(72, 282, 118, 328, IsWhite), 0.99);
    EXPECT_LT(shot.Share(142, 282, 188, 328, IsWhite), 0.01);
}

TEST(WindowBinary, NoDisplayIsAClearErrorAndNoSoundDeviceIsSilence) {
    TempFolder temp;
    const Outcome noWindow = Vexhold("--scene " + kScene + " --seconds 0.1 --data-dir " + temp.path(),
                                 "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(noWindow.code, 3);
    EXPECT_NE(noWindow.output.find("no window could be opened"), std::string::npos) << noWindow.output;

    const Outcome silent = Vexhold("--scene " + kScene + " --seconds 0.1 --fps 30 --data-dir " + temp.path(),
                               "ALSOFT_DRIVERS=no-such-backend");
    EXPECT_EQ(silent.code, 0) << silent.output;
    EXPECT_NE(silent.output.find("no sound device; the game runs silently"), std::string::npos) << silent.output;
}

TEST(WindowBinary, HelpListsTheControls) {
    const Outcome help = Vexhold("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* control : {"mouse drag", "Left Ctrl", "zoom", "change weapon", "Escape", "F11"})
        EXPECT_NE(help.output.find(control), std::string::npos) << control;
}

// The check scene's screenshot at 640 x 400 with these extra options.
Image Shot(const TempFolder& temp, const std::string& name, const std::string& options, std::string& output) {
    const Image shot = Screenshot(temp.path(), {.name = name, .scene = kScene, .options = options}, output);
    EXPECT_EQ(shot.width, 640) << output;
    return shot;
}

TEST(WindowBinary, RenderScaleBelowOneLeavesTheTextSharpAndABadStoredOneIsReported) {
    TempFolder temp;
    std::string output;
    const Image full = Shot(temp, "full", "", output);
    const Image half = Shot(temp, "half", "--render-scale 0.5", output);
    const Image bad = Shot(temp, "bad", "--pref renderScale=3.0", output);
    EXPECT_NE(output.find("renderScale 3 is neither 0 (automatic) nor from 0.5 to 1"), std::string::npos) << output;
    ASSERT_EQ(half.rgba.size(), full.rgba.size());
    ASSERT_EQ(bad.rgba.size(), full.rgba.size());
    // The text's strokes: the same pixels at both scales.
    auto yellow = [](const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 0; };
    int strokes = 0, kept = 0;
    for (int y = 330; y < 380; ++y)
        for (int x = 430; x < 630; ++x)
            if (yellow(full.At(x, y))) {
                ++strokes;
                kept += std::equal(full.At(x, y), full.At(x, y) + 3, half.At(x, y));
            }
    EXPECT_GT(strokes, 500);
    EXPECT_EQ(kept, strokes);
    // The world was drawn smaller (the cube's edges differ) but in the same place.
    EXPECT_NE(full.rgba, half.rgba);
    EXPECT_GT(half.Share(300, 180, 310, 190, IsRed), 0.99);
    // Out of range: drawn at full size, pixel for pixel.
    EXPECT_EQ(bad.rgba, full.rgba);
}

}  // namespace
}  // namespace vx::desktop::test
