#pragma once
#include "game/menus/SpriteButtonLook.h"

namespace vx::game {

// Sprite buttons: world-space objects with 2D colliders and a ClaimButton. Every frame the
// pointer is hit-tested against them; a press that begins on one tints it (a sprite) or
// enlarges it a little (anything else) and sends its message.
class ButtonEventCaller : public SpriteButtonLook {
    VX_COMPONENT(ButtonEventCaller, SpriteButtonLook)
public:
    void OnStart() override;
    void OnFrame() override;

private:
    Entity* ButtonUnderPointer() const;
    void Restore(Entity& button) const;
    void Press(Entity& button);
};

}  // namespace vx::game
