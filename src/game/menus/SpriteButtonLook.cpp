/*
 * Registers the look and press state shared by sprite buttons and derives the pressed scale from
 * the resting one.
 */
#include "game/menus/SpriteButtonLook.h"

#include "engine/Entity.h"

namespace vx::game {

VX_DESCRIBE(SpriteButtonLook) {
    t.VX_FIELD(defaultScale)
        .VX_FIELD(clickScale)
        .VX_FIELD(defaultColor)
        .VX_FIELD(clickColor)
        .VX_FIELD(cam)
        .VX_FIELD(currentButton)
        .VX_FIELD(buttonState);
}

namespace {
constexpr float kClickGrowth = 0.1f;
}

void SpriteButtonLook::TakeScaleOf(const Entity& button) {
    defaultScale = button.transform().localScale();
    // The growth is added, not multiplied: 1 becomes 1.1 and 0.5 becomes 0.6.
    clickScale = defaultScale + Vec3(kClickGrowth);
}

}  // namespace vx::game
