/*
 * Walks a patrol until the alert is first seen, then ends it and hands over to StartShooting,
 * which repeats itself. OnFrame blends the heading toward yRot whenever neither walking flag is
 * set, so clearing both flags at the alert lets the turn carry on in later frames.
 */
#include "game/enemies/EnemyPatrol.h"

#include "engine/Motion.h"

namespace vx::game {

VX_DESCRIBE(EnemyPatrol) {
    t.VX_FIELD(speed)
        .VX_FIELD(rotationSpeed)
        .VX_FIELD(yRot)
        .VX_FIELD(isAlert)
        .VX_FIELD(shootStartTime)
        .VX_OP(HurtAndShootAgain)
        .VX_ROUTINE(StartShooting);
}

void EnemyPatrol::OnCreate() {
    PatrollingSoldier::OnCreate();
    isAlert = false;
    shootStartTime = 2;
}

void EnemyPatrol::OnFrame() {
    const float dt = FrameTime();
    Patrol(speed, rotationSpeed, [](float d) { return d <= kArrivalDistance; });
    if (!isWalkingLeft && !isWalkingRight) Motion::BlendLocalHeading(transform(), yRot, dt * rotationSpeed, heading_);
    if (AlertSeen() && !isAlert) {
        isWalkingLeft = isWalkingRight = false;
        isAlert = true;
        Motion::BlendLocalHeading(transform(), yRot, dt * speed, heading_);
        Trigger("shootIdle");
        EndPatrol();
        Restart("StartShooting");
        EnableBodyPose();
    }
}

void EnemyPatrol::HurtAndShootAgain() {
    shootStartTime = 2;
    Trigger("hurt");
    Restart("StartShooting");
}

Routine EnemyPatrol::StartShooting() {
    co_await WaitSeconds(shootStartTime);
    for (int shot = 1; shot <= 13; ++shot) {
        Trigger("shoot");
        Shot();
        if (shot == 6 || shot == 13) HurtByLevel();
        co_await WaitSeconds(0.2);
    }
    // No wait follows the reload here: the next cycle's opening shootStartTime is the pause. With
    // 2 s there and 13 waits of 0.2 s, a cycle takes about 4.6 s.
    Trigger("reload");
    Restart("StartShooting");
}

}  // namespace vx::game
