/*
 * One routine, started at creation, drives both shots and animations and starts itself again at
 * its end.
 */
#include "game/enemies/EnemySniper.h"

namespace vx::game {

VX_DESCRIBE(EnemySniper) {
    t.VX_OP(ShootAnimationCount).VX_OP(hurtAnimationCount).VX_OP(ReloadAnimation).VX_OP(Idle).VX_ROUTINE(CheckAnimation);
}

void EnemySniper::OnCreate() {
    Soldier::OnCreate();
    StartRoutine("CheckAnimation");
}

void EnemySniper::ShootAnimationCount() { AnimCount(0); }
// The numbers are not shared with EnemyShotGun: hurt is 3 here and 1 there.
void EnemySniper::hurtAnimationCount() { AnimCount(3); }
void EnemySniper::ReloadAnimation() { AnimCount(1); }
void EnemySniper::Idle() { AnimCount(2); }

Routine EnemySniper::CheckAnimation() {
    co_await WaitSeconds(1.5);
    // Shots fall at 1.5 s and 9.5 s of a 17.5 s cycle; the opening wait makes the gap to the next
    // cycle's first shot 9.5 s instead of 8 s.
    for (int shot = 0; shot < 2; ++shot) {
        Shot();
        HurtByLevel();
        ShootAnimationCount();
        co_await WaitSeconds(1);
        ReloadAnimation();
        co_await WaitSeconds(2);
        Idle();
        co_await WaitSeconds(5);
    }
    StartRoutine("CheckAnimation");  // a new cycle; this one ends here
}

}  // namespace vx::game
