#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace vx {
using namespace physics;

void PhysicsWorld::Impl::RayEnter(ColliderRecord& c) {
    c.moverIndex = static_cast<int64_t>(movers.size());
    movers.push_back(&c);
    moversChanged = true;
}

void PhysicsWorld::Impl::SwitchOff(ColliderRecord& c) {
    settledItems[c.settledSlot].on = false;
    c.settledSlot = -1;
    ++settledOff;
}

void PhysicsWorld::Impl::RayMoved(ColliderRecord& c) {
    c.movedAtSync = syncCount;
    if (c.settledSlot >= 0) {
        SwitchOff(c);
        RayEnter(c);
    }
    moversChanged = true;
}

void PhysicsWorld::Impl::RayLeave(ColliderRecord& c) {
    if (c.settledSlot >= 0) SwitchOff(c);
    if (c.moverIndex >= 0) {
        ColliderRecord* last = movers.back();
        movers[c.moverIndex] = last;
        last->moverIndex = c.moverIndex;
        movers.pop_back();
        c.moverIndex = -1;
        moversChanged = true;
    }
}

bool PhysicsWorld::Impl::Settled(const ColliderRecord& c) const { return c.movedAtSync == 0 || syncCount - c.movedAtSync >= kSettleSyncs; }

// The object's world bounds, padded (see kRayPad).
physics::Bounds PhysicsWorld::Impl::RayBounds(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    physics::Bounds b{Vx(lo), Vx(hi)};
    if (!Finite(b.lo) || !Finite(b.hi) || b.Empty()) return {Vec3(-1e30f), Vec3(1e30f)};
    const Vec3 size = glm::max(glm::abs(b.lo), glm::abs(b.hi));
    const float pad = kRayPad + kRayPadRelative * std::max({size.x, size.y, size.z});
    b.lo -= pad;
    b.hi += pad;
    return b;
}

void PhysicsWorld::Impl::MaintainRayTrees() {
    size_t waiting = 0;
    for (const ColliderRecord* c : movers) waiting += Settled(*c);
    const size_t live = settledItems.size() - settledOff;
    if (waiting >= std::max(kRebuildMin, live / 8) || settledOff >= std::max(kRebuildMin, live / 4)) RebuildSettled();
}

// The settled tree over its items still on and every settled mover.
void PhysicsWorld::Impl::RebuildSettled() {
    std::vector<ColliderRecord*> keep;
    keep.reserve(settledItems.size() - settledOff + movers.size());
    for (size_t slot = 0; slot < settledItems.size(); ++slot)
        if (settledItems[slot].on) keep.push_back(settledColliders[slot]);
    size_t stay = 0;
    for (ColliderRecord* c : movers) {
        if (Settled(*c)) {
            c->moverIndex = -1;
            keep.push_back(c);
        } else {
            c->moverIndex = static_cast<int64_t>(stay);
            movers[stay++] = c;
        }
    }
    movers.resize(stay);
    scratchBounds.clear();
    for (const ColliderRecord* c : keep) scratchBounds.push_back(RayBounds(*c->object));
    settledTree.Build(scratchBounds);
    settledItems.resize(keep.size());
    settledColliders.resize(keep.size());
    const std::vector<uint32_t>& order = settledTree.order();
    for (size_t slot = 0; slot < keep.size(); ++slot) {
        ColliderRecord* c = keep[order[slot]];
        settledItems[slot].Set(c->object->getWorldTransform(), PrimitiveRay::Of(c->built));
        settledColliders[slot] = c;
        c->settledSlot = static_cast<int64_t>(slot);
    }
    settledOff = 0;
    moversChanged = true;
}

void PhysicsWorld::Impl::RebuildMovers() {
    moversChanged = false;
    scratchBounds.clear();
    scratchObjects.clear();
    for (const ColliderRecord* c : movers) scratchObjects.push_back(c->object.get());
    for (const auto& b : bodies)
        if (b->inWorld && b->compound->getNumChildShapes() > 0) scratchObjects.push_back(b->object.get());
    for (const btCollisionObject* o : scratchObjects) scratchBounds.push_back(RayBounds(*o));
    moverTree.Build(scratchBounds);
    moverObjects.resize(scratchObjects.size());
    const std::vector<uint32_t>& order = moverTree.order();
    for (size_t slot = 0; slot < order.size(); ++slot) moverObjects[slot] = scratchObjects[order[slot]];
}

}  // namespace vx
