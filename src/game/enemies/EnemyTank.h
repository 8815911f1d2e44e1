#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// A tank that stands still and, once the alert is raised, shells the player at random whole-second
// intervals; each shell shakes the camera and hurts half a second after it is fired.
class EnemyTank : public Behaviour {
    VX_COMPONENT(EnemyTank, Behaviour)
public:
    bool isAlert = false;
    bool isActive = true;
    int randomShootTime = 0;  // seconds

    void OnCreate() override;
    void OnFrame() override;

    void ShakeScreen();
    Routine CheckAnimations();

private:
    void Fire(int shakes);

    RefCheck ref_;
};

}  // namespace vx::game
