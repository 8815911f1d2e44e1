#pragma once
#include "engine/Behaviour.h"
#include "engine/render/Camera.h"

namespace vx::game {

// What a sprite button looks like at rest and pressed, and the press under way: the state that
// the hit-tester (ButtonEventCaller) and each button (ClaimButton) both keep.
class SpriteButtonLook : public Behaviour {
    VX_COMPONENT(SpriteButtonLook, Behaviour)
public:
    Vec3 defaultScale{1};
    Vec3 clickScale{1};
    Color defaultColor{1, 1, 1, 1};
    Color clickColor{1, 1, 0.5f, 0.5f};
    Handle<Camera> cam;
    Handle<Entity> currentButton;
    bool buttonState = false;

protected:
    SpriteButtonLook() = default;

    // The button's scale is the resting one; pressed, it grows a little.
    void TakeScaleOf(const Entity& button);
};

}  // namespace vx::game
