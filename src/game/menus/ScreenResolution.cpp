/*
 * Stretches the pixel insets of the GUI textures under this entity from the reference layout to
 * the real screen, once at start. Horizontal and vertical values scale independently, so
 * proportions change with the aspect ratio.
 */
#include "game/menus/ScreenResolution.h"

#include "engine/Entity.h"
#include "engine/input/Screen.h"

namespace vx::game {

VX_DESCRIBE(ScreenResolution) { t.VX_FIELD(ScreenWidth).VX_FIELD(ScreenHeight); }

namespace {
// size / divisor with the divisor reference / value; a zero value stays zero.
float Rescale(float value, float reference, float size, float& divisor) {
    if (value == 0) {
        divisor = 0;
        return 0;
    }
    // An x of 320 in 1280 gives the divisor 4, which puts it at 480 on a screen 1920 wide.
    divisor = reference / value;
    return size / divisor;
}
}  // namespace

// The Divide fields keep the divisors of the last rectangle scaled.
Rect ScreenResolution::Scaled(const Rect& r, float width, float height) {
    return {Rescale(r.x, ScreenWidth, width, DivideX), Rescale(r.y, ScreenHeight, height, DivideY),
            Rescale(r.width, ScreenWidth, width, DivideWidth), Rescale(r.height, ScreenHeight, height, DivideHeight)};
}

void ScreenResolution::OnStart() {
    allTextures.clear();
    for (GUITexture* texture : entity()->GetComponentsInChildren<GUITexture>()) allTextures.emplace_back(texture);
    const float width = static_cast<float>(Screen::Width(world()));
    const float height = static_cast<float>(Screen::Height(world()));
    // The inset is overwritten with its scaled value, so a second pass would scale it again.
    for (const Handle<GUITexture>& texture : allTextures)
        if (GUITexture* t = texture.get()) t->pixelInset = Scaled(t->pixelInset, width, height);
}

}  // namespace vx::game
