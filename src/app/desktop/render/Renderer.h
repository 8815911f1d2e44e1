#pragma once
// Draws a frame: every camera's view of the world into its viewport, then the screen layer.
// Below render scale 1 the world is drawn into a smaller offscreen target and stretched over
// the screen; the screen layer (HUD, text) is always drawn at the screen's own size.
#include <cstdint>
#include <vector>

#include "app/RunOptions.h"
#include "app/desktop/gl/RenderTarget.h"
#include "app/desktop/render/DrawList.h"
#include "app/desktop/render/MeshPass.h"
#include "app/desktop/render/TextureCache.h"
#include "app/desktop/render/UiPass.h"
#include "app/desktop/text/GlyphCache.h"

namespace vx::desktop {

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL context. `gles` picks the GLSL ES 3.00 version line.
    bool Init(bool gles);
    // Starts a frame on a drawable of this size (pixels), cleared to black unless the first
    // camera covers it with its own clear.
    void BeginFrame(int width, int height);
    // The part of the screen (pixels, origin top-left) the screen layer leaves uncovered: the
    // cameras draw nothing beyond it this frame. All of it unless set after BeginFrame.
    void SetUncovered(const Rect& area);
    void DrawCamera(const WorldDraw& world, const CameraView& camera);
    // Puts the world on the screen if it was drawn offscreen, then draws the screen layer.
    void DrawUi(const UiDraw& ui);
    // The share of the screen's width and height the world is drawn at, from the next frame
    // on; clamped to kMinRenderScale…1.
    void SetRenderScale(float scale);
    float renderScale() const { return scale_; }
    static constexpr float kMinRenderScale = app::kMinRenderScale;
    // The finished frame, RGBA, top row first.
    void ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    TextureCache& textures() { return textures_; }
    GlyphCache& glyphs() { return glyphs_; }
    const PassStats& stats() const { return stats_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels the world was drawn at this frame.
    int sceneWidth() const { return sceneWidth_; }
    int sceneHeight() const { return sceneHeight_; }

private:
    void ShowScene();
    void ClearPending();

    TextureCache textures_;
    GlyphCache glyphs_;
    MeshPass meshes_;
    UiPass ui_;
    PassStats stats_;
    RenderTarget target_;
    Shader upscale_;
    GLuint upscaleVao_ = 0;
    GLuint screen_ = 0;  // the window's own framebuffer
    float scale_ = 1;
    bool offscreen_ = false;  // this frame's world goes to target_
    bool targetFailed_ = false;
    bool clearPending_ = false;  // BeginFrame's clear, left to the first camera when it can
    int width_ = 1, height_ = 1;
    int sceneWidth_ = 1, sceneHeight_ = 1;
    Rect uncovered_;
};

}  // namespace vx::desktop
