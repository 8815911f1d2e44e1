#include "game/weapons/AS_Bullet.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/GUITexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ByTypeName.h"
#include "game/aim/CameraShakeNew.h"
#include "game/weapons/AS_ActionCamera.h"
#include "game/weapons/AS_ActionPreset.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

namespace {

constexpr float kShowDistance = 5;  // the tracer is never drawn at the muzzle
constexpr float kAligned = 0.999999f;  // cosine under which the bullet turns to its velocity

// The first component on `e` whose type is, or derives from, the named type.
Behaviour* PartNamed(const Entity* e, std::string_view typeName) {
    if (!e) return nullptr;
    for (const auto& c : e->components())
        for (const TypeInfo* t = &c->GetType(); t; t = t->base)
            if (t->name == typeName) return dynamic_cast<Behaviour*>(c.get());
    return nullptr;
}

// The receivers of other kinds, reached by name: a grenade acts on them without a hit ray.
void CallPart(const Entity* e, std::string_view typeName, std::string_view operation, const Arg& arg = {}) {
    if (Behaviour* part = PartNamed(e, typeName)) part->Call(operation, arg);
}

// An enemy caught in a blast: no hit points and an empty health bar; it dies on its next frame.
void ZeroEnemy(Entity* e) {
    Behaviour* damage = nullptr;
    for (Entity* p = e; p && !damage; p = p->parent()) damage = PartNamed(p, "DamageManager");
    if (!damage) return;
    byname::WriteField(*damage, "hp", 0);
    if (Entity* bar = byname::ReadEntity(*damage, "healthBar"))
        if (GUITexture* texture = bar->GetComponent<GUITexture>()) texture->pixelInset = Rect{};
}

Entity* Spawn(World& world, const Prefab& effect, const Vec3& point, const Quat& rotation, const Vec3& facing,
              float life) {
    if (effect.empty()) return nullptr;
    Entity* e = world.Instantiate(effect, point, rotation);
    if (!e) return nullptr;
    if (glm::length(facing) > 1e-6f) e->transform().SetRotation(Math::LookRotation(glm::normalize(facing)));
    world.Destroy(e, life);
    return e;
}

}  // namespace

VX_DESCRIBE(AS_Bullet) {
    t.VX_FIELD(ParticleHit)
        .VX_FIELD(ForceShoot)
        .VX_FIELD(LifeTime)
        .VX_FIELD(HitForce)
        .VX_FIELD(HitCountMax)
        .VX_FIELD(DestroyWhenHit)
        .VX_FIELD(BulletRaylength)
        .VX_FIELD(RunningRaylength)
        .VX_FIELD(FirstRaylength)
        .VX_FIELD(DestroyerTag)
        .VX_FIELD(destroyed)
        .VX_FIELD(hited)
        .VX_FIELD(TargetLocked)
        .VX_FIELD(objectHittedList)
        .VX_FIELD(targetLookat)
        .VX_FIELD(targetLookatOffset)
        .VX_FIELD(cameraLook)
        .VX_FIELD(hitcount)
        .VX_FIELD(targetcount)
        .VX_FIELD(actionPreset)
        .VX_FIELD(pointShoot);
}

AS_BulletHiter* AS_Bullet::ReceiverOf(Entity& object) {
    if (AS_BulletHiter* own = object.GetComponent<AS_BulletHiter>()) return own;
    return object.Root().GetComponent<AS_BulletHiter>();
}

void AS_Bullet::OnStart() {
    physics_ = world().FindSystem<PhysicsWorld>();
    body_ = entity()->GetComponent<RigidBody>();
    camera_ = world().FindWithTag("MainCamera");
    for (const auto& c : entity()->components())
        if (const auto* col = dynamic_cast<const Collider*>(c.get()); col && col->isTrigger) hasTrigger_ = true;
    if (AS_ActionCamera* cam = AS_ActionCamera::AnyExists() ? world().FindObjectOfType<AS_ActionCamera>() : nullptr) {
        if (AS_ActionPreset* preset = cam->GetPresets()) {
            actionPreset = preset;
            preset->Initialize();
            preset->Shoot(*this);
            BulletRaylength = preset->BulletRaylength;
            RunningRaylength = preset->RunningRaylength;
            FirstRaylength = preset->FirstRaylength;
        }
    }
    if (!RayShoot(true)) FirstDetectTarget();
    pointShoot = transform().position();
    if (RigidBody* body = body_.get()) body->AddForce(transform().forward() * ForceShoot);
    world().Destroy(entity(), static_cast<float>(LifeTime));
    SetRenderersShown(false);
    destroyed = false;
}

void AS_Bullet::OnFrame() {
    if (!hited) LookAhead(true);
    if (!shown_) {
        const Entity* cam = camera_.get();
        if (cam && glm::distance(cam->transform().position(), transform().position()) > kShowDistance) {
            shown_ = true;
            SetRenderersShown(true);
        }
    }
    // No slow-motion follow shot exists: the camera follows nothing unless a target was found.
    if (targetcount <= hitcount)
        if (AS_ActionPreset* preset = actionPreset.get())
            if (AS_ActionCamera* cam = preset->camera()) cam->ObjectFollowing = {};
}

// The turn along the flight follows the frame's rays. It waits for the late step so that all
// bullets cast their rays before any of them moves: a moved body makes the next ray rebuild the
// physics placements, which with many bullets in flight costs more than the rays themselves.
// A bullet already flying along its forward axis is left as it is (most fly straight).
void AS_Bullet::OnLateFrame() {
    if (hited) return;
    if (RigidBody* body = body_.get()) {
        const Vec3 v = body->velocity();
        const float speed = glm::length(v);
        if (speed > 1e-6f && glm::dot(transform().forward(), v) < speed * kAligned)
            transform().SetRotation(Math::LookRotation(v / speed));
    }
}

void AS_Bullet::OnPhysicsStep() {
    if (burstWaits_) {
        burstWaits_ = false;
        world().Destroy(entity());  // at the end of this frame, after this step's contacts
    }
    if (TargetLocked && targetLookat) {
        RigidBody* body = body_.get();
        const float speed = body ? glm::length(body->velocity()) : 0.0f;
        transform().LookAt(targetLookat->transform().position() + targetLookatOffset);
        if (body) body->SetVelocity(transform().forward() * speed);
    }
    if (destroyed) return;
    if (hited) RayShoot(false);
    else LookAhead(false);
}

PhysicsWorld* AS_Bullet::Physics() {
    if (!physics_) physics_ = world().FindSystem<PhysicsWorld>();
    return physics_;
}

bool AS_Bullet::Ignored(const RaycastHit& hit) const {
    const Collider* c = hit.collider.get();
    return !c || c->tag() == "Player" || c->tag() == entity()->tag;
}

bool AS_Bullet::AlreadyHandled(const Entity& object) const {
    return std::any_of(objectHittedList.begin(), objectHittedList.end(),
                       [&](const Handle<Entity>& h) { return h.get() == &object; });
}

float AS_Bullet::HitRayLength() const { return std::max(BulletRaylength * world().time().timeScale, 0.5f); }

// The hit ray and then the look-ahead (in a frame even after a hit ended the flight, in a physics
// step only while it goes on), as RayShoot(false) and RunningDetectTarget() would do them, with
// one nearest-hit ray where the way ahead is clear. Nothing within the longer of the two lengths
// means the hit ray finds nothing; and when the hit ray handled nothing the world is as it was,
// so a look-ahead of that same length would find this same nearest hit. Most bullets are in free
// flight most of the time: this halves their rays and skips the every-hit query.
void AS_Bullet::LookAhead(bool afterHit) {
    PhysicsWorld* physics = Physics();
    if (!physics) return;
    const float hitLength = HitRayLength();
    const float reach = cameraLook ? hitLength : std::max(hitLength, RunningRaylength);
    const std::optional<RaycastHit> nearest =
        physics->Raycast(transform().position(), transform().forward(), reach, kRayMask);
    // A hit near the end of the hit ray goes to the every-hit query, which decides it.
    constexpr float kSlack = 1e-3f;
    bool handled = false;
    if (nearest && nearest->distance <= hitLength + kSlack) handled = RayShoot(false);
    else EndOfRays();
    if ((hited && !afterHit) || cameraLook) return;
    if (!handled && reach == RunningRaylength) Detected(nearest);
    else RunningDetectTarget();
}

bool AS_Bullet::RayShoot(bool first) {
    PhysicsWorld* physics = Physics();
    if (!physics) return false;
    // Every hit along the ray counts, in the order found: a wall does not shield what is behind it.
    physics->RaycastAll(transform().position(), transform().forward(), HitRayLength(), kRayMask, hits_);
    // Receivers may make this bullet cast again: the hits are taken out of the reused list
    // (no copy), and the list gets its storage back afterwards.
    std::vector<RaycastHit> hits = std::move(hits_);
    hits_.clear();
    bool handled = false;
    for (const RaycastHit& hit : hits) {
        if (Ignored(hit)) continue;
        TargetLocked = false;
        targetLookat = {};
        Entity* object = hit.entity.get();
        if (!object || AlreadyHandled(*object)) continue;
        HandleHit(hit, first);
        handled = true;
    }
    if (hits.capacity() > hits_.capacity()) hits_ = std::move(hits);
    EndOfRays();
    return handled;
}

void AS_Bullet::EndOfRays() {
    if (destroyed) {
        if (AS_ActionPreset* preset = actionPreset.get()) preset->OnBulletDestroy();
        world().Destroy(entity(), 2);
    }
    if (hited) {
        if (AS_ActionPreset* preset = actionPreset.get()) preset->OnBulletDestroy();
        // A blast volume meets what is around it only in a physics step. A grenade whose flight
        // ended in the frame's own rays (most do) stays, hidden, for the next step, so that what
        // it burst on is reached as surely as what it burst beside.
        if (hasTrigger_ && !world().time().inPhysicsStep) {
            burstWaits_ = true;
            shown_ = true;
            SetRenderersShown(false);
        } else {
            world().Destroy(entity());
        }
    }
}

void AS_Bullet::HandleHit(const RaycastHit& hit, bool first) {
    Entity& object = *hit.entity.get();
    objectHittedList.emplace_back(&object);
    const Vec3 forward = transform().forward();
    transform().SetPosition(hit.point);
    if (RigidBody* body = hit.rigidbody.get()) body->AddForceAtPosition(forward * static_cast<float>(HitForce), hit.point);

    const Vec3 facing = hit.isTerrain ? hit.normal : forward;
    const Quat objectRotation = object.transform().rotation();
    if (AS_BulletHiter* receiver = ReceiverOf(object)) {
        receiver->PositionFocusOffset = hit.point - object.transform().position();
        if (!receiver->ParticleHit.empty()) {
            Spawn(world(), receiver->ParticleHit, hit.point, objectRotation, facing, 2.0f);
            Spawn(world(), receiver->Blood, hit.point, objectRotation, facing, 1.5f);
        }
        if (!first) {
            if (AS_ActionPreset* preset = actionPreset.get()) preset->TargetHited(object, *this, *receiver);
        } else {
            cameraLook = true;
        }
        receiver->OnHit(hit, *this);
    } else if (!ParticleHit.empty()) {
        if (entity()->name == "AS_Granade(Clone)") CameraShakeNew::ShakeForGrenade(world());
        Spawn(world(), ParticleHit, hit.point, objectRotation, facing, 2.0f);
    }

    const std::string& tag = hit.collider ? hit.collider->tag() : object.tag;
    const bool destroyerTag = std::find(DestroyerTag.begin(), DestroyerTag.end(), tag) != DestroyerTag.end();
    if (DestroyWhenHit || hitcount >= HitCountMax || destroyerTag) destroyed = hited = true;
    else if (hit.isTerrain) hited = true;
}

void AS_Bullet::MarkTarget(Entity& object, AS_BulletHiter& receiver, const Vec3& point) {
    const Vec3 offset = point - object.transform().position();
    receiver.PositionFocusOffset = offset;
    targetLookat = Handle<Entity>(&object);
    targetLookatOffset = offset;
}

void AS_Bullet::FirstDetectTarget() {
    targetcount = 0;
    PhysicsWorld* physics = Physics();
    if (!physics) return;
    physics->RaycastAll(transform().position(), transform().forward(), FirstRaylength, kRayMask, hits_);
    for (const RaycastHit& hit : hits_) {
        if (Ignored(hit) || !hit.entity) continue;
        AS_BulletHiter* receiver = hit.entity->GetComponent<AS_BulletHiter>();
        if (!receiver) continue;
        targetcount += 1;
        MarkTarget(*hit.entity.get(), *receiver, hit.point);  // the last one found wins
        if (AS_ActionPreset* preset = actionPreset.get()) preset->FirstDetected(*hit.entity.get(), *this, *receiver);
    }
}

void AS_Bullet::RunningDetectTarget() {
    if (cameraLook) return;
    PhysicsWorld* physics = Physics();
    if (!physics) return;
    Detected(physics->Raycast(transform().position(), transform().forward(), RunningRaylength, kRayMask));
}

void AS_Bullet::Detected(const std::optional<RaycastHit>& hit) {
    if (!hit || Ignored(*hit) || !hit->entity) return;
    cameraLook = true;
    if (AS_BulletHiter* receiver = hit->entity->GetComponent<AS_BulletHiter>()) {
        MarkTarget(*hit->entity.get(), *receiver, hit->point);
        if (AS_ActionPreset* preset = actionPreset.get()) preset->TargetDetected(*hit->entity.get(), *this, *receiver);
    }
}

void AS_Bullet::OnTriggerEntered(Collider& other) {
    if (!hasTrigger_) return;  // only a bullet with a trigger volume acts on contact
    Entity* e = other.entity();
    if (!e) return;
    const std::string& tag = e->tag;
    if (tag == "Enemy") ZeroEnemy(e);
    if (tag == "blastObject") CallPart(e, "Hit_Object", "BlastObject");
    if (tag == "rdxBox") CallPart(e, "Hit_Rdx", "BlastObject");
    if (tag == "TankAi") CallPart(e, "Hit_Tank", "DamageTank", 30);
    if (tag == "HelicopterAi") {
        CallPart(e, "Hit_Helicopter", "DamageHeli", 300);
        Log::Info("+++ hitting helicopter");
    }
}

// Walked in place rather than listed: every bullet does this twice, and a list is an allocation.
void AS_Bullet::SetRenderersShown(bool on) {
    entity()->VisitDown(true, [on](const Entity& e) {
        for (const auto& c : e.components())
            if (auto* r = ComponentCast<MeshRenderer>(c.get())) r->enabled = on;
        return true;
    });
}

}  // namespace vx::game
