/*
 * Runs the rifleman's firing cycle as a routine that restarts itself: a sound without a shot, a
 * wait of shootStartTime, three shots a second apart and a two second reload. HurtByLevel follows
 * the third shot alone.
 */
#include "game/enemies/Enemy.h"

namespace vx::game {

VX_DESCRIBE(Enemy) { t.VX_OP(FireSound).VX_ROUTINE(StartShooting); }

void Enemy::FireSound() { PlayFireSound("enemyFire1"); }

Routine Enemy::StartShooting() {
    co_await NextFrame();
    Trigger("shoot");  // the shouldering shot: sound, no projectile
    FireSound();
    co_await WaitSeconds(shootStartTime);
    for (int shot = 1; shot <= 3; ++shot) {
        Trigger("shoot");
        Shot();
        FireSound();
        if (shot == 3) HurtByLevel();
        co_await WaitSeconds(1);
    }
    Trigger("reload");
    co_await WaitSeconds(2);
    Restart("StartShooting");
}

}  // namespace vx::game
