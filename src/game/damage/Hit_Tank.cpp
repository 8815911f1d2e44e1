#include "game/damage/Hit_Tank.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ByTypeName.h"
#include "game/damage/BlastParts.h"
#include "game/damage/HealthBarInset.h"
#include "game/damage/KillReport.h"
#include "game/damage/VehicleDamage.h"

namespace vx::game {

VX_DESCRIBE(Hit_Tank) {
    t.VX_FIELD(healthBar)
        .VX_FIELD(blastParticle)
        .VX_FIELD(objectHealth)
        .VX_FIELD(radius)
        .VX_FIELD(power)
        .VX_FIELD(objectBlastMaterial)
        .VX_FIELD(objectBlastMaterialGun)
        .VX_FIELD(gunMaterial)
        .VX_FIELD(healthDecreaseFactor)
        .VX_FIELD(healthBarDecreaseValue)
        .VX_FIELD(healthBarDecreaseValueWidth)
        .VX_OP(CheckGunDamage)
        .VX_OP(CheckBarDecrease)
        .VX_OP(DamageTank)
        .VX_OP(BlastObject);
}

namespace {
constexpr const char* kTankBehaviour = "EnemyTank";
}

void Hit_Tank::OnStart() {
    Schedule("CheckGunDamage", kGunCheckDelay);
    Schedule("CheckBarDecrease", kBarCheckDelay);
}

void Hit_Tank::CheckGunDamage() {
    VehicleDamage::FromGun(world(), GunCatalogue::Tank, healthDecreaseFactor, healthBarDecreaseValueWidth);
}

void Hit_Tank::CheckBarDecrease() {
    VehicleDamage::BarStep(healthBar.get(), healthBarDecreaseValueWidth, healthBarDecreaseValue);
}

void Hit_Tank::OnHit(const RaycastHit& hit, AS_Bullet&) {
    Log::Info("hitted to tank");
    AddAudio(hit.point);
    TakeDamage(1);
}

void Hit_Tank::DamageTank(int value) { TakeDamage(value); }

void Hit_Tank::TakeDamage(int weight) {
    if (!healthBar) ref_.Report(*this, "healthBar", "is not set");
    if (VehicleDamage::Take(objectHealth, healthDecreaseFactor, healthBar.get(), healthBarDecreaseValue, weight) &&
        StillFighting())
        BlastObject();
}

// Only a tank still in the fight can blow up, so a burning wreck is counted once.
bool Hit_Tank::StillFighting() {
    Behaviour* tank = byname::FindBehaviour(RootObject.get(), kTankBehaviour, false, true);
    if (!tank) {
        ref_.Report(*this, kTankBehaviour, "is missing");
        return false;
    }
    return byname::ReadBool(*tank, "isActive").value_or(false);
}

void Hit_Tank::BlastObject() {
    Entity* tank = RootObject.get();
    if (!tank) return;
    if (GUITexture* bar = healthBar.get()) HealthBarInset::Clear(*bar);
    if (Behaviour* ai = byname::FindBehaviour(tank, kTankBehaviour, false, true)) {
        byname::WriteField(*ai, "isActive", false);
        ai->StopRoutine("CheckAnimations");
        ai->SetEnabled(false);
    }
    if (Behaviour* shooter = byname::FindBehaviour(tank, "EnemyShoot", true, true)) shooter->SetEnabled(false);
    BlastParts::Show(ref_, *this, blastParticle, "blastParticle");
    RigidBody* body = BlastParts::Body(ref_, *this, tank);
    if (body) body->SetMass(kBlastMass);
    BlastParts::SetMaterial(ref_, *this, tank, objectBlastMaterial, "objectBlastMaterial");
    if (Entity* gun = ref_(*this, gunMaterial, "gunMaterial"))
        BlastParts::SetMaterial(ref_, *this, gun, objectBlastMaterialGun, "gunMaterial");
    if (body) {
        body->SetUseGravity(true);
        body->interpolation = Interpolation::Interpolate;
        body->AddForce(Vec3(0, power, 0));
    }
    Log::Info("tank blasted");
    KillReport::Kill(world(), KillReport::kTankReward);
    world().Destroy(tank, kRemoveAfterBlast);
}

}  // namespace vx::game
