#pragma once
#include "engine/Routine.h"
#include "game/enemies/AlertSoldier.h"

namespace vx::game {

// Opens fire where he stands at the alert: long bursts with a reload between. One configured
// as running first goes to his post (whatever the alert) and fires from there too.
class EnemyMachineGun : public AlertSoldier {
    VX_COMPONENT(EnemyMachineGun, AlertSoldier)
public:
    Handle<Entity> target1;

    EnemyMachineGun() { shootStartTime = 2; }  // his first burst waits longer than a post soldier's
    void OnCreate() override;
    void OnFrame() override;

    void HurtAndShootAgain();
    void FireSound();
    Routine StartShooting();
};

}  // namespace vx::game
