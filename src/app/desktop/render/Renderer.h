#pragma once
// Draws a frame: every camera's view of the world into its viewport, then the screen layer.
#include <cstdint>
#include <vector>

#include "app/desktop/render/DrawList.h"
#include "app/desktop/render/MeshPass.h"
#include "app/desktop/render/TextureCache.h"
#include "app/desktop/render/UiPass.h"
#include "app/desktop/text/GlyphCache.h"

namespace vx::desktop {

class Renderer {
public:
    // Needs a current GL context. `gles` picks the GLSL ES 3.00 version line.
    bool Init(bool gles);
    // Starts a frame on a drawable of this size (pixels): clears it to black.
    void BeginFrame(int width, int height);
    void DrawCamera(const WorldDraw& world, const CameraView& camera);
    void DrawUi(const UiDraw& ui);
    // The finished frame, RGBA, top row first.
    void ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    TextureCache& textures() { return textures_; }
    GlyphCache& glyphs() { return glyphs_; }
    const PassStats& stats() const { return stats_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    TextureCache textures_;
    GlyphCache glyphs_;
    MeshPass meshes_;
    UiPass ui_;
    PassStats stats_;
    int width_ = 1, height_ = 1;
};

}  // namespace vx::desktop
