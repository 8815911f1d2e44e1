#pragma once
#include "engine/Routine.h"
#include "game/enemies/Soldier.h"

namespace vx::game {

// Fires from the moment he exists, alert or not: pairs of shotgun blasts, each a fixed 5 off the
// player's health. Driven by the animator integer "animCount", not by triggers.
class EnemyShotGun : public Soldier {
    VX_COMPONENT(EnemyShotGun, Soldier)
public:
    bool isRunning = false;
    Handle<Entity> target;
    int speed = 0;

    static constexpr float kHurtPerShot = 5;

    void OnCreate() override;
    void OnFrame() override;

    void ShootAnimationCount();
    void hurtAnimationCount();
    void ReloadAnimation();
    void Idle();
    void RunAnimation();
    Routine CheckAnimation();
};

}  // namespace vx::game
