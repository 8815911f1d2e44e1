// What Bullet holds. Static solids, colliders moved by code and kinematic bodies meet only
// dynamic bodies and triggers, so Bullet is given them only while they are near one: a level
// of thousands of colliders and a crowd of kinematic soldiers cost Bullet nothing where no
// dynamic body or trigger is about. Ray queries never ask Bullet; they walk our own trees.
#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace vx {
using namespace physics;

namespace {

bool Meet(const Bounds& a, const Bounds& b) {
    return a.lo.x <= b.hi.x && a.hi.x >= b.lo.x && a.lo.y <= b.hi.y && a.hi.y >= b.lo.y && a.lo.z <= b.hi.z &&
           a.hi.z >= b.lo.z;
}

// Where a dynamic body or trigger can look for pairs in the coming step, widened by the margin.
// Bullet's own bounds of a dynamic body cover where it is and where its velocity (with this
// step's gravity) takes it.
Bounds ReachOf(const btCollisionObject& o, float step) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    Bounds b{Vx(lo), Vx(hi)};
    float pad = kNearMargin;
    if (const btRigidBody* body = btRigidBody::upcast(&o); body && !body->isStaticOrKinematicObject()) {
        const btVector3 v = body->getLinearVelocity() + body->getGravity() * step;
        const Vec3 move = Vx(v) * step;
        b.Grow(Bounds{b.lo + move, b.hi + move});
        // A turn can swing the shape out by up to its half diagonal.
        const float turn = std::min(body->getAngularVelocity().length() * step, 2.0f);
        pad += 0.5f * glm::length(b.hi - b.lo) * turn + 0.1f * glm::length(move);
    }
    if (!Finite(b.lo) || !Finite(b.hi) || !std::isfinite(pad) || b.Empty()) return {Vec3(-1e30f), Vec3(1e30f)};
    b.lo -= pad;
    b.hi += pad;
    return b;
}

}  // namespace

void PhysicsWorld::Impl::AdmitNear(float step) {
    ++stepCount;
    if (moversChanged) PrepareMovers();
    if (holdEverything) {
        for (auto& c : colliders) Admit(*c);
        for (auto& b : bodies) Admit(*b);
    }
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    // Admitted kinematic bodies join the list as this goes; they are not looked around.
    const int count = objects.size();
    // The mover tree holds dynamic bodies too; with no kinematic body or moved collider in it
    // there is nothing there to admit.
    bool moversToAdmit = kinematicBodies > 0;
    for (size_t i = 0; i < movers.size() && !moversToAdmit; ++i) moversToAdmit = movers[i]->detached;
    for (int i = 0; i < count; ++i) {
        const btCollisionObject* o = objects[i];
        if (o->isKinematicObject()) continue;
        const Bounds reach = ReachOf(*o, step);
        bool nearSolid = false;
        settledTree.Overlap(reach, [&](uint32_t slot) {
            if (!settledItems[slot].on) return;
            Admit(*settledColliders[slot]);
            nearSolid = true;
        });
        if (moversToAdmit) {
            moverTree.Overlap(reach, [&](uint32_t slot) {
                if (const btCollisionObject* m = moverObjects[slot]) nearSolid |= AdmitObject(m);
            });
            for (size_t k = 0; k < freshMovers.size(); ++k)
                if (Meet(freshBounds[k], reach)) nearSolid |= AdmitObject(freshMovers[k]);
        }
        NoteReach(*o, reach, nearSolid);
    }
    for (size_t i = 0; i < admitted.size();) {
        const Admitted a = admitted[i];
        const uint64_t near = a.collider ? a.collider->nearStep : a.body->nearStep;
        if (stepCount - near <= kFarSteps) {
            ++i;
            continue;
        }
        if (a.collider) Release(*a.collider);  // moves the last one into i
        else Release(*a.body);
    }
    RecordKinematicMoves(step);
}

bool PhysicsWorld::Impl::AdmitObject(const btCollisionObject* o) {
    if (o->getUserIndex() == kColliderObject) {
        Admit(*static_cast<ColliderRecord*>(o->getUserPointer()));
        return true;
    }
    if (o->getUserIndex() != kBodyObject) return false;
    auto& b = *static_cast<BodyRecord*>(o->getUserPointer());
    Admit(b);
    return b.kinematic;
}

void PhysicsWorld::Impl::Admit(ColliderRecord& c) {
    if (!c.detached || !c.inWorld) return;  // triggers are always in Bullet
    c.nearStep = stepCount;
    if (c.admittedIndex >= 0) return;
    btCollisionObject& o = *c.object;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    o.setBroadphaseHandle(broadphase.createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, kGroupStatic,
                                                 kMaskStatic, &dispatcher));
    c.admittedIndex = static_cast<int64_t>(admitted.size());
    admitted.push_back({&c, nullptr});
}

void PhysicsWorld::Impl::Admit(BodyRecord& b) {
    if (!b.inWorld || !b.kinematic) return;  // dynamic bodies are always in Bullet
    b.nearStep = stepCount;
    if (b.inBullet) return;
    SettleKinematic(b);
    b.stepVelocity = KinematicVelocity(b, false, stepCount - 1);
    // Its interpolation transform is given its placement at the last step (HoldPlacements),
    // from which Bullet takes its velocity in this one.
    b.inBullet = true;
    HoldPlacements(b);
    world.addRigidBody(b.object.get(), kGroupKinematic, kMaskKinematic);
    b.admittedIndex = static_cast<int64_t>(admitted.size());
    admitted.push_back({nullptr, &b});
}

void PhysicsWorld::Impl::Release(ColliderRecord& c) {
    btCollisionObject* o = c.object.get();
    if (btBroadphaseProxy* proxy = o ? o->getBroadphaseHandle() : nullptr) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        o->setBroadphaseHandle(nullptr);
    }
    Unlist(c.admittedIndex);
}

void PhysicsWorld::Impl::Release(BodyRecord& b) {
    if (b.inBullet) {
        SettleKinematic(b);
        world.removeRigidBody(b.object.get());
        b.inBullet = false;
        HoldPlacements(b);
    }
    Unlist(b.admittedIndex);
}

void PhysicsWorld::Impl::Unlist(int64_t& index) {
    if (index < 0) return;
    const Admitted last = admitted.back();
    admitted[static_cast<size_t>(index)] = last;
    (last.collider ? last.collider->admittedIndex : last.body->admittedIndex) = index;
    admitted.pop_back();
    index = -1;
}

}  // namespace vx
