#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace vx {
using namespace physics;

void PhysicsWorld::Impl::RayEnter(ColliderRecord& c) {
    c.moverIndex = static_cast<int64_t>(movers.size());
    movers.push_back(&c);
    MoverJoin(c.object.get());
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
    } else {
        MoverMoved(c.object.get());
    }
}

void PhysicsWorld::Impl::RayLeave(ColliderRecord& c) {
    if (c.settledSlot >= 0) SwitchOff(c);
    if (c.moverIndex >= 0) {
        ColliderRecord* last = movers.back();
        movers[c.moverIndex] = last;
        last->moverIndex = c.moverIndex;
        movers.pop_back();
        c.moverIndex = -1;
        MoverLeave(c.object.get());
    }
}

bool PhysicsWorld::Impl::Settled(const ColliderRecord& c) const { return c.movedAtSync == 0 || syncCount - c.movedAtSync >= kSettleSyncs; }

// The object's world bounds, padded (see kRayPad).
physics::Bounds PhysicsWorld::Impl::RayBounds(const btCollisionObject& o) {
    btVector3 lo, hi;
    if (o.getUserIndex() == kBodyObject) {
        // A body's compound box in its own frame, kept until its members change, turned into
        // the world as Bullet's compound does it: every moved body comes here before a query.
        auto& b = *static_cast<BodyRecord*>(o.getUserPointer());
        if (!b.localBoundsValid) {
            btVector3 localLo, localHi;
            b.compound->getAabb(btTransform::getIdentity(), localLo, localHi);
            b.localCentre = (localLo + localHi) * 0.5f;
            b.localHalf = (localHi - localLo) * 0.5f;
            b.localBoundsValid = true;
        }
        const btMatrix3x3& m = o.getWorldTransform().getBasis();
        const btVector3& origin = o.getWorldTransform().getOrigin();
        const btVector3 &c = b.localCentre, &h = b.localHalf;
        physics::Bounds box;
        float reach = 0;
        for (int r = 0; r < 3; ++r) {
            const float centre = m[r][0] * c[0] + m[r][1] * c[1] + m[r][2] * c[2] + origin[r];
            const float extent = std::fabs(m[r][0]) * h[0] + std::fabs(m[r][1]) * h[1] + std::fabs(m[r][2]) * h[2];
            box.lo[r] = centre - extent;
            box.hi[r] = centre + extent;
            reach = std::max(reach, std::fabs(centre) + extent);
        }
        if (!Finite(box.lo) || !Finite(box.hi) || box.Empty()) return {Vec3(-1e30f), Vec3(1e30f)};
        const float pad = kRayPad + kRayPadRelative * reach;
        box.lo -= pad;
        box.hi += pad;
        return box;
    } else {
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    }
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
            MoverLeave(c->object.get());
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
}

// ---------------------------------------------------------------- the mover tree

int32_t& PhysicsWorld::Impl::MoverSlotOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<BodyRecord*>(o->getUserPointer())->moverSlot;
    return static_cast<ColliderRecord*>(o->getUserPointer())->moverSlot;
}

// A slot >= 0 is in the tree; -2 - i is fresh[i]; -1 is neither.
void PhysicsWorld::Impl::MoverJoin(const btCollisionObject* o) {
    int32_t& slot = MoverSlotOf(o);
    if (slot != -1) return;
    slot = -2 - static_cast<int32_t>(freshMovers.size());
    freshMovers.push_back(o);
    moversChanged = true;
}

void PhysicsWorld::Impl::MoverLeave(const btCollisionObject* o) {
    int32_t& slot = MoverSlotOf(o);
    if (slot >= 0) {
        moverObjects[slot] = nullptr;
        ++deadSlots;
        MarkSlotMoved(static_cast<uint32_t>(slot));
    } else if (slot <= -2) {
        const size_t i = static_cast<size_t>(-2 - slot);
        freshMovers[i] = freshMovers.back();
        MoverSlotOf(freshMovers[i]) = -2 - static_cast<int32_t>(i);
        freshMovers.pop_back();
    }
    slot = -1;
    moversChanged = true;
}

void PhysicsWorld::Impl::MoverMoved(const btCollisionObject* o) {
    const int32_t slot = MoverSlotOf(o);
    if (slot >= 0) {
        moverBoxes[static_cast<size_t>(slot)] = RayBounds(*o);
        MarkSlotMoved(static_cast<uint32_t>(slot));
    }
    else if (slot <= -2) moversChanged = true;  // fresh bounds are taken again before the next query
}

void PhysicsWorld::Impl::MarkSlotMoved(uint32_t slot) {
    if (!slotMoved[slot]) {
        slotMoved[slot] = 1;
        movedSlots.push_back(slot);
    }
    moversChanged = true;
}

void PhysicsWorld::Impl::UpdateBodyRay(BodyRecord& b) {
    const bool want = b.inWorld && b.compound && b.compound->getNumChildShapes() > 0;
    if (want == (b.moverSlot != -1)) {
        if (want) MoverMoved(b.object.get());
        return;
    }
    if (want) MoverJoin(b.object.get());
    else MoverLeave(b.object.get());
}

// Before a query: moved boxes refitted, or the tree rebuilt once enough joined or left, or
// after enough refits (boxes that moved far make a loose tree).
void PhysicsWorld::Impl::PrepareMovers() {
    moversChanged = false;
    const size_t live = moverObjects.size() - deadSlots;
    if (freshMovers.size() > std::max<size_t>(32, live / 8) || deadSlots > std::max<size_t>(32, live / 4) ||
        refitsSinceBuild >= kRefitsPerBuild) {
        RebuildMovers();
        return;
    }
    if (!movedSlots.empty()) {
        const physics::Bounds none{Vec3(1e30f), Vec3(-1e30f)};
        if (movedSlots.size() * 8 > moverObjects.size()) {
            moverTree.RefitAll([&](uint32_t slot) { return moverObjects[slot] ? moverBoxes[slot] : none; });
        } else {
            for (uint32_t slot : movedSlots) moverTree.Refit(slot, moverObjects[slot] ? moverBoxes[slot] : none);
        }
        for (uint32_t slot : movedSlots) slotMoved[slot] = 0;
        movedSlots.clear();
        ++refitsSinceBuild;
    }
    freshBounds.clear();
    for (const btCollisionObject* o : freshMovers) freshBounds.push_back(RayBounds(*o));
}

void PhysicsWorld::Impl::RebuildMovers() {
    scratchBounds.clear();
    scratchObjects.clear();
    for (const btCollisionObject* o : moverObjects)
        if (o) scratchObjects.push_back(o);
    scratchObjects.insert(scratchObjects.end(), freshMovers.begin(), freshMovers.end());
    for (const btCollisionObject* o : scratchObjects) scratchBounds.push_back(RayBounds(*o));
    moverTree.Build(scratchBounds);
    moverObjects.resize(scratchObjects.size());
    moverBoxes.resize(scratchObjects.size());
    const std::vector<uint32_t>& order = moverTree.order();
    for (size_t slot = 0; slot < order.size(); ++slot) {
        moverObjects[slot] = scratchObjects[order[slot]];
        moverBoxes[slot] = scratchBounds[order[slot]];
        MoverSlotOf(moverObjects[slot]) = static_cast<int32_t>(slot);
    }
    freshMovers.clear();
    freshBounds.clear();
    deadSlots = 0;
    movedSlots.clear();
    slotMoved.assign(moverObjects.size(), 0);
    refitsSinceBuild = 0;
}

}  // namespace vx
