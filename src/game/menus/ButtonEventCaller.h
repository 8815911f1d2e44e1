#pragma once
#include "engine/Behaviour.h"
#include "engine/render/Camera.h"

namespace vx::game {

// Sprite buttons: world-space objects with 2D colliders and a ClaimButton. Every frame the
// pointer is hit-tested against them; a press that begins on one tints it (a sprite) or
// enlarges it a little (anything else) and sends its message.
class ButtonEventCaller : public Behaviour {
    VX_COMPONENT(ButtonEventCaller, Behaviour)
public:
    Vec3 defaultScale{1};
    Vec3 clickScale{1};
    Color defaultColor{1, 1, 1, 1};
    Color clickColor{1, 1, 0.5f, 0.5f};
    Handle<Camera> cam;
    Handle<Entity> currentButton;
    bool buttonState = false;

    void OnStart() override;
    void OnFrame() override;

private:
    Entity* ButtonUnderPointer() const;
    void Restore(Entity& button) const;
    void Press(Entity& button);
};

}  // namespace vx::game
