#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace vx {
using namespace physics;

namespace {

// Wakes sleeping bodies whose bounds meet a box (a static collider moved or went away).
struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* body = btRigidBody::upcast(object); body && !body->isStaticOrKinematicObject() && !body->isActive())
            body->activate(true);
        return true;
    }
};

}  // namespace

void PhysicsWorld::Impl::WakeAround(const btCollisionObject* object) {
    if (dynamicBodies == 0) return;  // kinematic bodies never sleep
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    WakeCallback wake;
    broadphase.aabbTest(lo, hi, wake);
}

BodyRecord* PhysicsWorld::Impl::FindOwner(const Collider& c) const {
    for (const Entity* e = c.entity(); e; e = e->parent())
        if (const RigidBody* rb = e->GetComponent<RigidBody>(); rb && rb->record_) return rb->record_;
    return nullptr;
}

void PhysicsWorld::Impl::Leave(ColliderRecord& c) {
    if (c.role == Role::Standalone && c.inWorld) {
        RayLeave(c);
        WakeAround(c.object.get());
        RemoveStandalone(c);
    } else if (c.role == Role::Member && c.owner) {
        auto& list = c.owner->members;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        c.owner->membersDirty = true;
    }
    c.childIndex = -1;
    c.role = Role::None;
}

// World placement of the shape from the entity's transform; false when it is not finite.
bool PhysicsWorld::Impl::ShapeWorldTransform(const ColliderRecord& c, btTransform& out) {
    const Transform& t = c.collider->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!Finite(p) || !Finite(q)) return false;
    out = btTransform(Bt(q), Bt(p + q * c.built.offset));
    return true;
}

void PhysicsWorld::Impl::PlaceStandalone(ColliderRecord& c) {
    c.placedVersion = c.collider->transform().version();
    btTransform xf;
    if (!ShapeWorldTransform(c, xf)) {
        if (!c.badPlacement)
            Log::Error("{}: position {} is not finite; the collider stays where it was", physics::Describe(*c.collider),
                       Text(c.collider->transform().position()));
        c.badPlacement = true;
        return;
    }
    c.badPlacement = false;
    btCollisionObject& o = *c.object;
    const bool solid = !c.collider->isTrigger;
    if (c.inWorld && solid) WakeAround(&o);
    o.setWorldTransform(xf);
    if (c.inWorld) {
        world.updateSingleAabb(&o);
        RayMoved(c);
    } else {
        if (c.collider->isTrigger) {
            // Triggers stay awake, in Bullet's object list, so that they meet static colliders too.
            world.addCollisionObject(&o, kGroupTrigger, kMaskTrigger);
        } else {
            // Static solids sleep (Bullet then leaves them alone) and only enter its broad phase:
            // its every step walks its object list, which they would only lengthen.
            o.forceActivationState(ISLAND_SLEEPING);
            AddStatic(c);
        }
        c.inWorld = true;
        RayEnter(c);
    }
    if (solid) WakeAround(&o);
}

void PhysicsWorld::Impl::EnterStandalone(ColliderRecord& c) {
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c);
        c.object->setUserIndex(kColliderObject);
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.built.shape.get());
    int flags = (o.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT) & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.forceActivationState(ACTIVE_TAG);
    o.setUserIndex2(c.owner ? c.owner->id : 0);
    c.role = Role::Standalone;
    PlaceStandalone(c);
}

// Placement in the owner's frame; false when it did not change.
bool PhysicsWorld::Impl::UpdateRelative(ColliderRecord& c) {
    const Transform& t = c.collider->transform();
    const Transform& bt = c.owner->body->transform();
    c.placedVersion = t.version();
    const Vec3 p = t.position(), bp = bt.position();
    const Quat q = t.rotation(), bq = bt.rotation();
    if (!Finite(p) || !Finite(q) || !Finite(bp) || !Finite(bq)) return false;
    const Quat inv = glm::inverse(bq);
    const Vec3 relPos = inv * (p + q * c.built.offset - bp);
    const Quat relRot = glm::normalize(inv * q);
    const btTransform next(Bt(relRot), Bt(relPos));
    const btVector3 dp = next.getOrigin() - c.relative.getOrigin();
    const btQuaternion oldRot = c.relative.getRotation();
    const float dq = std::fabs(std::fabs(oldRot.dot(next.getRotation())) - 1.0f);
    if (dp.length2() < 1e-12f && dq < 1e-7f) return false;
    c.relative = next;
    return true;
}

void PhysicsWorld::Impl::EnterMember(ColliderRecord& c) {
    c.role = Role::Member;
    c.relative.setIdentity();
    UpdateRelative(c);
    c.owner->members.push_back(&c);
    c.owner->membersDirty = true;
}

void PhysicsWorld::Impl::SyncCollider(ColliderRecord& c) {
    Collider& col = *c.collider;
    const Transform& t = col.transform();
    // The world scale can only have changed with the transform's version.
    const Vec3 scale = c.keyValid && t.version() == c.scaleVersion ? c.key.scale : physics::SafeScale(t.lossyScale());
    bool rebuilt = false;
    if (!c.keyValid || !physics::KeyMatches(col, scale, c.key)) {
        if (c.keyValid) c.movedAtSync = syncCount;  // a changing shape is treated as moving
        Leave(c);
        retired.push_back(std::move(c.built));
        c.hasShape = physics::BuildShape(col, scale, c.built);
        c.key = physics::MakeKey(col, scale);  // after corrections
        c.keyValid = true;
        rebuilt = true;
    }
    c.scaleVersion = t.version();
    if (c.epochSeen != bodyEpoch || c.parentSeen != col.entity()->parent()) {
        c.epochSeen = bodyEpoch;
        c.parentSeen = col.entity()->parent();
        BodyRecord* owner = FindOwner(col);
        if (owner != c.owner) {
            Leave(c);
            SetOwner(c, owner);
        }
    }
    const Role want = !c.hasShape ? Role::None
                      : (c.owner && !col.isTrigger && c.built.convex) ? Role::Member
                                                                        : Role::Standalone;
    if (want != c.role) {
        Leave(c);
        if (want == Role::Standalone) EnterStandalone(c);
        else if (want == Role::Member) EnterMember(c);
        return;
    }
    // A body's move changes the version of every entity below it, so this catches those too.
    if (t.version() == c.placedVersion && !rebuilt) return;
    if (c.role == Role::Standalone) {
        PlaceStandalone(c);
    } else if (c.role == Role::Member) {
        if (UpdateRelative(c) && !c.owner->membersDirty && c.childIndex >= 0 && c.owner->object) {
            c.owner->compound->updateChildTransform(c.childIndex, c.relative, true);
            if (c.owner->inWorld) world.updateSingleAabb(c.owner->object.get());
            MoverMoved(c.owner->object.get());
        }
    }
}

void PhysicsWorld::Impl::Sync(bool everything) {
    ++syncCount;
    if (everything) {
        // Fields are plain members written directly; a step looks at every one. Only a
        // collider whose fields changed goes on to the full update.
        for (auto& b : bodies) SyncBody(*b);
        for (auto& c : colliders)
            if (!c->queued && (!c->keyValid || !physics::KeyMatches(*c->collider, c->key.scale, c->key))) Queue(*c);
    } else {
        for (BodyRecord* b : queuedBodies) SyncBody(*b);
    }
    for (BodyRecord* b : queuedBodies) b->queued = false;
    queuedBodies.clear();
    for (size_t i = 0; i < queuedColliders.size(); ++i) {
        ColliderRecord* c = queuedColliders[i];
        c->queued = false;
        SyncCollider(*c);
    }
    queuedColliders.clear();
    FlushNewStatics();
    for (auto& b : bodies)
        if (b->membersDirty) RebuildCompound(*b);
    retired.clear();
    BalanceTrees();
    MaintainRayTrees();
}

void PhysicsWorld::Impl::TransformChanged(Transform& t) {
    Entity* e = t.entity();
    if (!e) return;
    bool watching = false;
    // Told of every move of every body, twice a step: the engine's own type chain tells a
    // collider or body apart far faster than dynamic_cast, which compares type names.
    const TypeInfo& colliderType = Collider::StaticType();
    const TypeInfo& bodyType = RigidBody::StaticType();
    for (const auto& component : e->components()) {
        const TypeInfo& type = component->GetType();
        if (type.IsA(colliderType)) {
            auto* c = static_cast<Collider*>(component.get());
            if (!c->record_) continue;
            watching = true;
            // The step moving a body leaves its members where they are in its frame.
            if (!quietTransforms || c->record_->role != Role::Member) Queue(*c->record_);
        } else if (type.IsA(bodyType)) {
            auto* b = static_cast<RigidBody*>(component.get());
            if (!b->record_) continue;
            watching = true;
            if (!quietTransforms) Queue(*b->record_);
        }
    }
    if (!watching) {
        t.SetWatcher(nullptr);
        watched.erase(&t);
    }
}

void PhysicsWorld::Impl::Watch(Transform& t) {
    t.SetWatcher(this);
    watched.insert(&t);
}

void PhysicsWorld::Impl::Queue(ColliderRecord& c) {
    if (c.queued) return;
    c.queued = true;
    queuedColliders.push_back(&c);
}

void PhysicsWorld::Impl::Queue(BodyRecord& b) {
    if (b.queued) return;
    b.queued = true;
    queuedBodies.push_back(&b);
}

void PhysicsWorld::Impl::Unqueue(ColliderRecord& c) {
    if (!c.queued) return;
    c.queued = false;
    queuedColliders.erase(std::find(queuedColliders.begin(), queuedColliders.end(), &c));
}

void PhysicsWorld::Impl::Unqueue(BodyRecord& b) {
    if (!b.queued) return;
    b.queued = false;
    queuedBodies.erase(std::find(queuedBodies.begin(), queuedBodies.end(), &b));
}

void PhysicsWorld::Impl::SetOwner(ColliderRecord& c, BodyRecord* owner) {
    if (c.owner) {
        auto& list = c.owner->owned;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    }
    c.owner = owner;
    if (owner) owner->owned.push_back(&c);
}

void PhysicsWorld::Impl::AddStatic(ColliderRecord& c) {
    c.detached = true;
    c.proxyPending = true;
    newStatics.push_back(&c);
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderRecord& c) {
    btCollisionObject* o = c.object.get();
    if (!c.detached) {
        world.removeCollisionObject(o);
    } else if (c.proxyPending) {
        newStatics.erase(std::find(newStatics.begin(), newStatics.end(), &c));
        c.proxyPending = false;
    } else if (btBroadphaseProxy* proxy = o->getBroadphaseHandle()) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        o->setBroadphaseHandle(nullptr);
    }
    c.detached = false;
    c.inWorld = false;
}

// Bullet's bounds tree takes each new leaf down the branch nearest it, so leaves entered in
// the order a level lists them (row by row) make a deep, lopsided tree whose every further
// entry is slow. In a shuffled order the tree stays shallow.
void PhysicsWorld::Impl::FlushNewStatics() {
    if (newStatics.empty()) return;
    if (newStatics.size() > 16) {
        uint32_t state = 0x9e3779b9u;
        for (size_t i = newStatics.size() - 1; i > 0; --i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            std::swap(newStatics[i], newStatics[state % (i + 1)]);
        }
    }
    for (ColliderRecord* c : newStatics) {
        btCollisionObject& o = *c->object;
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        o.setBroadphaseHandle(broadphase.createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, kGroupStatic,
                                                     kMaskStatic, &dispatcher));
        c->proxyPending = false;
    }
    newStatics.clear();
}

void PhysicsWorld::Impl::SettleStatics() {
    // Bullet moves unmoved leaves from its moving tree to its fixed one over its next two
    // pair updates; doing them now keeps that work out of the first frames.
    if (broadphase.m_sets[0].m_leaves > 64) {
        broadphase.calculateOverlappingPairs(&dispatcher);
        broadphase.calculateOverlappingPairs(&dispatcher);
    }
    BalanceTrees();
    MaintainRayTrees();
}

// Bullet's bounds trees grow one leaf at a time: a scene load, or static colliders that
// Bullet moves from its moving tree to its fixed one, leave them lopsided. Once a tree has
// grown by an eighth it is rebuilt, so that rays walk a balanced tree.
void PhysicsWorld::Impl::BalanceTrees() {
    for (int i = 0; i < 2; ++i) {
        btDbvt& tree = broadphase.m_sets[i];
        if (tree.m_leaves < balancedLeaves[i]) balancedLeaves[i] = tree.m_leaves;
        if (tree.m_leaves > balancedLeaves[i] + std::max(64, balancedLeaves[i] / 8)) {
            tree.optimizeTopDown();
            balancedLeaves[i] = tree.m_leaves;
        }
    }
}

}  // namespace vx
