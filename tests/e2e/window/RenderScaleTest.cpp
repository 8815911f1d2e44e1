// The render scale: the world drawn smaller and stretched over the screen while the HUD stays at
// full size, and the control that picks the scale from the frame times.
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

#include "WindowFixture.h"
#include "app/desktop/render/RenderScaleControl.h"

namespace vx::desktop::test {
namespace {

// A machine whose frame costs `fixedMs`, plus `pixelsMs` at full scale for the pixels, plus
// `stretchMs` for stretching the picture over the screen below full scale.
struct Machine {
    double fixedMs, pixelsMs, stretchMs = 0;
    double Frame(float scale) const {
        return fixedMs + pixelsMs * double(scale) * double(scale) + (scale < 0.999f ? stretchMs : 0.0);
    }
};

// Runs `frames` frames on `machine`; returns the scales chosen, frame by frame.
std::vector<float> Play(RenderScaleControl& control, const Machine& machine, int frames) {
    std::vector<float> scales;
    for (int i = 0; i < frames; ++i) scales.push_back(control.Update(machine.Frame(control.scale())));
    return scales;
}

const double kBudget = 1000.0 / 60.0;

TEST(RenderScaleControl, SettlesOnTheLargestScaleThatHoldsTheFrameRateAndStaysThere) {
    const Machine machines[] = {
        {2, 8},      // fast: never lowered
        {3, 20},     // a little slow
        {2, 40},     // slow
        {10, 200},   // hopeless: held at the floor
        {4, 16, 3},  // stretching costs: a smaller scale than the pixels alone would need
        {4, 12, 9},  // stretching costs as much as it saves: full scale is as good as any
    };
    for (const Machine& machine : machines) {
        SCOPED_TRACE(machine.pixelsMs + machine.stretchMs);
        // The largest step whose frame fits the control's target (85 % of the budget), and the
        // fastest step.
        float best = 0, fastest = 1;
        for (int steps = 20; steps >= 10; --steps) {
            const float scale = float(steps) * RenderScaleControl::kStep;
            if (best == 0 && machine.Frame(scale) <= kBudget * 0.85) best = scale;
            if (machine.Frame(scale) < machine.Frame(fastest)) fastest = scale;
        }
        RenderScaleControl control;
        const std::vector<float> scales = Play(control, machine, 600);
        const float last = scales.back();
        if (best > 0) {
            // That step, or one below it: never more blurred than that.
            EXPECT_LE(last, best + 1e-4f);
            EXPECT_GE(last, std::max(RenderScaleControl::kMin, best - RenderScaleControl::kStep) - 1e-4f);
            EXPECT_LE(machine.Frame(last), kBudget);
        } else {
            EXPECT_LE(machine.Frame(last), machine.Frame(fastest) * 1.05);  // nothing fits: the fastest
        }
        EXPECT_LE(machine.Frame(last), machine.Frame(1.0f));  // never slower than not scaling
        // Settled: the last 300 frames all used one scale.
        for (size_t i = scales.size() - 300; i < scales.size(); ++i) ASSERT_FLOAT_EQ(scales[i], last) << i;
    }
}

TEST(RenderScaleControl, ComesBackUpWhenTheLoadGoesAndIgnoresSingleSlowFrames) {
    RenderScaleControl control;
    Play(control, {2, 40}, 300);
    ASSERT_LT(control.scale(), 0.7f);
    Play(control, {2, 6}, 600);  // the other program stopped
    EXPECT_FLOAT_EQ(control.scale(), 1.0f);

    // One frame in ten takes 80 ms (a level loading, a hiccup): the median of a run is unmoved.
    for (int i = 0; i < 400; ++i) control.Update(i % 10 == 0 ? 80.0 : 9.0);
    EXPECT_FLOAT_EQ(control.scale(), 1.0f);
    // Times that are no times change nothing either.
    for (double bad : {std::nan(""), -5.0, double(INFINITY)}) control.Update(bad);
    EXPECT_FLOAT_EQ(control.scale(), 1.0f);
}

bool PureYellow(Pixel p) { return p.r == 255 && p.g == 255 && p.b == 0; }

TEST_F(WindowTest, WorldDrawnSmallerIsStretchedOverTheScreenWhileTextStaysSharp) {
    auto build = [](Frame& f, int w, int h) {
        // A cube turned about the view axis, so that its edges cross pixels at an angle.
        MeshDraw cube;
        cube.mesh = Primitive::Cube;
        cube.model = glm::scale(glm::rotate(glm::translate(Mat4(1), Vec3(-0.6f, 0, 4)), 0.5f, Vec3(0, 0, 1)),
                                Vec3(1.6f));
        cube.color = {1, 0, 0, 1};
        cube.unlit = true;
        f.world.meshes.push_back(cube);
        CameraView camera = LookingForward(w, h);
        camera.clearColor = {0.1f, 0.2f, 0.4f, 1};
        f.cameras.push_back(camera);
        UiText label;  // over the clear colour and over the cube's corner
        label.text = "0:03 30/30";
        label.rect = {150, 80, 170, 40};
        label.size = 30;
        label.color = {1, 1, 0, 1};
        f.ui.Add(label);
    };
    DrawFrame(build);
    const std::vector<uint8_t> full = pixels;
    ASSERT_EQ(app.renderer().sceneWidth(), width);

    app.renderer().SetRenderScale(0.5f);
    DrawFrame(build);
    EXPECT_EQ(app.renderer().sceneWidth(), width / 2);
    EXPECT_EQ(app.renderer().sceneHeight(), height / 2);
    ASSERT_EQ(pixels.size(), full.size());

    auto at = [&](const std::vector<uint8_t>& image, int x, int y) {
        const uint8_t* p = &image[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return Pixel{p[0], p[1], p[2]};
    };
    // Every pixel the text covers fully is the text's own colour at both scales, and the text
    // covers as many of them: drawn small and stretched, its strokes would blur away.
    int strokes = 0, strokesAtHalf = 0, unchanged = 0;
    for (int y = 80; y < 120; ++y)
        for (int x = 150; x < 320; ++x) {
            const bool stroke = PureYellow(at(full, x, y));
            strokes += stroke;
            strokesAtHalf += PureYellow(at(pixels, x, y));
            unchanged += stroke && PureYellow(at(pixels, x, y));
        }
    EXPECT_GT(strokes, 150);
    EXPECT_EQ(unchanged, strokes);
    EXPECT_EQ(strokesAtHalf, strokes);

    // The world did go through the smaller target: the cube's slanted edges come out otherwise,
    // while the cube stays where it was and its middle keeps its colour.
    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 150; ++x) {
            const Pixel a = at(full, x, y), b = at(pixels, x, y);
            changed += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_GT(changed, 20);
    const int cx = int(width * 0.5f - 0.6f / 4 * (height * 0.5f) / std::tan(30 * Math::kDeg2Rad)), cy = height / 2;
    const Pixel middle = At(cx, cy);
    EXPECT_GT(middle.r, 250);
    EXPECT_LT(middle.g + middle.b, 5);
    const Pixel corner = At(2, 2);  // clear colour, stretched
    EXPECT_NEAR(corner.b, 102, 2);
}

}  // namespace
}  // namespace vx::desktop::test
