/*
 * Places a texture on the screen from its entity's position and reports its active state to the
 * RenderWorld.
 */
#include "engine/render/GUITexture.h"

#include "engine/Entity.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderWorld.h"

namespace vx {

VX_DESCRIBE(GUITexture) { t.VX_FIELD(enabled).VX_FIELD(texture).VX_FIELD(color).VX_FIELD(pixelInset); }

Rect GUITexture::ScreenRect() const {
    const Vec3 p = transform().position();
    const float w = static_cast<float>(Screen::Width(entity()->world()));
    const float h = static_cast<float>(Screen::Height(entity()->world()));
    // On a 1280 × 720 screen, position (0.5, 0.5) with inset {-64, -32, 128, 64} gives {576, 328,
    // 128, 64}, which is centred.
    return {p.x * w + pixelInset.x, p.y * h + pixelInset.y, pixelInset.width, pixelInset.height};
}

void GUITexture::OnActiveChanged(bool active) { RenderWorld::Track(*this, active); }
void GUITexture::OnDetached() { RenderWorld::Track(*this, false); }

}  // namespace vx
