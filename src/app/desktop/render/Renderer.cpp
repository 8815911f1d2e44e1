#include "app/desktop/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/StartupProfile.h"
#include "engine/Log.h"

namespace vx::desktop {

bool Renderer::Init(bool gles) {
    textures_.Init();
    app::StartupProfile::Mark("built-in textures");
    glyphs_.Init();  // without fonts texts become boxes; not fatal
    app::StartupProfile::Mark("font");
    if (!meshes_.Init(gles, textures_.white(), textures_.particle())) return false;
    app::StartupProfile::Mark("world shaders, meshes");
    if (!ui_.Init(gles, textures_.white())) return false;
    app::StartupProfile::Mark("screen shaders");
    Log::Info("renderer: {} / {}", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void Renderer::BeginFrame(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    stats_ = {};
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawCamera(const WorldDraw& world, const CameraView& camera) {
    // Viewport rectangle in 0…1, origin bottom-left, like GL's own.
    const int x = int(std::lround(std::clamp(camera.viewport.x, 0.0f, 1.0f) * width_));
    const int y = int(std::lround(std::clamp(camera.viewport.y, 0.0f, 1.0f) * height_));
    const int r = int(std::lround(std::clamp(camera.viewport.x + camera.viewport.z, 0.0f, 1.0f) * width_));
    const int t = int(std::lround(std::clamp(camera.viewport.y + camera.viewport.w, 0.0f, 1.0f) * height_));
    if (r <= x || t <= y) return;
    glViewport(x, y, r - x, t - y);
    glScissor(x, y, r - x, t - y);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.clear) {
        case ClearMode::Color:
            glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::Sky:
        case ClearMode::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case ClearMode::Nothing: break;
    }
    meshes_.Draw(world, camera, stats_);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
}

void Renderer::DrawUi(const UiDraw& ui) { ui_.Draw(ui, glyphs_, width_, height_, stats_); }

void Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = width_;
    height = height_;
    rgba.resize(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads bottom row first.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[size_t(y) * row];
        uint8_t* b = &rgba[size_t(height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

}  // namespace vx::desktop
