/*
 * Fires a ship's gun once at creation and then, after the alert, in a routine that restarts itself
 * at the end of each cycle. isAlert lets OnFrame start that routine only once.
 */
#include "game/enemies/ShipTank.h"

#include "game/enemies/VehicleFire.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"

namespace vx::game {

VX_DESCRIBE(ShipTank) { t.VX_FIELD(isAlert).VX_FIELD(randomShootTime).VX_ROUTINE(CheckAnimations); }

void ShipTank::OnCreate() {
    isAlert = false;
    // At creation the parts below are not marked active yet, so the muzzle is looked up among all.
    Fire(/*includeInactive=*/true);
}

void ShipTank::OnFrame() {
    if (GameManager::sendAlert && !isAlert) {
        isAlert = true;
        StartRoutine("CheckAnimations");
    }
}

void ShipTank::Fire(bool includeInactive) {
    if (!FireMuzzle(EnemyMuzzle(entity(), /*below=*/true, includeInactive)))
        ref_.Report(*this, "EnemyShoot", "is not in the ship");
}

// With pauses of 4 to 7 seconds, a cycle of three shots lasts between 1 + 3 × 4 = 13 and 1 + 3 × 7
// = 22 seconds; HurtPlayer is called beside the second shot only.
Routine ShipTank::CheckAnimations() {
    co_await WaitSeconds(1);
    Fire();
    randomShootTime = DrawShootPause();
    co_await WaitSeconds(randomShootTime);
    Fire();
    randomShootTime = DrawShootPause();
    if (HUD* hud = HUD::_instance.get()) hud->HurtPlayer(1);
    co_await WaitSeconds(randomShootTime);
    Fire();
    randomShootTime = DrawShootPause();
    co_await WaitSeconds(randomShootTime);
    StopRoutine("CheckAnimations");
    StartRoutine("CheckAnimations");
}

}  // namespace vx::game
