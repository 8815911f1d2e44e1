#include "app/desktop/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/desktop/render/Shaders.h"
#include "engine/Log.h"

namespace vx::desktop {

Renderer::~Renderer() {
    if (upscaleVao_) glDeleteVertexArrays(1, &upscaleVao_);
}

bool Renderer::Init(bool gles) {
    textures_.Init();
    glyphs_.Init();  // without fonts texts become boxes; not fatal
    if (!meshes_.Init(gles, textures_.white(), textures_.particle()) || !ui_.Init(gles, textures_.white()))
        return false;
    if (!upscale_.Build("upscale", shaders::kUpscaleVertex, shaders::kUpscaleFragment, gles)) return false;
    glGenVertexArrays(1, &upscaleVao_);
    GLint screen = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
    screen_ = GLuint(screen);
    Log::Info("renderer: {} / {}", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void Renderer::SetRenderScale(float scale) {
    scale_ = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : 1.0f;
}

void Renderer::BeginFrame(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    stats_ = {};
    sceneWidth_ = std::max(1, int(std::lround(float(width_) * scale_)));
    sceneHeight_ = std::max(1, int(std::lround(float(height_) * scale_)));
    offscreen_ = (sceneWidth_ < width_ || sceneHeight_ < height_) && !targetFailed_;
    if (offscreen_ && !target_.Resize(sceneWidth_, sceneHeight_)) {
        Log::Error("renderer: no offscreen framebuffer of {} x {}; drawing at full size", sceneWidth_, sceneHeight_);
        targetFailed_ = true;
        offscreen_ = false;
    }
    if (offscreen_) {
        target_.Bind();  // the copy onto the screen covers all of it: only the target is cleared
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screen_);
        sceneWidth_ = width_;
        sceneHeight_ = height_;
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sceneWidth_, sceneHeight_);
    clearPending_ = true;
    uncovered_ = {0, 0, float(width_), float(height_)};
}

void Renderer::SetUncovered(const Rect& area) { uncovered_ = area; }

void Renderer::ClearPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawCamera(const WorldDraw& world, const CameraView& camera) {
    // Viewport rectangle in 0…1, origin bottom-left, like GL's own.
    const float w = float(sceneWidth_), h = float(sceneHeight_);
    const int x = int(std::lround(std::clamp(camera.viewport.x, 0.0f, 1.0f) * w));
    const int y = int(std::lround(std::clamp(camera.viewport.y, 0.0f, 1.0f) * h));
    const int r = int(std::lround(std::clamp(camera.viewport.x + camera.viewport.z, 0.0f, 1.0f) * w));
    const int t = int(std::lround(std::clamp(camera.viewport.y + camera.viewport.w, 0.0f, 1.0f) * h));
    if (r <= x || t <= y) return;
    // A first camera that clears all of the drawable itself (the sky or the clear colour on every
    // pixel) makes the frame's own clear a repeat: on a software renderer, a pass over memory.
    if (x == 0 && y == 0 && r == sceneWidth_ && t == sceneHeight_ &&
        (camera.clear == ClearMode::Sky || camera.clear == ClearMode::Color))
        clearPending_ = false;
    ClearPending();
    glViewport(x, y, r - x, t - y);
    // Only what the screen layer leaves uncovered, in scene pixels from the bottom-left, with a
    // pixel to spare for the filtering when the scene is stretched.
    const float sx = w / float(width_), sy = h / float(height_);
    const int ux = std::max(x, int(std::floor(uncovered_.x * sx)) - 1);
    const int ur = std::min(r, int(std::ceil((uncovered_.x + uncovered_.w) * sx)) + 1);
    const int uy = std::max(y, int(std::floor((float(height_) - uncovered_.y - uncovered_.h) * sy)) - 1);
    const int ut = std::min(t, int(std::ceil((float(height_) - uncovered_.y) * sy)) + 1);
    if (ur <= ux || ut <= uy) {
        glViewport(0, 0, sceneWidth_, sceneHeight_);
        return;
    }
    glScissor(ux, uy, ur - ux, ut - uy);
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
    glViewport(0, 0, sceneWidth_, sceneHeight_);
}

void Renderer::ShowScene() {
    ClearPending();  // no camera drew
    if (!offscreen_) return;
    offscreen_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, screen_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    upscale_.Use();
    glUniform1i(upscale_.Uniform("uScene"), 0);
    // Whole multiples (a half) copy each pixel to a square of them: as sharp as the scene is and
    // cheaper than filtering, which a software renderer pays for on every pixel of the screen.
    const bool whole = width_ % sceneWidth_ == 0 && height_ % sceneHeight_ == 0;
    target_.BindColor(0, !whole);
    glBindVertexArray(upscaleVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void Renderer::DrawUi(const UiDraw& ui) {
    ShowScene();
    ui_.Draw(ui, glyphs_, width_, height_, stats_);
}

void Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = width_;
    height = height_;
    rgba.resize(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_);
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
