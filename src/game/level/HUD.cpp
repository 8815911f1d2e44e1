/*
 * Turns an enemy hit into lost health, a shorter health bar and a brief flash of the blood
 * splatter. The health itself lives in GameManager, so HurtPlayer drops the hit when no controller
 * is running. The splatter is faded out at creation, shown more strongly the less health is left,
 * and faded out again by the scheduled DisableBlood.
 */
#include "game/level/HUD.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "game/core/SceneFx.h"
#include "game/level/GameManager.h"

namespace vx::game {

Handle<HUD> HUD::_instance;

VX_DESCRIBE(HUD) {
    t.VX_FIELD(healthBar)
        .VX_FIELD(bloodSplatter)
        .VX_FIELD(bulletShoot)
        .VX_FIELD(granadeShoot)
        .VX_FIELD(gunDisplay)
        .VX_FIELD(launcherDisplay)
        .VX_FIELD(weaponDisplay)
        .VX_FIELD(shootButton)
        .VX_FIELD(zoomBtn)
        .VX_FIELD(gunChangeButton)
        .VX_FIELD(cursor1)
        .VX_FIELD(cursor2)
        .VX_FIELD(cursor3)
        .VX_FIELD(bulletsText)
        .VX_STATIC(_instance)
        .VX_OP(HurtPlayer)
        .VX_OP(DisableBlood);
}

void HUD::OnCreate() { FadeSplatter(0, 0.01f); }

void HUD::OnStart() { _instance = this; }

float HUD::SplatterAlpha(float health) {
    if (health >= 50 && health <= 100) return 0.1f;
    if (health >= 20 && health < 50) return 0.3f;
    // Below 20, but also any value outside 0 to 100, so a fatal hit that leaves -3 still gives the
    // strongest splatter.
    return 0.5f;
}

void HUD::HurtPlayer(float hurtValue) {
    GameManager* gm = GameManager::_instance.get();
    if (!gm) {
        Log::Error("HUD.HurtPlayer: no level controller is running; hit ignored");
        return;
    }
    gm->playerHealth -= hurtValue;
    // The fill is clamped because health can fall below zero: 45 gives 0.45, -3 gives 0.
    if (Entity* bar = ref_(*this, healthBar, "healthBar")) fx::SetFill(bar, Math::Clamp01(gm->playerHealth / 100.0f));
    if (gm->playerHealth <= 0) gm->GameOver();
    FadeSplatter(SplatterAlpha(gm->playerHealth), 0.1f);
    Schedule("DisableBlood", 0.5f);
}

void HUD::DisableBlood() { FadeSplatter(0, 0.3f); }

void HUD::FadeSplatter(float alpha, float seconds) {
    if (Entity* splatter = ref_(*this, bloodSplatter, "bloodSplatter")) fx::FadeTo(splatter, alpha, seconds);
}

}  // namespace vx::game
