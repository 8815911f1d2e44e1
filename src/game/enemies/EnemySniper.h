#pragma once
#include "engine/Routine.h"
#include "game/enemies/Soldier.h"

namespace vx::game {

// Fires from the moment he exists, alert or not: one aimed shot, a reload and a long pause,
// twice a cycle. Never moves. Driven by the animator integer "animCount".
class EnemySniper : public Soldier {
    VX_COMPONENT(EnemySniper, Soldier)
public:
    void OnCreate() override;

    void ShootAnimationCount();
    void hurtAnimationCount();
    void ReloadAnimation();
    void Idle();
    Routine CheckAnimation();
};

}  // namespace vx::game
