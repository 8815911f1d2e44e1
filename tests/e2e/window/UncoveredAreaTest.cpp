// What the screen layer leaves of the world: plain opaque edge bars trim it, nothing else does.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "WindowFixture.h"
#include "app/desktop/render/UncoveredArea.h"

namespace vx::desktop::test {
namespace {

// Checks from two sides how bars at the screen's edge trim the world. A table of hand-built quads
// goes straight through UncoveredArea without a window; a pixel comparison then draws such bars
// over a scene and expects no change between them. Both build their quads with Bar, which counts
// as plain until a test alters a property.
UiQuad Bar(Rect rect, float alpha = 1) {
    UiQuad q;
    q.rect = rect;
    q.color = {0.02f, 0.02f, 0.03f, alpha};
    return q;
}

TEST(UncoveredArea, OnlyPlainOpaqueBarsAlongAWholeEdgeTrimTheWorld) {
    const Texture* someTexture = reinterpret_cast<const Texture*>(&someTexture);  // never read
    struct Case {
        const char* name;
        std::vector<UiQuad> quads;
        Rect expected;
    };
    // Each of these four covers the left 240 pixels from top to bottom and differs from a plain
    // bar in one property, so that property alone must prevent the trimming.
    auto textured = Bar({0, 0, 240, 800});
    textured.texture = someTexture;
    auto filled = Bar({0, 0, 240, 800});
    filled.fill = Fill::Horizontal;
    auto clipped = Bar({0, 0, 240, 800});
    clipped.clipped = true;
    auto rotated = Bar({0, 0, 240, 800});
    rotated.rotated = true;
    // In the fractional case the left bar ends at -5 + 100.5 = 95.5 and the right one starts at
    // 1180.5; rounding outwards gives 95 and 1181, hence a width of 1086. "Bar beside a bar" lists
    // the inner bar before the one touching the edge, so the result must not depend on quad order.
    const Case cases[] = {
        {"nothing", {}, {0, 0, 1280, 800}},
        {"scope sides", {Bar({0, 0, 242, 800}), Bar({1038, 0, 242, 800})}, {242, 0, 796, 800}},
        {"letterbox", {Bar({0, 0, 1280, 100}), Bar({0, 700, 1280, 100})}, {0, 100, 1280, 600}},
        {"fractional edges round outwards", {Bar({-5, -5, 100.5f, 900}), Bar({1180.5f, 0, 100, 800})},
         {95, 0, 1086, 800}},
        {"bar beside a bar", {Bar({100, 0, 100, 800}), Bar({0, 0, 100, 800})}, {200, 0, 1080, 800}},
        {"top bar over the side bars' opening",
         {Bar({0, 0, 242, 800}), Bar({1038, 0, 242, 800}), Bar({242, 0, 796, 50})},
         {242, 50, 796, 750}},
        {"everything covered", {Bar({0, 0, 1280, 800})}, {0, 0, 0, 0}},
        {"short of the bottom", {Bar({0, 0, 242, 799})}, {0, 0, 1280, 800}},
        {"away from the edge", {Bar({10, 0, 242, 800})}, {0, 0, 1280, 800}},
        {"see-through", {Bar({0, 0, 242, 800}, 0.9f)}, {0, 0, 1280, 800}},
        {"textured", {textured}, {0, 0, 1280, 800}},
        {"filled", {filled}, {0, 0, 1280, 800}},
        {"clipped", {clipped}, {0, 0, 1280, 800}},
        {"rotated", {rotated}, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiDraw ui;
        for (const UiQuad& q : c.quads) ui.Add(q);
        const Rect r = UncoveredArea(ui, 1280, 800);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

TEST_F(WindowTest, TheWorldBetweenEdgeBarsLooksAsWithoutThem) {
    // Cubes across the whole view, bars over both sides; between the bars every pixel is as it
    // is with no bars at all, at full and at half scale.
    auto build = [](bool bars) {
        // Captured by value, because the returned lambda outlives the call that made it.
        return [bars](Frame& f, int w, int h) {
            for (int i = -4; i <= 4; ++i) {
                MeshDraw m;
                m.mesh = Primitive::Cube;
                m.model = glm::rotate(glm::translate(Mat4(1), Vec3(float(i) * 0.9f, 0, 5)), 0.6f, Vec3(0, 0, 1));
                m.color = {0.3f + 0.07f * float(i + 4), 0.2f, 0.6f, 1};
                f.world.meshes.push_back(m);
            }
            f.cameras.push_back(LookingForward(w, h));
            f.cameras.back().clear = ClearMode::Sky;
            if (bars) {
                f.ui.Add(Bar({0, 0, 80, float(h)}));
                f.ui.Add(Bar({float(w) - 80, 0, 80, float(h)}));
            }
        };
    };
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        app.renderer().SetRenderScale(scale);
        DrawFrame(build(false));
        // A copy, since the next DrawFrame overwrites `pixels`.
        const std::vector<uint8_t> open = pixels;
        // If the barred frame left part of the middle undrawn, this green would show there instead
        // of matching pixels from the first frame.
        DrawFrame([](Frame& f, int w, int h) {  // something else entirely in between
            f.cameras.push_back(LookingForward(w, h));
            f.cameras.back().clearColor = {0, 1, 0, 1};
        });
        DrawFrame(build(true));
        // Counts colour channels, so one wrong pixel can add up to three; alpha is not compared.
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 80; x < width - 80; ++x)
                for (int c = 0; c < 3; ++c)
                    differing += open[(size_t(y) * size_t(width) + size_t(x)) * 4 + c] !=
                                 pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + c];
        EXPECT_EQ(differing, 0);
        // A bar colour of 0.02 is about 5 of 255, so red and green together come to about 10.
        EXPECT_LT(At(40, 100).r + At(40, 100).g, 20);  // the bar itself
    }
}

}  // namespace
}  // namespace vx::desktop::test
