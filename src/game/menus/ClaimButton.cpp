/*
 * Prepares a sprite button on start by finding the ButtonEventCaller and recording the button's
 * own colour and scale. ButtonEventCaller handles the press and reads only MethodToCall and
 * messageToOther from here.
 */
#include "game/menus/ClaimButton.h"

#include "engine/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/menus/ButtonEventCaller.h"

namespace vx::game {

VX_DESCRIBE(ClaimButton) {
    t.VX_FIELD(MethodToCall).VX_FIELD(messageToOther);
}

void ClaimButton::OnStart() {
    buttonEventCaller = world().FindObjectOfType<ButtonEventCaller>();
    if (const auto* sprite = entity()->GetComponent<SpriteRenderer>()) defaultColor = sprite->color;
    clickColor = Color{1, 1, 0.5f, 0.5f};
    TakeScaleOf(*entity());
}

}  // namespace vx::game
