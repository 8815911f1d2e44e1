#pragma once
// Screen-space quads and texts in drawing order, batched while the texture stays the same.
#include <vector>

#include "app/desktop/gl/Shader.h"
#include "app/desktop/gl/Texture.h"
#include "app/desktop/render/DrawList.h"
#include "app/desktop/render/MeshPass.h"
#include "app/desktop/text/GlyphCache.h"

namespace vx::desktop {

class UiPass {
public:
    UiPass() = default;
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    bool Init(bool gles, const Texture* white);
    void Draw(const UiDraw& ui, GlyphCache& glyphs, int screenWidth, int screenHeight, PassStats& stats);

private:
    struct UiVertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY;
        float fillMethod, fillAmount, fillOrigin, clockwise;
    };
    // Programs by what a quad needs: bit 0 a texture, bit 1 a fill method.
    enum Program { kColor, kTextured, kFillColor, kFillTextured, kPrograms };
    struct QuadState {
        const Texture* texture;
        Program program;
        bool blended;  // plain opaque quads skip reading the pixels beneath
        bool clipped;
        Rect clip;
        bool operator==(const QuadState& o) const {
            return texture == o.texture && program == o.program && blended == o.blended && clipped == o.clipped &&
                   (!clipped || (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h));
        }
    };
    void Append(const UiQuad& q);

    Shader shaders_[kPrograms];
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    const Texture* white_ = nullptr;
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<QuadState> quadStates_;
    std::vector<UiQuad> glyphQuads_;
};

}  // namespace vx::desktop
