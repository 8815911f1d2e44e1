// The level-complete screen in the window, at half the reference size: its painted textures are
// found and drawn where the canvas scales them, stars and buttons included.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Support.h"

namespace vx::desktop::test {
namespace {

bool IsGold(const uint8_t* p) { return p[0] > 200 && p[1] > 130 && p[2] < 120; }
bool IsDarkSlate(const uint8_t* p) { return p[0] < 90 && p[1] < 100 && p[2] < 130; }
bool IsButtonGreen(const uint8_t* p) { return p[1] > 120 && p[0] < 140 && p[2] < 100; }

TEST(ResultScreenWindow, TwoStarsAndTheMainPanelAtHalfSize) {
    TempFolder temp;
    const std::string script = temp.path() + "/run.script";
    std::ofstream(script) << "0 set-static LevelSelection.selectedLevel 1\n"
                             "0 set-static GameManager.enemiesKilled 5\n"
                             "0 set-static Timer.Minutes 2\n"
                             "3.0 click Canvas/levelclearPop/NoThanksButton\n"
                             "3.5 click Canvas/Sharepop/Panel/Close\n";
    std::string output;
    const Image shot =
        Screenshot(temp.path(), {.scene = "LevelCompleted", .at = 4, .seconds = 4.2, .options = "--script " + script}, output);
    ASSERT_EQ(shot.width, 640) << output;
    EXPECT_EQ(output.find("[error]"), std::string::npos) << output;  // every texture was found

    // Star slots at canvas (-140, 110), (0, 130), (140, 110) from the centre, at half scale.
    EXPECT_GT(shot.Share(245, 145, 255, 155, IsGold), 0.9) << "first star";
    EXPECT_GT(shot.Share(315, 135, 325, 145, IsGold), 0.9) << "second star";
    EXPECT_GT(shot.Share(385, 145, 395, 155, IsDarkSlate), 0.9) << "the third slot stays empty";
    // The next control of the main panel: 260 x 76 at (378, -325).
    EXPECT_GT(shot.Share(452, 363, 472, 377, IsButtonGreen), 0.9) << "beside its label";
}

}  // namespace
}  // namespace vx::desktop::test
