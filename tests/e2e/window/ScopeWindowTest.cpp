// The scope overlay in the window: a camera clearing to pale green under the level HUD, shot
// with and without the zoom. Zoomed, the corners and the sides go dark and a round lens stays
// clear in the middle; unzoomed, none of it shows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Support.h"

namespace vx::desktop::test {
namespace {

bool IsDark(const uint8_t* p) { return p[0] < 30 && p[1] < 30 && p[2] < 30; }
// The clear colour (153, 204, 153), allowing for the lens's vignette.
bool IsClearGreen(const uint8_t* p) { return p[1] > 100 && p[1] > p[0] + 15 && p[1] > p[2] + 15; }

struct Patch {
    const char* where;
    int x, y;  // centre of a 6 × 6 patch, 640 × 400 window
    bool darkWhenZoomed;
};

// The lens is 400 px across at the centre (320, 200); its clear part has a radius of 184 px.
const Patch kPatches[] = {
    {"top-left corner", 6, 60, true},
    {"bottom-left corner", 6, 340, true},
    {"top-right corner", 633, 60, true},
    {"bottom-right corner", 633, 340, true},
    {"left bar", 60, 200, true},
    {"right bar", 560, 150, true},
    {"lens, diagonal outside the clear circle", 320 + 140, 200 + 140, true},
    {"lens, near the centre", 320 + 40, 200 + 30, false},
    {"lens, diagonal inside the clear circle", 320 + 115, 200 + 115, false},
};

Image Shoot(const std::string& folder, bool zoom, std::string& output) {
    const std::string script = folder + "/run.script";
    std::ofstream(script) << (zoom ? "0.3 call Eye:CamZoom.CheckZoom\n" : "0.3 dump Eye:CamZoom.zooming\n");
    std::string printed;
    const Image shot = Screenshot(folder,
                                  {.name = zoom ? "zoomed" : "plain",
                                   .scene = std::string(VEXHOLD_TEST_DIR) + "/data/window/ScopeCheck.json",
                                   .at = 1,
                                   .seconds = 1.2,
                                   .options = "--script " + script},
                                  printed);
    output += printed;
    return shot;
}

TEST(ScopeWindow, OverlayOnlyWhileZoomed) {
    TempFolder temp;
    for (const bool zoom : {false, true}) {
        SCOPED_TRACE(zoom ? "zoomed" : "not zoomed");
        std::string output;
        const Image shot = Shoot(temp.path(), zoom, output);
        ASSERT_EQ(shot.width, 640) << output;
        EXPECT_EQ(output.find("[error]"), std::string::npos) << output;  // the lens texture was found
        for (const Patch& p : kPatches) {
            const bool dark = zoom && p.darkWhenZoomed;
            const double share = shot.Share(p.x - 3, p.y - 3, p.x + 3, p.y + 3, dark ? IsDark : IsClearGreen);
            EXPECT_GT(share, 0.9) << p.where << (dark ? " should be dark" : " should show the clear colour");
        }
    }
}

}  // namespace
}  // namespace vx::desktop::test
