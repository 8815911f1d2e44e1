#pragma once
// Feeds the finger travel in the aiming area, scaled, into the rotator every frame.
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

    void OnCreate() override;
    void OnFrame() override;
    void OnGui() override;
};

}  // namespace vx::game
