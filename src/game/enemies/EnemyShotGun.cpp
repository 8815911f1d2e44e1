/*
 * Runs one repeating routine from creation, independent of the movement in OnFrame, so he can
 * blast while running. The small methods each hand AnimCount the number of one animation, and
 * CheckAnimation calls them between its waits.
 */
#include "game/enemies/EnemyShotGun.h"

namespace vx::game {

VX_DESCRIBE(EnemyShotGun) {
    t.VX_FIELD(isRunning)
        .VX_FIELD(target)
        .VX_FIELD(speed)
        .VX_OP(ShootAnimationCount)
        .VX_OP(hurtAnimationCount)
        .VX_OP(ReloadAnimation)
        .VX_OP(Idle)
        .VX_OP(RunAnimation)
        .VX_ROUTINE(CheckAnimation);
}

void EnemyShotGun::OnCreate() {
    Soldier::OnCreate();
    StartRoutine("CheckAnimation");
}

void EnemyShotGun::OnFrame() {
    // He stops on his target and stays there.
    if (isRunning) StepToPost(target, "target", speed, speed, 0);
}

void EnemyShotGun::ShootAnimationCount() { AnimCount(0); }
void EnemyShotGun::hurtAnimationCount() { AnimCount(1); }
void EnemyShotGun::ReloadAnimation() { AnimCount(2); }
void EnemyShotGun::Idle() { AnimCount(3); }
void EnemyShotGun::RunAnimation() { AnimCount(4); }

Routine EnemyShotGun::CheckAnimation() {
    co_await WaitSeconds(0.1);
    for (int blast = 0; blast < 2; ++blast) {
        Shot();
        Hurt(kHurtPerShot);
        ShootAnimationCount();
        co_await WaitSeconds(1);
    }
    ReloadAnimation();
    co_await WaitSeconds(2);
    Idle();
    co_await WaitSeconds(2);
    // No reload follows this pair, so the next cycle's first blast comes 1.1 s after the last one
    // here. A cycle lasts 8.1 s and deals 4 × 5 = 20 damage.
    for (int blast = 0; blast < 2; ++blast) {
        Shot();
        Hurt(kHurtPerShot);
        ShootAnimationCount();
        co_await WaitSeconds(1);
    }
    StartRoutine("CheckAnimation");  // a new cycle; this one ends here
}

}  // namespace vx::game
