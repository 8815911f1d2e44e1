#include "game/damage/Hit_Helicopter.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ByTypeName.h"
#include "game/damage/BlastParts.h"
#include "game/damage/HealthBarInset.h"
#include "game/damage/KillReport.h"
#include "game/damage/VehicleDamage.h"

namespace vx::game {

VX_DESCRIBE(Hit_Helicopter) {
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
        .VX_OP(CheckBarDecrease)
        .VX_OP(DamageHeli)
        .VX_OP(BlastObject);
}

namespace {
constexpr const char* kHelicopterBehaviour = "HelicopterAi";
}

void Hit_Helicopter::OnStart() {
    Schedule("CheckGunDamage", kGunCheckDelay);
    Schedule("CheckBarDecrease", kBarCheckDelay);
}

void Hit_Helicopter::CheckGunDamage() {
    VehicleDamage::FromGun(world(), GunCatalogue::Helicopter, healthDecreaseFactor, healthBarDecreaseValueWidth);
}

void Hit_Helicopter::CheckBarDecrease() {
    VehicleDamage::BarStep(healthBar.get(), healthBarDecreaseValueWidth, healthBarDecreaseValue);
}

void Hit_Helicopter::OnHit(const RaycastHit& hit, AS_Bullet&) {
    AddAudio(hit.point);
    TakeDamage(1);
}

void Hit_Helicopter::DamageHeli(int value) {
    TakeDamage(value);
    Log::Info("+++++++++++++ health is {}", objectHealth);
}

void Hit_Helicopter::TakeDamage(int weight) {
    if (!healthBar) ref_.Report(*this, "healthBar", "is not set");
    const bool spent =
        VehicleDamage::Take(objectHealth, healthDecreaseFactor, healthBar.get(), healthBarDecreaseValue, weight);
    if (spent && StillFlying()) BlastObject();
}

// Only a helicopter still in the fight can blow up, so a falling wreck is counted once.
bool Hit_Helicopter::StillFlying() {
    Behaviour* ai = byname::FindBehaviour(RootObject.get(), kHelicopterBehaviour, false, true);
    if (!ai) {
        ref_.Report(*this, kHelicopterBehaviour, "is missing");
        return false;
    }
    return byname::ReadBool(*ai, "isActive").value_or(false);
}

void Hit_Helicopter::BlastObject() {
    Entity* heli = RootObject.get();
    if (!heli) return;
    if (Behaviour* ai = byname::FindBehaviour(heli, kHelicopterBehaviour, false, true)) {
        byname::WriteField(*ai, "isActive", false);
        ai->SetEnabled(false);
    }
    BlastParts::Show(ref_, *this, blastParticle, "blastParticle");
    RigidBody* body = BlastParts::Body(ref_, *this, heli);
    if (body) body->SetMass(kBlastMass);
    BlastParts::SetMaterial(ref_, *this, heli, objectBlastMaterial, "objectBlastMaterial");
    if (body) body->SetUseGravity(true);
    if (auto* animator = heli->GetComponent<Animator>()) animator->enabled = false;
    if (body) {
        body->interpolation = Interpolation::Interpolate;
        body->AddForce(Vec3(0, kFallForce, 0));
    }
    if (GUITexture* bar = healthBar.get()) HealthBarInset::Clear(*bar);
    Transform& t = heli->transform();
    const Quat tipped = Math::Euler(t.eulerAngles() + Vec3(0, 0, kTipDegrees));
    t.SetRotation(Math::Slerp(t.rotation(), tipped, std::clamp(kTipRate * world().time().deltaTime, 0.0f, 1.0f)));
    if (auto* tweens = heli->GetComponent<TweenRunner>()) tweens->enabled = false;
    KillReport::Kill(world(), KillReport::kHelicopterReward);
}

}  // namespace vx::game
