/*
 * Waits for the global alert, then repeats a routine of three shells. Fire launches each one,
 * schedules its delayed hits and draws the pause that the routine waits next.
 */
#include "game/enemies/EnemyTank.h"

#include "engine/World.h"
#include "game/enemies/VehicleFire.h"
#include "game/level/GameManager.h"

namespace vx::game {

VX_DESCRIBE(EnemyTank) {
    t.VX_FIELD(isAlert).VX_FIELD(isActive).VX_FIELD(randomShootTime).VX_OP(ShakeScreen).VX_ROUTINE(CheckAnimations);
}

void EnemyTank::OnCreate() {
    isAlert = false;
    isActive = true;
    randomShootTime = DrawShootPause();
}

void EnemyTank::OnFrame() {
    if (GameManager::sendAlert && !isAlert) {
        isAlert = true;
        StartRoutine("CheckAnimations");
    }
}

void EnemyTank::ShakeScreen() { HeavyHitOnPlayer(world(), 8); }

void EnemyTank::Fire(int shakes) {
    // A missing muzzle is only reported; the sound and the scheduled hits still follow.
    if (!FireMuzzle(EnemyMuzzle(entity(), /*below=*/true))) ref_.Report(*this, "EnemyShoot", "is not in the tank");
    PlayTankShoot(world());
    for (int i = 0; i < shakes; ++i) Schedule("ShakeScreen", 0.5f);
    randomShootTime = DrawShootPause();
}

Routine EnemyTank::CheckAnimations() {
    // Tested once per cycle, so clearing isActive midway still lets the remaining shells go.
    if (!isActive) co_return;
    co_await WaitSeconds(1);
    // The second shell of a cycle lands twice as hard.
    for (const int shakes : {1, 2, 1}) {
        Fire(shakes);
        co_await WaitSeconds(randomShootTime);
    }
    StopRoutine("CheckAnimations");
    StartRoutine("CheckAnimations");
}

}  // namespace vx::game
