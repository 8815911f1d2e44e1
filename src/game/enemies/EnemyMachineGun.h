#pragma once
#include "engine/Routine.h"
#include "game/enemies/Soldier.h"

namespace vx::game {

// Opens fire where he stands at the alert: long bursts with a reload between. One configured
// as running first goes to his post (whatever the alert) and fires from there too.
class EnemyMachineGun : public Soldier {
    VX_COMPONENT(EnemyMachineGun, Soldier)
public:
    Handle<Entity> target1;
    int speed = 0;
    float distance = 0;
    bool isAlert = false;
    bool isRunning = false;
    bool isReached = false;
    float yRot = 0;
    float shootStartTime = 2;

    void OnCreate() override;
    void OnFrame() override;

    void HurtAndShootAgain();
    void FireSound();
    Routine StartShooting();
};

}  // namespace vx::game
