/*
 * Gives the receivers of shootable objects their common steps for a hit and a blast. The look-ups
 * report a missing part through the caller's RefCheck and return null, so callers must test the
 * result before use. WearDown() counts hits on a number the caller owns, and its result tells the
 * caller when to start the blast.
 */
#include "game/damage/BlastParts.h"

#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/Log.h"
#include "game/damage/DamageManager.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game::BlastParts {

void Show(RefCheck& refs, const Behaviour& owner, const Handle<Entity>& effect, std::string_view field) {
    if (Entity* e = refs(owner, effect, field)) e->SetActive(true);
}

RigidBody* Body(RefCheck& refs, const Behaviour& owner, const Entity* object) {
    // Searches upward, since the part that was hit may sit below the entity that carries the body.
    RigidBody* body = object ? object->GetComponentInParent<RigidBody>() : nullptr;
    if (!body) refs.Report(owner, "RigidBody", "is missing");
    return body;
}

MeshRenderer* Mesh(RefCheck& refs, const Behaviour& owner, const Entity* object, std::string_view field) {
    MeshRenderer* mesh = object ? object->GetComponentInChildren<MeshRenderer>(true) : nullptr;
    if (!mesh) refs.Report(owner, field, "has no MeshRenderer");
    return mesh;
}

void SetMaterial(RefCheck& refs, const Behaviour& owner, const Entity* object, const Material& material,
                 std::string_view field) {
    if (MeshRenderer* mesh = Mesh(refs, owner, object, field)) mesh->material() = material;
}

void Explode(RigidBody& body, float strength, const Vec3& centre, float radius) {
    body.AddExplosionForce(strength, centre, radius, kUpwardsModifier);
}

bool WearDown(AS_BulletHiter& receiver, const Vec3& point, int& objectHealth) {
    receiver.AddAudio(point);
    Log::Info("hitted");
    // Health 2 goes to 1 and returns false, then to 0 and returns true. It stops at 0, so each
    // further hit returns true again.
    if (objectHealth >= 1) --objectHealth;
    return objectHealth <= 0;
}

DamageManager* Soldier(RefCheck& refs, const Behaviour& owner, const Handle<Entity>& root) {
    Entity* e = refs(owner, root, "RootObject");
    if (!e) return nullptr;
    auto* soldier = e->GetComponent<DamageManager>();
    // `refs` reports only an unset reference; a root that is set but lacks the component needs its
    // own report.
    if (!soldier) refs.Report(owner, "RootObject", "has no DamageManager");
    return soldier;
}

}  // namespace vx::game::BlastParts
