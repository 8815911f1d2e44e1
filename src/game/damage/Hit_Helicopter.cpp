/*
 * Gives VehicleHit the helicopter's gun table and behaviour name, and defines what its blast does.
 * The blast switches off what drives the helicopter (behaviour, animator, tweens) and leaves it to
 * physics, with gravity and a downward push.
 */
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

namespace vx::game {

VX_DESCRIBE(Hit_Helicopter) {
    t.VX_OP(DamageHeli).VX_OP(BlastObject);
}

namespace {
// Shared by the constructor and the blast's look-up, so both mean the same behaviour.
constexpr const char* kHelicopterBehaviour = "HelicopterAi";
}

Hit_Helicopter::Hit_Helicopter() : VehicleHit(GunCatalogue::Helicopter, kHelicopterBehaviour) {}

void Hit_Helicopter::DamageHeli(int value) {
    TakeDamage(value);
    Log::Info("+++++++++++++ health is {}", objectHealth);
}

void Hit_Helicopter::BlastObject() {
    Entity* heli = RootObject.get();
    // Without a root object there is no blast and no kill is reported.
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
    // A missing body skips only the physics steps; the rest, the kill report included, still runs.
    if (body) {
        body->interpolation = Interpolation::Interpolate;
        body->AddForce(Vec3(0, kFallForce, 0));
    }
    if (GUITexture* bar = healthBar.get()) HealthBarInset::Clear(*bar);
    Transform& t = heli->transform();
    const Quat tipped = Math::Euler(t.eulerAngles() + Vec3(0, 0, kTipDegrees));
    // One step per call, not a full turn: a 0.02 s frame gives 10 × 0.02 = 0.2 of the way to the
    // tipped pose, and the clamp stops a frame over 0.1 s from overshooting.
    t.SetRotation(Math::Slerp(t.rotation(), tipped, std::clamp(kTipRate * world().time().deltaTime, 0.0f, 1.0f)));
    if (auto* tweens = heli->GetComponent<TweenRunner>()) tweens->enabled = false;
    KillReport::Kill(world(), KillReport::kHelicopterReward);
}

}  // namespace vx::game
