// The main menu in a window at two sizes: the canvas scales, so the title and the play button
// keep their place and proportion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Support.h"

namespace vx::desktop::test {
namespace {

bool IsOrange(const uint8_t* p) { return p[0] > 200 && p[1] > 110 && p[1] < 180 && p[2] < 70; }

struct MenuSize {
    int width, height;
};

class MenuWindow : public ::testing::TestWithParam<MenuSize> {};

TEST_P(MenuWindow, PlayButtonAndTitleSitWhereTheLayoutPutsThem) {
    const auto [width, height] = GetParam();
    TempFolder temp;
    std::string output;
    const Image shot =
        Screenshot(temp.path(), {.scene = "Menu", .at = 1, .seconds = 1.1, .width = width, .height = height}, output);
    ASSERT_EQ(shot.width, width) << output;

    // The canvas scale for a reference of 1280 x 800, halfway between width and height.
    const double scale = std::sqrt((width / 1280.0) * (height / 800.0));
    const int cx = width / 2;
    const int cy = height / 2 - int(10 * scale);  // the button sits 10 units above the centre
    const int halfW = int(190 * scale * 0.9), halfH = int(55 * scale * 0.9);
    // The orange button around its white caption; nothing orange just outside it.
    EXPECT_GT(shot.Share(cx - halfW, cy - halfH, cx - halfW / 2, cy + halfH, IsOrange), 0.95);
    EXPECT_GT(shot.Share(cx - halfW / 3, cy - halfH / 2, cx + halfW / 3, cy + halfH / 2, IsWhite), 0.10) << "PLAY";
    EXPECT_LT(shot.Share(cx - halfW, cy + int(70 * scale), cx + halfW, cy + int(80 * scale), IsOrange), 0.02);
    // The title's white strokes across the top.
    const int titleY = int(118 * scale);
    EXPECT_GT(shot.Share(cx - int(280 * scale), titleY - int(40 * scale), cx + int(280 * scale), titleY + int(40 * scale), IsWhite),
              0.2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuWindow, ::testing::Values(MenuSize{1280, 800}, MenuSize{1024, 768}));

}  // namespace
}  // namespace vx::desktop::test
