#pragma once
// Feeds the finger travel in the aiming area, scaled, into the rotator every frame. A gamepad's
// sticks act as a finger that travels PadSpeed screen heights a second at full deflection,
// smoothed as a drag is, so holding a stick turns the view as the drag of that distance would.
#include "engine/Behaviour.h"
#include "game/aim/RotationController.h"
#include "game/aim/TouchScreenVal.h"

namespace vx::game {

class InputControllerMobile : public Behaviour {
    VX_COMPONENT(InputControllerMobile, Behaviour)
public:
    Handle<RotationController> RController;
    TouchScreenVal touchAim;
    float TouchSensMult = 0.05f;
    float PadSpeed = 0.5f;

    void OnCreate() override;
    void OnFrame() override;
    void OnGui() override;

private:
    Vec2 StickDrag(float dt, int screenHeight);
    Vec2 padGap_{0};  // how far the stick's trail is behind its virtual finger
};

}  // namespace vx::game
