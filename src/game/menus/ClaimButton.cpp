#include "game/menus/ClaimButton.h"

#include "engine/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/menus/ButtonEventCaller.h"

namespace vx::game {

VX_DESCRIBE(ClaimButton) {
    t.VX_FIELD(MethodToCall)
        .VX_FIELD(messageToOther)
        .VX_FIELD(defaultScale)
        .VX_FIELD(clickScale)
        .VX_FIELD(defaultColor)
        .VX_FIELD(clickColor)
        .VX_FIELD(cam)
        .VX_FIELD(currentButton)
        .VX_FIELD(buttonState);
}

void ClaimButton::OnStart() {
    buttonEventCaller = world().FindObjectOfType<ButtonEventCaller>();
    if (const auto* sprite = entity()->GetComponent<SpriteRenderer>()) defaultColor = sprite->color;
    clickColor = Color{1, 1, 0.5f, 0.5f};
    defaultScale = entity()->transform().localScale();
    clickScale = defaultScale + Vec3(0.1f);
}

}  // namespace vx::game
