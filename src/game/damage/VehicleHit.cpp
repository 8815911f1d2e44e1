/*
 * Receives hits for a vehicle and decides when it blows up. Shortly after the start it reads the
 * selected gun's damage and works out the bar's step; from then on OnHit and the derived classes
 * pass hits to TakeDamage. That takes the points off and calls the derived BlastObject when none
 * are left and the vehicle still fights.
 */
#include "game/damage/VehicleHit.h"

#include "engine/ByTypeName.h"
#include "engine/World.h"

namespace vx::game {

VX_DESCRIBE(VehicleHit) {
    t.VX_FIELD(healthBar)
        .VX_FIELD(blastParticle)
        .VX_FIELD(objectHealth)
        .VX_FIELD(radius)
        .VX_FIELD(power)
        .VX_FIELD(objectBlastMaterial)
        .VX_FIELD(healthDecreaseFactor)
        .VX_FIELD(healthBarDecreaseValue)
        .VX_FIELD(healthBarDecreaseValueWidth)
        .VX_OP(CheckGunDamage)
        .VX_OP(CheckBarDecrease);
}

void VehicleHit::OnStart() {
    // The gun check has to come first, at 0.1 seconds, since the bar check at 0.5 divides by the
    // step count it stores.
    Schedule("CheckGunDamage", kGunCheckDelay);
    Schedule("CheckBarDecrease", kBarCheckDelay);
}

void VehicleHit::CheckGunDamage() {
    VehicleDamage::FromGun(world(), table_, healthDecreaseFactor, healthBarDecreaseValueWidth);
}

void VehicleHit::CheckBarDecrease() {
    VehicleDamage::BarStep(healthBar.get(), healthBarDecreaseValueWidth, healthBarDecreaseValue);
}

void VehicleHit::OnHit(const RaycastHit& hit, AS_Bullet&) {
    AddAudio(hit.point);
    TakeDamage(1);
}

void VehicleHit::TakeDamage(int weight) {
    // A missing bar is reported, but the points still go down.
    if (!healthBar) ref_.Report(*this, "healthBar", "is not set");
    const bool spent =
        VehicleDamage::Take(objectHealth, healthDecreaseFactor, healthBar.get(), healthBarDecreaseValue, weight);
    if (spent && StillFighting()) BlastObject();
}

// Only a vehicle still in the fight can blow up, so a falling or burning wreck is counted once.
bool VehicleHit::StillFighting() {
    Behaviour* fighter = byname::FindBehaviour(RootObject.get(), behaviour_, false, true);
    if (!fighter) {
        ref_.Report(*this, behaviour_, "is missing");
        return false;
    }
    // A behaviour without a readable isActive counts as out of the fight, so it cannot blow up.
    return byname::ReadBool(*fighter, "isActive").value_or(false);
}

}  // namespace vx::game
