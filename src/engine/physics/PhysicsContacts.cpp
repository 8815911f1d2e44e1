/*
 * Turns Bullet's contact manifolds into one-time "began touching" events and hands them to
 * behaviours. GatherTouches merges the contact points into one entry per collider pair, and
 * FindNewContacts compares those pairs with the sorted key list in touching, which carries over
 * from one call to the next. Deliver then calls the behaviours on both sides. Events hold handles
 * and copied values, because a callback may destroy entities or colliders that later deliveries
 * refer to.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace vx {
using namespace physics;

void PhysicsWorld::Impl::GatherTouches() {
    touches.clear();
    touchIndex.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // The point's index picks the collider within a body made of several, so one manifold
            // can feed several pairs.
            ColliderRecord* a = Resolve(m->getBody0(), pt.m_index0);
            ColliderRecord* b = Resolve(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            btVector3 normal = pt.m_normalWorldOnB;  // from body 1 toward body 0
            // The lower id becomes a, so a pair has the same key whichever way round Bullet lists
            // it. The normal flips with the swap and thus points from b toward a in either case.
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            // Ids 2 and 5 give 2 in the upper 32 bits and 5 in the lower, in either order.
            const uint64_t key = (static_cast<uint64_t>(a->id) << 32) | b->id;
            // touchIndex stays sorted by key and maps to a position in touches, which itself keeps
            // the order in which pairs were found.
            auto it = std::lower_bound(touchIndex.begin(), touchIndex.end(), key,
                                       [](const auto& entry, uint64_t k) { return entry.first < k; });
            if (it == touchIndex.end() || it->first != key) {
                it = touchIndex.insert(it, {key, static_cast<uint32_t>(touches.size())});
                ContactTouch t;
                t.a = a;
                t.b = b;
                t.key = key;
                t.minDistance = pt.getDistance();
                touches.push_back(t);
            }
            ContactTouch& t = touches[it->second];
            // Taken over all points, including those beyond the kMaxPointsPerPair that are stored.
            t.minDistance = std::min(t.minDistance, pt.getDistance());
            if (t.count < kMaxPointsPerPair) {
                const Vec3 point = Vx((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                t.points[t.count++] = ContactPoint{point, Vx(normal), pt.getDistance()};
            }
        }
    }
}

Vec3 PhysicsWorld::Impl::SideVelocity(const ColliderRecord& c) const {
    return c.role == Role::Member && c.owner ? c.owner->stepVelocity : Vec3(0);
}

bool PhysicsWorld::Impl::IsDynamicMember(const ColliderRecord& c) {
    return c.role == Role::Member && c.owner && !c.owner->kinematic;
}

// Needs touching as the previous call left it, and replaces it at the end. An event arises only
// for a pair that was not in it.
void PhysicsWorld::Impl::FindNewContacts() {
    GatherTouches();
    events.clear();
    touchingNext.clear();
    for (const ContactTouch& t : touches) {
        const bool was = std::binary_search(touching.begin(), touching.end(), t.key);
        // A new pair must come within kTouchDistance, but a known one stays while it has any
        // contact point at all. A pair hovering around the limit therefore does not begin again
        // and again.
        if (!was && t.minDistance > kTouchDistance) continue;
        // Recorded before the checks below, so a pair that yields no event still counts as
        // touching and raises none later if one side turns dynamic meanwhile.
        touchingNext.push_back(t.key);
        if (was) continue;
        const bool trigger = t.a->collider->isTrigger || t.b->collider->isTrigger;
        // Without a trigger, at least one side must belong to a non-kinematic body.
        if (!trigger && !IsDynamicMember(*t.a) && !IsDynamicMember(*t.b)) continue;
        ContactEvent e;
        e.trigger = trigger;
        e.a = t.a->collider;
        e.b = t.b->collider;
        e.entityA = t.a->collider->entity();
        e.entityB = t.b->collider->entity();
        if (t.a->owner) {
            e.bodyA = t.a->owner->body;
            e.bodyEntityA = t.a->owner->body->entity();
        }
        if (t.b->owner) {
            e.bodyB = t.b->owner->body;
            e.bodyEntityB = t.b->owner->body->entity();
        }
        e.velocityA = SideVelocity(*t.a);
        e.velocityB = SideVelocity(*t.b);
        e.points = t.points;
        e.count = t.count;
        events.push_back(e);
    }
    // The binary search of the next call relies on this order.
    std::sort(touchingNext.begin(), touchingNext.end());  // each pair is in touches once
    touching.swap(touchingNext);
}

void PhysicsWorld::Impl::ForgetContactsOf(uint32_t id) {
    // The id may sit in either half of the key. Erasing keeps the rest sorted, and a pair that
    // still touches counts as new at the next FindNewContacts.
    std::erase_if(touching, [id](uint64_t key) { return static_cast<uint32_t>(key >> 32) == id || static_cast<uint32_t>(key) == id; });
}

namespace {

// Calls `call` on the enabled behaviours of `target` (and of `bodyTarget` when it is another
// entity), as long as both colliders are still in the world and the receiver is active.
template <class F>
void DeliverTo(const Handle<Entity>& target, const Handle<Entity>& bodyTarget, const Handle<Collider>& self,
               const Handle<Collider>& other, F&& call) {
    for (int pass = 0; pass < 2; ++pass) {
        const Handle<Entity>& h = pass == 0 ? target : bodyTarget;
        if (pass == 1 && (bodyTarget == target)) break;
        Entity* e = h.get();
        if (!e || !e->IsActiveInHierarchy()) continue;
        // Collected as handles first, since a callback may add or remove components and upset a
        // walk over the live list.
        std::vector<Handle<Behaviour>> receivers;
        for (const auto& c : e->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) receivers.emplace_back(b);
        for (const Handle<Behaviour>& r : receivers) {
            Collider* selfCollider = self.get();
            Collider* otherCollider = other.get();
            // Checked again before each call, as the previous receiver may have removed a
            // collider. That ends the whole delivery, while an inactive entity ends only its own
            // pass and a disabled behaviour is merely skipped.
            if (!selfCollider || !otherCollider || !selfCollider->IsRegistered() || !otherCollider->IsRegistered()) return;
            Entity* receiverEntity = h.get();
            if (!receiverEntity || !receiverEntity->IsActiveInHierarchy()) break;
            Behaviour* b = r.get();
            if (!b || !b->IsActiveAndEnabled()) continue;
            call(*b, *otherCollider);
        }
    }
}

// Describes the contact as one side sees it: collider, entity and rigidbody are the other side's,
// and the normals point toward the receiver.
Collision MakeCollision(const ContactEvent& e, bool forA) {
    Collision c;
    c.collider = forA ? e.b : e.a;
    c.entity = forA ? e.entityB : e.entityA;
    c.rigidbody = forA ? e.bodyB : e.bodyA;
    c.thisCollider = forA ? e.a : e.b;
    for (int i = 0; i < e.count; ++i) {
        ContactPoint p = e.points[i];
        if (!forA) p.normal = -p.normal;
        c.contacts.push_back(p);
    }
    if (!c.contacts.empty()) {
        c.point = c.contacts.front().point;
        c.normal = c.contacts.front().normal;
    }
    // Receiver's velocity minus the other's: with 3 for a and 1 for b along an axis, a is told 2
    // and b is told -2.
    c.relativeVelocity = forA ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
    return c;
}

}  // namespace

void PhysicsWorld::Impl::Deliver(const std::vector<ContactEvent>& events) {
    for (const ContactEvent& e : events) {
        if (e.trigger) {
            auto enter = [](Behaviour& b, Collider& other) { b.OnTriggerEntered(other); };
            DeliverTo(e.entityA, e.bodyEntityA, e.a, e.b, enter);
            DeliverTo(e.entityB, e.bodyEntityB, e.b, e.a, enter);
        } else {
            // Both views are built before any callback runs, so what a's behaviours do cannot
            // alter the values b's receive.
            const Collision forA = MakeCollision(e, true);
            const Collision forB = MakeCollision(e, false);
            DeliverTo(e.entityA, e.bodyEntityA, e.a, e.b, [&](Behaviour& b, Collider&) { b.OnCollisionBegan(forA); });
            DeliverTo(e.entityB, e.bodyEntityB, e.b, e.a, [&](Behaviour& b, Collider&) { b.OnCollisionBegan(forB); });
        }
    }
}

}  // namespace vx
