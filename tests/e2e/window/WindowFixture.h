#pragma once
// One small window per test, drawing frames that the test builds, and pixel look-ups on what
// it drew.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/platform/Screenshot.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace vx::desktop::test {

struct Pixel {
    int r, g, b;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        Log::ClearLines();
        world = std::make_unique<World>();
        DesktopOptions options;
        options.window.width = 320;
        options.window.height = 200;
        options.window.vsync = false;
        options.fixedFps = 60;
        options.sound = true;
        std::string error;
        ASSERT_TRUE(app.Start(options, error)) << error;
        app.Attach(*world);
    }

    // Draws one frame from `build` and keeps its pixels.
    void DrawFrame(const std::function<void(Frame&, int w, int h)>& build) {
        app.SetFrameBuilder([&](World&, Renderer&, int w, int h, Frame& f) { build(f, w, h); });
        ASSERT_TRUE(app.RunFrame(1.0f / 60));
        app.renderer().ReadPixels(pixels, width, height);
        // VEXHOLD_TEST_PNG=folder keeps every frame drawn, to look at when a test fails.
        if (const char* folder = std::getenv("VEXHOLD_TEST_PNG")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            WritePng(std::string(folder) + "/" + info->name() + "-" + std::to_string(++frames) + ".png", pixels,
                     width, height);
        }
    }

    // Top-left origin, as in the PNG.
    Pixel At(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    static CameraView LookingForward(int w, int h, float fov = 60) {
        CameraView c;
        c.view = Mat4(1);  // at the origin, looking along +z
        c.projection = glm::perspectiveLH_NO(fov * Math::kDeg2Rad, float(w) / float(h), 0.3f, 1000.0f);
        c.clear = ClearMode::Color;
        c.clearColor = {0, 0, 0, 1};
        return c;
    }

    std::unique_ptr<World> world;
    DesktopApp app;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    int frames = 0;
};

}  // namespace vx::desktop::test
