/*
 * Runs a firing cycle that starts itself again, begun by the first sight of the alert or by
 * arrival at a post. OnFrame latches the alert, moves a running soldier with StepToPost and turns
 * him once the remaining distance is zero; StartShooting then runs on its own timers.
 */
#include "game/enemies/EnemyMachineGun.h"

#include "engine/Motion.h"

namespace vx::game {

VX_DESCRIBE(EnemyMachineGun) {
    t.VX_FIELD(target1)
        .VX_OP(HurtAndShootAgain)
        .VX_OP(FireSound)
        .VX_ROUTINE(StartShooting);
}

void EnemyMachineGun::OnCreate() {
    shootStartTime = 2;
    Soldier::OnCreate();
    isAlert = isReached = false;
}

void EnemyMachineGun::OnFrame() {
    const float dt = FrameTime();
    if (AlertSeen() && !isAlert) {
        isAlert = true;
        Motion::BlendLocalHeading(transform(), yRot, dt * speed);
        Restart("StartShooting");
        EnableBodyPose();
    }
    if (isRunning && !isReached) distance = StepToPost(target1, "target1", speed, speed, distance);
    if (distance == 0 && isRunning) {
        isReached = true;
        Trigger("shootIdle");
        EnableBodyPose();
        // An exact match of the world heading: a further cycle beside the one the alert started.
        if (transform().eulerAngles().y == yRot) {
            isRunning = false;
            StartRoutine("StartShooting");
        }
        Motion::BlendLocalHeading(transform(), yRot, dt * speed);
    }
}

void EnemyMachineGun::HurtAndShootAgain() {
    shootStartTime = 2;
    // On the run only the delay is reset; otherwise the cycle begins again from its opening wait.
    if (isRunning) return;
    Restart("StartShooting");
}

void EnemyMachineGun::FireSound() { PlayFireSound("enemyFire2"); }

Routine EnemyMachineGun::StartShooting() {
    Trigger("shootIdle");
    co_await WaitSeconds(shootStartTime);
    // Shots come 0.2 s apart, and only the 6th and 13th, about 1.0 s and 2.4 s in, call
    // HurtByLevel. With a 2 s opening wait and the 4 s reload, a cycle lasts about 8.6 s.
    for (int shot = 1; shot <= 13; ++shot) {
        Trigger("shoot");
        FireSound();
        Shot();
        if (shot == 6 || shot == 13) HurtByLevel();
        co_await WaitSeconds(0.2);
    }
    Trigger("reload");
    co_await WaitSeconds(4);
    StartRoutine("StartShooting");  // a new cycle; this one ends here
}

}  // namespace vx::game
