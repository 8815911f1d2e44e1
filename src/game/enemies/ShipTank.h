#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// A gun ship: once the alert is raised it fires salvoes at random whole-second intervals; one
// salvo a cycle costs the player a little health. Silent, and it shakes nothing.
class ShipTank : public Behaviour {
    VX_COMPONENT(ShipTank, Behaviour)
public:
    bool isAlert = false;
    int randomShootTime = 0;  // seconds

    void OnCreate() override;
    void OnFrame() override;

    Routine CheckAnimations();

private:
    void Fire(bool includeInactive = false);

    RefCheck ref_;
};

}  // namespace vx::game
