/*
 * Prepares a soldier's damage numbers in two delayed checks and spends them on each hit. The gun
 * check must run before the bar check, which divides by the step count the first one stores. Hits
 * use the stored numbers and don't look up the gun again.
 */
#include "game/damage/Hit_Body.h"

#include "engine/Log.h"
#include "game/damage/BlastParts.h"
#include "game/damage/DamageManager.h"
#include "game/damage/GunDamage.h"
#include "game/damage/HealthBarInset.h"
#include "game/weapons/GunCatalogue.h"

namespace vx::game {

VX_DESCRIBE(Hit_Body) {
    t.VX_FIELD(healthDecreaseFactor)
        .VX_FIELD(healthBarDecreaseValue)
        .VX_FIELD(healthBarDecreaseValueWidth)
        .VX_OP(CheckGunDamage)
        .VX_OP(CheckBarDecrease);
}

void Hit_Body::OnStart() {
    // By then the gun controller has chosen the gun and the soldier's bar has its size.
    Schedule("CheckGunDamage", kGunCheckDelay);
    Schedule("CheckBarDecrease", kBarCheckDelay);
}

void Hit_Body::CheckGunDamage() {
    int gun = 0;
    // With no gun found, the values set on the component stay in force.
    if (!GunDamage::SelectedGun(world(), gun)) return;
    const HitDamage row = GunCatalogue::SoldierBody(gun);
    if (gun == 1) Log::Info("current gun case 2");
    // The cast drops any fraction of the factor.
    healthDecreaseFactor = static_cast<int>(row.factor);
    healthBarDecreaseValueWidth = row.barSteps;
}

void Hit_Body::CheckBarDecrease() {
    const Entity* root = RootObject.get();
    const DamageManager* soldier = root ? root->GetComponent<DamageManager>() : nullptr;
    // Zero steps would divide by zero, so the bar step keeps its old value.
    if (!soldier || healthBarDecreaseValueWidth <= 0) return;
    if (!soldier->healthBar) {
        ref_.Report(*this, "healthBar", "of the soldier is not set");
        return;
    }
    // A bar 100 pixels wide with 5 steps loses 20 pixels a hit.
    healthBarDecreaseValue = soldier->healthBar->pixelInset.width / healthBarDecreaseValueWidth;
}

void Hit_Body::OnHit(const RaycastHit& hit, AS_Bullet&) {
    DamageManager* soldier = BlastParts::Soldier(ref_, *this, RootObject);
    if (!soldier) return;
    soldier->HurtAnimation();
    soldier->hp -= healthDecreaseFactor;
    if (GUITexture* bar = soldier->healthBar.get()) HealthBarInset::Shrink(*bar, healthBarDecreaseValue);
    else ref_.Report(*this, "healthBar", "of the soldier is not set");
    AddAudio(hit.point);
}

}  // namespace vx::game
