// The renderer on its own: meshes, lights, screen quads with fills, text, texture handling.
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <vector>

#include <stb_image_write.h>

#include "Support.h"
#include "WindowFixture.h"
#include "app/desktop/gl/Shader.h"
#include "app/desktop/render/Shaders.h"

namespace vx::desktop::test {
namespace {

// The matrix scales first and then moves, so the box stays centred on `at`. Tests that later apply
// glm::rotate to it turn it about its own centre, because glm multiplies on the right.
MeshDraw Box(Vec3 at, Color color, float size = 1) {
    MeshDraw m;
    m.mesh = Primitive::Cube;
    m.model = glm::scale(glm::translate(Mat4(1), at), Vec3(size));
    m.color = color;
    return m;
}

// The direction is the way the light travels: right, down and away from the camera, which looks
// along +z. A face turned to the camera gets about 0.86 of the light (1 / 1.158), well above what
// Reddish asks for.
LightDraw Sun() {
    LightDraw l;
    l.direction = glm::normalize(Vec3(0.3f, -0.5f, 1));
    l.color = {1, 1, 1, 1};
    return l;
}

// Red only has to pass 100, which leaves room for shading; green and blue must stay low so that
// white or yellow does not count.
bool Reddish(Pixel p) { return p.r > 100 && p.g < 40 && p.b < 40; }

TEST_F(WindowTest, CubeQuadAndTextLandWhereTheyWereDrawn) {
    DrawFrame([](Frame& f, int w, int h) {
        f.world.meshes.push_back(Box({0, 0, 5}, {1, 0, 0, 1}));
        f.world.lights.push_back(Sun());
        f.cameras.push_back(LookingForward(w, h));
        UiQuad corner;
        corner.rect = {0, 0, 40, 40};
        corner.color = {0, 0, 1, 1};
        f.ui.Add(corner);
        UiText label;
        label.text = "HIT";
        label.rect = {200, 150, 120, 50};
        label.size = 32;
        label.color = {1, 1, 0, 1};
        f.ui.Add(label);
    });
    // The pixel positions below are written for a 320 by 200 image, so another size stops the test
    // here.
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 200);
    EXPECT_TRUE(Reddish(At(160, 100)));
    EXPECT_EQ(At(5, 150).r, 0);  // clear colour beside the cube
    const Pixel blue = At(20, 20);
    EXPECT_GT(blue.b, 250);
    EXPECT_LT(blue.r + blue.g, 10);
    int yellow = 0;
    // Scans exactly the label's rectangle, which ends at the image's lower right corner: 200 + 120
    // = 320 and 150 + 50 = 200.
    for (int y = 150; y < 200; ++y)
        for (int x = 200; x < 320; ++x) {
            const Pixel p = At(x, y);
            // The limits lie below full yellow so that smoothed glyph edges count in part.
            yellow += p.r > 200 && p.g > 200 && p.b < 60;
        }
    EXPECT_GT(yellow, 100);  // glyph strokes of a 32 px "HIT"
}

TEST_F(WindowTest, LightsShadeFacesAndEmissionGlows) {
    DrawFrame([](Frame& f, int w, int h) {
        // Lit from the left only: the face turned to the light is brighter.
        MeshDraw cube = Box({0, 0, 4}, {1, 1, 1, 1});
        // Turned by 45° the cube shows the camera an upright edge at column 160 with one face on
        // either side. The left face meets the light at 45°; the right one faces away from it and
        // keeps only the ambient 0.1.
        cube.model = glm::rotate(cube.model, glm::radians(45.0f), Vec3(0, 1, 0));
        f.world.meshes.push_back(cube);
        LightDraw l;
        l.direction = {1, 0, 0};
        l.color = {1, 1, 1, 1};
        f.world.lights.push_back(l);
        f.world.environment.ambient = {0.1f, 0.1f, 0.1f, 1};
        // Black in colour, so neither the light nor the ambient can brighten it: the green
        // measured below comes from the emission alone.
        MeshDraw glow = Box({1.6f, 0.9f, 4}, {0, 0, 0, 1}, 0.4f);
        glow.emission = {0, 1, 0, 1};
        f.world.meshes.push_back(glow);
        f.cameras.push_back(LookingForward(w, h));
    });
    // Fifteen pixels to each side of the edge, one sample on each face.
    const Pixel left = At(145, 100), right = At(175, 100);
    EXPECT_GT(left.r, right.r + 60);
    // Projects the box's centre by hand: offset / distance / tan 30° × 100, where 100 is half the
    // image's height. That gives 69 columns right and 38 rows up, pixel (229, 62). The row is
    // subtracted because y points up in the world and down in the image.
    const Pixel glow = At(160 + int(1.6f / 4 / std::tan(glm::radians(30.0f)) * 100), 100 - int(0.9f / 4 / std::tan(glm::radians(30.0f)) * 100));
    EXPECT_GT(glow.g, 240);
    EXPECT_LT(glow.r, 10);
}

// Red where the shape covers the pixel, black beside it: the outline shows the shape.
TEST_F(WindowTest, ConeNarrowsToItsApexAndWedgeSlopesFromItsBackTop) {
    struct Case {
        const char* name;
        Primitive mesh;
        float turnY;                      // degrees about y
        // Pixels that must be inside the outline and pixels that must be outside it. For the cone,
        // 15 pixels off the axis is already open at row 55, while 20 off is still covered at row
        // 150, which only a narrowing shape satisfies.
        std::vector<std::array<int, 2>> covered, open;
    };
    // At 3 units, 60° vertical field over 200 rows: about 58 pixels per unit at the centre.
    // The wedge is turned so its side faces the camera: its tall back edge on the left.
    const std::vector<Case> cases = {
        {"cone", Primitive::Cone, 0, {{160, 55}, {140, 150}, {180, 150}}, {{145, 55}, {175, 55}}},
        {"wedge", Primitive::Wedge, 90, {{132, 80}, {132, 130}, {180, 130}}, {{180, 80}, {160, 72}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFrame([&](Frame& f, int w, int h) {
            // Full ambient light and no lamp give the whole shape one flat red, so shading cannot
            // be mistaken for an edge.
            f.world.environment.ambient = {1, 1, 1, 1};
            MeshDraw m = Box({0, 0, 3}, {1, 0, 0, 1});
            m.mesh = c.mesh;
            m.model = glm::rotate(m.model, glm::radians(c.turnY), Vec3(0, 1, 0));
            f.world.meshes.push_back(m);
            f.cameras.push_back(LookingForward(w, h));
        });
        for (const auto& [x, y] : c.covered) EXPECT_TRUE(Reddish(At(x, y))) << x << "," << y;
        for (const auto& [x, y] : c.open) EXPECT_LT(At(x, y).r, 40) << x << "," << y;
    }
}

TEST_F(WindowTest, TransparentMeshesBlendBackToFront) {
    DrawFrame([](Frame& f, int w, int h) {
        f.world.environment.ambient = {1, 1, 1, 1};
        // Listed near first: sorting must still draw the far one first.
        MeshDraw nearGlass = Box({0, 0, 3}, {0, 0, 1, 0.5f});
        nearGlass.transparent = true;
        // Three times the size at twice the distance, so it still shows larger than the near box
        // and lies behind it at the centre pixel.
        MeshDraw farGlass = Box({0, 0, 6}, {1, 0, 0, 0.5f}, 3);
        farGlass.transparent = true;
        f.world.meshes.push_back(nearGlass);
        f.world.meshes.push_back(farGlass);
        f.cameras.push_back(LookingForward(w, h));
    });
    // Blending in the other order would swap the results, red near 128 and blue near 64, and both
    // checks would miss by far more than the tolerance of 12.
    const Pixel p = At(160, 100);
    // Blue over (red over black): b ≈ 128, r ≈ 64.
    EXPECT_NEAR(p.b, 128, 12);
    EXPECT_NEAR(p.r, 64, 12);
}

TEST_F(WindowTest, FillMethodsCoverTheirShareOfTheImage) {
    struct Case {
        Fill fill;
        float amount;
        int origin;
        // The part of the quad's area expected to be lit. For radial fills it equals the amount
        // only at suitable angles, such as the quarters used here; a tenth of a turn covers about
        // 9.1 % of a square, not 10 %.
        float share;
    };
    // The amounts 0 and 1 are included because an angle test easily goes wrong where the start and
    // the end of the sweep meet.
    const Case cases[] = {{Fill::Radial, 0.25f, 0, 0.25f}, {Fill::Radial, 0.75f, 0, 0.75f},
                          {Fill::Radial, 0.5f, 3, 0.5f},   {Fill::Horizontal, 0.3f, 0, 0.3f},
                          {Fill::Vertical, 0.6f, 1, 0.6f}, {Fill::Radial, 0.0f, 0, 0.0f},
                          {Fill::Radial, 1.0f, 0, 1.0f}};
    for (const Case& c : cases) {
        DrawFrame([&](Frame& f, int, int) {
            UiQuad q;
            // A square of 160 pixels makes the straight fills end on whole pixels: 0.3 is 48
            // columns and 0.6 is 96 rows.
            q.rect = {60, 20, 160, 160};
            q.color = {1, 1, 1, 1};
            q.fill = c.fill;
            q.fillAmount = c.amount;
            q.fillOrigin = c.origin;
            f.ui.Add(q);
        });
        int lit = 0;
        for (int y = 20; y < 180; ++y)
            for (int x = 60; x < 220; ++x) lit += At(x, y).r > 127;
        // One hundredth of the area is 256 pixels, enough for a row or column of 160 to fall on
        // the other side of an edge.
        EXPECT_NEAR(double(lit) / (160.0 * 160.0), c.share, 0.01) << int(c.fill) << " " << c.amount;
    }
}

// The area test cannot tell which way the fill runs, since every quarter of a square is equally
// large. This one samples one point in each quarter around the quad's centre at (140, 100).
TEST_F(WindowTest, RadialFillRunsClockwiseFromTheTop) {
    DrawFrame([](Frame& f, int, int) {
        UiQuad q;
        q.rect = {60, 20, 160, 160};
        q.color = {1, 1, 1, 1};
        q.fill = Fill::Radial;
        q.fillAmount = 0.25f;
        f.ui.Add(q);
    });
    // Clockwise from the top on screen: the first quarter is the upper-right one.
    EXPECT_GT(At(180, 60).r, 200);
    EXPECT_EQ(At(100, 60).r, 0);
    EXPECT_EQ(At(100, 140).r, 0);
    EXPECT_EQ(At(180, 140).r, 0);
}

TEST_F(WindowTest, UnchangedTextAndTexturesAreNotSentAgain) {
    auto build = [](Frame& f, int, int) {
        UiText t;
        t.text = "Score 1234";
        t.rect = {10, 10, 300, 40};
        t.size = 20;
        f.ui.Add(t);
        UiQuad q;
        q.rect = {10, 60, 30, 30};
        q.texture = nullptr;
        f.ui.Add(q);
    };
    DrawFrame(build);
    // Taken after the first frame, which has to upload the glyphs; the later frames are measured
    // against these numbers.
    const uint64_t glyphUploads = app.renderer().glyphs().uploads();
    const size_t glyphs = app.renderer().glyphs().glyphCount();
    // A counter that never moved would pass the comparison below, so it must have counted
    // something first.
    EXPECT_GT(glyphUploads, 0u);
    DrawFrame(build);
    DrawFrame(build);
    EXPECT_EQ(app.renderer().glyphs().uploads(), glyphUploads);
    EXPECT_EQ(app.renderer().glyphs().glyphCount(), glyphs);
}

TEST_F(WindowTest, MissingTextureLogsOnceAndDrawsAPlainQuad) {
    // Get hands back a usable texture even for a name it cannot find. The second call is there for
    // the log: asking again must not add another line.
    const Texture* t = app.renderer().textures().Get("no_such_texture");
    app.renderer().textures().Get("no_such_texture");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Log::Count("texture \"no_such_texture\" not found"), 1u);
    DrawFrame([&](Frame& f, int, int) {
        UiQuad q;
        q.rect = {100, 50, 100, 100};
        q.color = {0, 1, 0, 1};
        q.texture = t;
        f.ui.Add(q);
    });
    // Pure green shows that the texture used in place of the missing one leaves the quad's own
    // colour unchanged.
    const Pixel p = At(150, 100);
    EXPECT_GT(p.g, 250);
    EXPECT_LT(p.r + p.b, 10);
}

TEST_F(WindowTest, ShadersAlsoBuildAsGlslEs) {
    // Mesa's desktop GL compiles GLSL ES 3.00 as well, which shows that only the version line
    // stands between the desktop and a GL ES 3 build.
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) GTEST_SKIP() << "no GLSL ES on this GL";
    struct Program {
        const char* vertex;
        const char* fragment;
        const char* defines;
    };
    const Program programs[] = {
        {shaders::kMeshVertex, shaders::kMeshFragment, "#define POINT_LIGHTS 0\n"},
        {shaders::kMeshVertex, shaders::kMeshFragment, "#define TEXTURED 1\n#define POINT_LIGHTS 0\n"},
        {shaders::kMeshVertex, shaders::kMeshFragment, "#define POINT_LIGHTS 3\n"},
        {shaders::kMeshVertex, shaders::kMeshFragment, "#define TEXTURED 1\n#define POINT_LIGHTS 8\n"},
        {shaders::kBillboardVertex, shaders::kBillboardFragment, ""},
        {shaders::kSkyVertex, shaders::kSkyFragment, ""},
        {shaders::kUiVertex, shaders::kUiFragment, ""},
        {shaders::kUiVertex, shaders::kUiFragment, "#define TEXTURED 1\n"},
        {shaders::kUiVertex, shaders::kUiFragment, "#define TEXTURED 1\n#define FILL 1\n"},
        {shaders::kUpscaleVertex, shaders::kUpscaleFragment, ""}};
    // Each pair is built twice from the same sources, with the fourth argument choosing GLSL ES or
    // desktop GLSL. EXPECT lets the loop go on, so one run names every program that fails.
    for (const Program& p : programs) {
        Shader es, core;
        EXPECT_TRUE(es.Build("es", p.vertex, p.fragment, true, p.defines));
        EXPECT_TRUE(core.Build("core", p.vertex, p.fragment, false, p.defines));
    }
    EXPECT_FALSE(Log::Contains("does not", LogLevel::Error));
}

TEST_F(WindowTest, TexturesShowUprightOnScreenAndOnAQuadAndLoadOnce) {
    // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    TempFolder folder;
    std::filesystem::create_directories(folder.path() + "/textures");
    // Four RGBA pixels, upper row first, as stb_image_write expects; the 8 passed to it is the
    // length of a row, 2 × 4 bytes.
    const uint8_t px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(stbi_write_png((folder.path() + "/textures/quadrants.png").c_str(), 2, 2, 4, px, 8));
    app.renderer().textures().SetSearchFolders({folder.path()});
    const Texture* t = app.renderer().textures().Get("quadrants");
    // A pointer alone proves nothing, because an unknown name gives one too; the flag tells
    // whether the file was really loaded.
    ASSERT_FALSE(t->standIn);
    ASSERT_EQ(t->width(), 2);
    auto build = [t](Frame& f, int w, int h) {
        UiQuad q;
        q.rect = {20, 60, 80, 80};
        q.texture = t;
        f.ui.Add(q);
        MeshDraw m;  // a 2 × 2 quad 3 units ahead, right of centre, facing the camera
        m.mesh = Primitive::Quad;
        m.model = glm::scale(glm::translate(Mat4(1), Vec3(1.2f, 0, 3)), Vec3(1.2f));
        m.texture = t;
        m.unlit = true;
        f.world.meshes.push_back(m);
        f.cameras.push_back(LookingForward(w, h));
    };
    DrawFrame(build);
    auto check = [&](int left, int top, int size) {
        // A quarter and three quarters of the way across are the centres of the two texels, where
        // even linear filtering gives the pure colour. For the screen quad (20, 60, 80) these are
        // columns 40 and 80, rows 80 and 120.
        const int a = left + size / 4, b = left + size * 3 / 4, c = top + size / 4, d = top + size * 3 / 4;
        EXPECT_TRUE(IsRed(&pixels[(size_t(c) * width + a) * 4])) << left;
        EXPECT_TRUE(IsGreen(&pixels[(size_t(c) * width + b) * 4])) << left;
        EXPECT_TRUE(IsBlue(&pixels[(size_t(d) * width + a) * 4])) << left;
        EXPECT_TRUE(IsWhite(&pixels[(size_t(d) * width + b) * 4])) << left;
    };
    check(20, 60, 80);
    // At distance 3, 100 pixels are 3 × tan 30° units: the quad (1.2 units at x = 1.2) is 69
    // pixels across, centred 69 pixels right of the middle.
    check(160 + 69 - 34, 100 - 34, 68);
    // Read after the first draw, so that neither a second Get nor a second frame may raise it. Get
    // must also return the same pointer, not a second copy.
    const uint64_t uploads = app.renderer().textures().uploads();
    EXPECT_EQ(app.renderer().textures().Get("quadrants"), t);
    DrawFrame(build);
    EXPECT_EQ(app.renderer().textures().uploads(), uploads);
}

}  // namespace
}  // namespace vx::desktop::test
