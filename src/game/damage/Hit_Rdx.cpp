/*
 * An explosive box that goes off once and then acts on what its collider touches. A hit that finds
 * it spent runs BlastObject and starts the MultiBlast chain; BlastObject turns the box collider
 * into a larger trigger, OnTriggerEntered handles soldiers, other boxes and destructible objects
 * inside it, and NormaliseObject later shrinks it. isAlive keeps the blast to one, and
 * objectBlasted lets this box throw others.
 */
#include "game/damage/Hit_Rdx.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/PrefKeys.h"
#include "game/damage/BlastParts.h"
#include "game/damage/DamageManager.h"
#include "game/damage/HealthBarInset.h"
#include "game/damage/Hit_Object.h"

namespace vx::game {

VX_DESCRIBE(Hit_Rdx) {
    t.VX_FIELD(blastParticle)
        .VX_FIELD(multiBlastParticles)
        .VX_FIELD(objectHealth)
        .VX_FIELD(radius)
        .VX_FIELD(power)
        .VX_FIELD(objectBlastMaterial)
        .VX_FIELD(objectBlasted)
        .VX_FIELD(isAlive)
        .VX_OP(BlastObject)
        .VX_OP(NormaliseObject)
        .VX_ROUTINE(MultiBlast);
}

namespace {
constexpr const char* kBlastSound = "rdxBlast";
}

void Hit_Rdx::OnStart() { isAlive = true; }

void Hit_Rdx::OnHit(const RaycastHit& hit, AS_Bullet&) {
    if (!BlastParts::WearDown(*this, hit.point, objectHealth)) return;
    // A spent box ignores further hits: one blast, one chain.
    if (!isAlive) return;
    BlastObject();
    StartRoutine("MultiBlast");
}

void Hit_Rdx::BlastObject() {
    // Repeated here because BlastObject can be called without OnHit; such a call doesn't start the
    // chain.
    if (!isAlive) return;
    objectBlasted = true;
    isAlive = false;
    BlastParts::Show(ref_, *this, blastParticle, "blastParticle");
    RigidBody* body = BlastParts::Body(ref_, *this, entity());
    if (body) {
        body->SetMass(kBlastMass);
        BlastParts::Explode(*body, radius, transform().position(), power);
    }
    if (MeshRenderer* mesh = BlastParts::Mesh(ref_, *this, entity(), "objectBlastMaterial")) {
        mesh->material() = objectBlastMaterial;
        // Only the mesh is hidden; the entity stays active for its trigger and the chain routine.
        mesh->enabled = false;
    }
    if (body) body->AddForce(Vec3(0, kLift, 0));
    if (auto* box = entity()->GetComponent<BoxCollider>()) {
        box->SetTrigger(true);
        // Adds the same length to each axis of the current size.
        box->SetSize(box->size + Vec3(kReachGrowth));
    } else {
        ref_.Report(*this, "BoxCollider", "is missing");
    }
    Log::Info(" heavy blasted");
    // Any non-zero value skips the sound. The sound comes last, so this return cuts off nothing
    // else; a step added below would be skipped too.
    if (Pref::soundKey.Get() != 0) return;
    Entity* sound = world().Find(kBlastSound);
    AudioSource* source = sound ? sound->GetComponent<AudioSource>() : nullptr;
    if (source) source->Play();
    else ref_.Report(*this, kBlastSound, "sound object is missing");
}

Routine Hit_Rdx::MultiBlast() {
    for (const Handle<Entity>& blast : multiBlastParticles) {
        // The wait comes before each effect, the first included, so three effects appear after
        // one, two and three intervals. A handle that is gone still takes up its interval.
        co_await WaitSeconds(kChainInterval);
        if (Entity* e = blast.get()) e->SetActive(true);
    }
}

void Hit_Rdx::OnTriggerEntered(Collider& other) {
    Entity* e = other.entity();
    if (!e) return;
    if (e->tag == "Enemy") {
        // Caught by the blast: the soldier dies on its next frame.
        if (auto* soldier = e->GetComponentInParent<DamageManager>()) {
            soldier->hp = 0;
            // Writing hp directly doesn't touch the bar, so it is emptied here.
            if (GUITexture* bar = soldier->healthBar.get()) HealthBarInset::Clear(*bar);
        }
        Schedule("NormaliseObject", kNormaliseDelay);
    } else if (e->tag == "rdxBox" && objectBlasted) {
        ThrowBox(*e);
        Schedule("NormaliseObject", kNormaliseDelay);
    } else if (e->tag == "blastObject") {
        // Blasts the object at once, however many points it has left.
        if (auto* object = e->GetComponent<Hit_Object>()) object->BlastObject();
        Schedule("NormaliseObject", kNormaliseDelay);
    }
}

void Hit_Rdx::ThrowBox(Entity& box) {
    // A trigger collides with nothing, so the thrown box is made solid first.
    if (auto* collider = box.GetComponent<BoxCollider>()) collider->SetTrigger(false);
    auto* body = box.GetComponentInParent<RigidBody>();
    // A box with no body on it or above it is made solid but not thrown.
    if (!body) return;
    body->SetUseGravity(true);
    body->SetMass(kThrownMass);
    BlastParts::Explode(*body, radius, transform().position(), power);
    body->AddForce(Vec3(0, kThrownLift, 0));
}

void Hit_Rdx::NormaliseObject() {
    // Sets a fixed size of 1 on each axis, not the size held before the blast, and leaves the
    // trigger flag as it is.
    if (auto* box = entity()->GetComponent<BoxCollider>()) box->SetSize(Vec3(1));
}

}  // namespace vx::game
