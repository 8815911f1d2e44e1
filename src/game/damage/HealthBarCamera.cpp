#include "game/damage/HealthBarCamera.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

namespace {

// A hit this close to the target is the target itself (its head's own surface, say).
constexpr float kAtTarget = 0.05f;

bool IsBelow(const Entity* e, const Entity* root) {
    for (; e; e = e->parent())
        if (e == root) return true;
    return false;
}

// The figure a collider is a part of: the root object of the nearest hit receiver on it or above.
const Entity* FigureOf(const Entity& part) {
    const auto* receiver = part.GetComponentInParent<AS_BulletHiter>();
    if (!receiver) return nullptr;
    return receiver->RootObject ? receiver->RootObject.get() : receiver->entity();
}

}  // namespace

Entity* HealthBarCamera::Find(World& world) {
    if (known_ && structure_ == world.structureVersion() && tags_ == EntityTag::Version()) return camera_.get();
    Entity* camera = world.FindWithTag(kTag);
    camera_ = Handle<Entity>(camera);
    found_ = camera;
    structure_ = world.structureVersion();
    tags_ = EntityTag::Version();
    known_ = true;
    return camera;
}

// The first active entity with the tag changes only when it goes off, or when another with the
// tag comes on; each entity whose activity in the hierarchy changes is told of alone.
void HealthBarCamera::EntityActiveChanged(Entity& e, bool active) {
    if (!known_) return;
    if (active ? e.tag == kTag : &e == found_) known_ = false;
}

// What a hit on the way to `target` says: it hides the target, it is the target's own figure
// (nothing solid stands nearer), or it is something a view passes through.
HealthBarCamera::Sight HealthBarCamera::SightOf(const RaycastHit& hit, const Entity& target) {
    const Collider* collider = hit.collider.get();
    const Entity* part = hit.entity.get();
    if (!collider || !part || collider->isTrigger || collider->tag() == "Player") return Sight::kPassed;
    const Entity* figure = FigureOf(*part);
    return figure && IsBelow(&target, figure) ? Sight::kOwnFigure : Sight::kHidden;
}

bool HealthBarCamera::Sees(World& world, const Vec3& eye, const Entity& target, Look& last) {
    // Found once it is there: systems stay as long as their world.
    if (!physics_) physics_ = world.FindSystem<PhysicsWorld>();
    PhysicsWorld* physics = physics_;
    if (!physics) return true;
    const Vec3 at = target.transform().position();
    const auto period = static_cast<int64_t>(std::floor(world.time().time / kLookSeconds));
    const auto moved = [](const Vec3& a, const Vec3& b) {
        const Vec3 d = a - b;
        return glm::dot(d, d) > kLookMove * kLookMove;
    };
    bool due = !last.done || period != last.period || moved(eye, last.eye) || moved(at, last.target);
    if (!due && !last.seen) {  // hidden, and by a collider
        const Collider* hider = last.hider.get();
        due = !hider || !hider->entity()->IsActiveInHierarchy() || moved(hider->transform().position(), last.hiderAt);
    }
    if (!due) return last.seen;
    last.seen = Cast(*physics, eye, at, target, last.hider);
    if (const Collider* hider = last.hider.get()) last.hiderAt = hider->transform().position();
    last.done = true;
    last.eye = eye;
    last.target = at;
    last.period = period;
    return last.seen;
}

bool HealthBarCamera::Cast(PhysicsWorld& physics, const Vec3& eye, const Vec3& at, const Entity& target,
                           Handle<Collider>& hider) {
    hider = Handle<Collider>();
    const Vec3 to = at - eye;
    const float distance = glm::length(to);
    if (!(distance > kAtTarget)) return true;
    const Vec3 direction = to / distance;
    const float length = distance - kAtTarget;
    // The nearest hit mostly decides it (a building, or the enemy's own head), and costs less
    // than all of them; only a trigger or the player's rig in front needs the rest.
    const std::optional<RaycastHit> nearest = physics.Raycast(eye, direction, length, Layers::kDefaultRaycast);
    if (!nearest) return true;
    if (const Sight sight = SightOf(*nearest, target); sight != Sight::kPassed) {
        if (sight == Sight::kHidden) hider = nearest->collider;
        return sight == Sight::kOwnFigure;
    }
    physics.RaycastAll(eye, direction, length, Layers::kDefaultRaycast, hits_);
    for (const RaycastHit& hit : hits_) {
        if (SightOf(hit, target) == Sight::kHidden) {
            hider = hit.collider;
            return false;
        }
    }
    return true;
}

}  // namespace vx::game
