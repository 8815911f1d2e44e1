// Effects in the window, seen from straight above a lit grey floor: a cloud of grey particles
// added onto the floor brightens it, the same cloud mixed by alpha darkens it toward its own
// grey, and the round shadow under a figure darkens the floor around the figure's feet and
// nowhere else.
#include <gtest/gtest.h>

#include <string>

#include "Support.h"

namespace vx::desktop::test {
namespace {

// Mean brightness (0-255, all three channels) of a 6 × 6 patch centred on (x, y).
double Brightness(const Image& shot, int x, int y) {
    double sum = 0;
    for (int v = y - 3; v < y + 3; ++v)
        for (int u = x - 3; u < x + 3; ++u) {
            const uint8_t* p = shot.At(u, v);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return sum / 36;
}

Image Shoot(const std::string& folder, std::string& output) {
    return Screenshot(folder,
                      {.name = "effects",
                       .scene = std::string(VEXHOLD_TEST_DIR) + "/data/window/EffectsCheck.json",
                       .at = 0.3,
                       .seconds = 0.5},
                      output);
}

TEST(EffectsWindow, AddedParticlesBrightenMixedOnesTintAndTheShadowDarkensUnderTheFigure) {
    TempFolder temp;
    std::string output;
    const Image shot = Shoot(temp.path(), output);
    ASSERT_EQ(shot.width, 640) << output;
    EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
    // 10 m above the floor with a 60° view: 34.6 pixels a metre, +x to the right, +z up the screen.
    const auto at = [](float x, float z) { return std::pair<int, int>(320 + int(x * 34.6f), 200 - int(z * 34.6f)); };
    const auto floor = [&](float x, float z) {
        const auto [u, v] = at(x, z);
        return Brightness(shot, u, v);
    };
    const double bare = floor(0, 4);  // far from everything
    ASSERT_GT(bare, 120) << "the lit floor";
    ASSERT_LT(bare, 220);
    EXPECT_GT(floor(4, 0), bare + 30) << "added particles brighten the floor";
    EXPECT_LT(floor(-4, 0), bare - 30) << "particles mixed by alpha take on their own darker grey";
    // The ball covers the figure's middle from above; its shadow shows around it.
    for (const auto& [x, z] : {std::pair{0.8f, 0.0f}, {-0.8f, 0.0f}, {0.0f, 0.8f}, {0.0f, -0.8f}})
        EXPECT_LT(floor(x, z), bare * 0.7) << "the shadow at (" << x << ", " << z << ")";
    EXPECT_GT(floor(0, 2.2f), bare * 0.95) << "no shadow beyond its radius";
}

}  // namespace
}  // namespace vx::desktop::test
