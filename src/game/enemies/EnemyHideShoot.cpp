/*
 * Runs a firing cycle that restarts itself: six shots a second apart, broken by an eight second
 * duck before the fourth, then a reload. HurtByLevel follows shots 3, 4 and 6.
 */
#include "game/enemies/EnemyHideShoot.h"

namespace vx::game {

VX_DESCRIBE(EnemyHideShoot) { t.VX_ROUTINE(StartShooting); }

Routine EnemyHideShoot::StartShooting() {
    co_await WaitSeconds(shootStartTime);
    for (int shot = 1; shot <= 6; ++shot) {
        if (shot == 4) {
            Trigger("hide");  // a duck, no shot
            co_await WaitSeconds(8);
        }
        Trigger("shoot");
        Shot();
        if (shot == 3 || shot == 4 || shot == 6) HurtByLevel();
        co_await WaitSeconds(1);
    }
    Trigger("reload");
    co_await WaitSeconds(2);
    Restart("StartShooting");
}

}  // namespace vx::game
