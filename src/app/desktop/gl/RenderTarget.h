#pragma once
#include "app/desktop/gl/Gl.h"

namespace vx::desktop {

// An offscreen colour texture and depth buffer: the scene is drawn into it at a reduced size
// and then stretched over the screen before the screen layer is drawn at full size.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Allocates the buffers when the size differs from the last one. False when the driver
    // refuses the framebuffer.
    bool Resize(int width, int height);
    // Makes it the framebuffer that draws and clears go to.
    void Bind() const;
    // Binds the colour for reading, filtered (`smooth`) or not.
    void BindColor(int unit, bool smooth) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace vx::desktop
