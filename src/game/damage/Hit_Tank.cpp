/*
 * Turns the loss of a tank's last point into its blast and its kill. Bullets arrive through OnHit
 * and grenades through DamageTank; both end in the base class's TakeDamage, which calls
 * BlastObject while the EnemyTank behaviour is still active. BlastObject first silences the tank,
 * then changes its look and body, and last reports the kill and sets the wreck's removal.
 */
#include "game/damage/Hit_Tank.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ByTypeName.h"
#include "game/damage/BlastParts.h"
#include "game/damage/HealthBarInset.h"
#include "game/damage/KillReport.h"

namespace vx::game {

VX_DESCRIBE(Hit_Tank) {
    t.VX_FIELD(objectBlastMaterialGun)
        .VX_FIELD(gunMaterial)
        .VX_OP(DamageTank)
        .VX_OP(BlastObject);
}

namespace {
constexpr const char* kTankBehaviour = "EnemyTank";
}

Hit_Tank::Hit_Tank() : VehicleHit(GunCatalogue::Tank, kTankBehaviour) {}

void Hit_Tank::OnHit(const RaycastHit& hit, AS_Bullet& bullet) {
    Log::Info("hitted to tank");
    VehicleHit::OnHit(hit, bullet);
}

void Hit_Tank::DamageTank(int value) { TakeDamage(value); }

void Hit_Tank::BlastObject() {
    // Without a root there is nothing to blast, and the kill is not reported either.
    Entity* tank = RootObject.get();
    if (!tank) return;
    if (GUITexture* bar = healthBar.get()) HealthBarInset::Clear(*bar);
    if (Behaviour* ai = byname::FindBehaviour(tank, kTankBehaviour, false, true)) {
        // StillFighting reads this field, so clearing it keeps hits on the wreck from blasting and
        // counting the tank twice.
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
        // Gravity brings the hull down again after the upward push of `power`.
        body->SetUseGravity(true);
        body->interpolation = Interpolation::Interpolate;
        body->AddForce(Vec3(0, power, 0));
    }
    Log::Info("tank blasted");
    KillReport::Kill(world(), KillReport::kTankReward);
    world().Destroy(tank, kRemoveAfterBlast);
}

}  // namespace vx::game
