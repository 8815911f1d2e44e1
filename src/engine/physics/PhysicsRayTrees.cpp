#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace vx {
using namespace physics;

void PhysicsWorld::Impl::RayEnter(ColliderRecord& c) {
    c.moverIndex = static_cast<int64_t>(movers.size());
    movers.push_back(&c);
    MoverJoin(c.object.get());
    WatchLayer(c, true);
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
        WatchLayer(c, false);
    }
}

bool PhysicsWorld::Impl::Settled(const ColliderRecord& c) const { return c.movedAtSync == 0 || syncCount - c.movedAtSync >= kSettleSyncs; }

namespace {

// A box `half` around `centre` in the frame (basis, origin), in the world: abs(basis) * half.
// An unturned frame (the common case of what moves) needs no products.
physics::Bounds TurnedBox(const btMatrix3x3& m, const btVector3& origin, const btVector3& centre, const btVector3& half) {
    physics::Bounds box;
    if (m[0][0] == 1 && m[1][1] == 1 && m[2][2] == 1 && m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 &&
        m[2][0] == 0 && m[2][1] == 0) {
        for (int r = 0; r < 3; ++r) {
            box.lo[r] = centre[r] + origin[r] - half[r];
            box.hi[r] = centre[r] + origin[r] + half[r];
        }
        return box;
    }
    for (int r = 0; r < 3; ++r) {
        const float c = m[r][0] * centre[0] + m[r][1] * centre[1] + m[r][2] * centre[2] + origin[r];
        const float extent = std::fabs(m[r][0]) * half[0] + std::fabs(m[r][1]) * half[1] + std::fabs(m[r][2]) * half[2];
        box.lo[r] = c - extent;
        box.hi[r] = c + extent;
    }
    return box;
}

// Padded for the box tests of rays (see kRayPad); everything when not finite.
physics::Bounds Padded(physics::Bounds b) {
    // One pass: a NaN fails lo <= hi, and the largest coordinate is checked against the limits.
    bool ordered = true;
    float reach = 0;
    for (int k = 0; k < 3; ++k) {
        ordered &= b.lo[k] <= b.hi[k];
        reach = std::max(reach, std::max(std::fabs(b.lo[k]), std::fabs(b.hi[k])));
    }
    if (!ordered || !WithinLimits(reach)) return {Vec3(-1e30f), Vec3(1e30f)};
    const float pad = kRayPad + kRayPadRelative * reach;
    b.lo -= pad;
    b.hi += pad;
    return b;
}

}  // namespace

// The object's world bounds, padded (see kRayPad). They hold at least what Bullet's own bounds
// of the object hold, since the box queries that admit solids to Bullet read them too.
physics::Bounds PhysicsWorld::Impl::RayBounds(const btCollisionObject& o) {
    const btTransform& xf = o.getWorldTransform();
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
        return Padded(TurnedBox(xf.getBasis(), xf.getOrigin(), b.localCentre, b.localHalf));
    }
    const auto& c = *static_cast<const ColliderRecord*>(o.getUserPointer());
    const btVector3 zero(0, 0, 0);
    switch (c.built.primitive) {
        // The boxes Bullet gives these shapes, without its virtual calls.
        case physics::RayPrimitive::Sphere: {
            const btVector3& p = xf.getOrigin();
            const float r = c.built.radius;
            return Padded({Vec3(p.x() - r, p.y() - r, p.z() - r), Vec3(p.x() + r, p.y() + r, p.z() + r)});
        }
        case physics::RayPrimitive::Capsule: {
            btVector3 half(c.built.radius, c.built.radius, c.built.radius);
            half[c.built.axis] += c.built.halfHeight;
            return Padded(TurnedBox(xf.getBasis(), xf.getOrigin(), zero, half));
        }
        case physics::RayPrimitive::Box: return Padded(TurnedBox(xf.getBasis(), xf.getOrigin(), zero, Bt(c.built.halfExtents)));
        case physics::RayPrimitive::None: break;
    }
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(xf, lo, hi);
    return Padded({Vx(lo), Vx(hi)});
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
            WatchLayer(*c, false);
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

// The layer bit of a collider, or of every member of a body.
uint32_t PhysicsWorld::Impl::LayerBits(const btCollisionObject& o) {
    auto bit = [](const ColliderRecord& c) -> uint32_t {
        const int layer = c.collider ? c.collider->layer() : 0;
        return 1u << (layer < 0 || layer > 31 ? 0 : layer);
    };
    if (o.getUserIndex() == kColliderObject) return bit(*static_cast<const ColliderRecord*>(o.getUserPointer()));
    uint32_t bits = 0;
    for (const ColliderRecord* m : static_cast<const BodyRecord*>(o.getUserPointer())->members)
        if (m) bits |= bit(*m);
    return bits;
}

// Its collider was told of a change (MarkChanged): its layer reaches the next query.
void PhysicsWorld::Impl::RefreshMoverLayer(const ColliderRecord& c) {
    const btCollisionObject* o = c.role == Role::Standalone ? c.object.get()
                                 : c.role == Role::Member && c.owner ? c.owner->object.get()
                                                                      : nullptr;
    if (!o || !o->getUserPointer()) return;
    const int32_t slot = MoverSlotOf(o);
    if (slot < 0) return;
    const uint32_t bits = LayerBits(*o);
    if (bits == moverMasks[static_cast<size_t>(slot)]) return;
    moverMasks[static_cast<size_t>(slot)] = bits;
    MarkSlotMoved(static_cast<uint32_t>(slot));
}

// While a collider is in the mover tree (itself or through its body), each step compares its
// entity's layer with the one taken here.
void PhysicsWorld::Impl::WatchLayer(const ColliderRecord& c, bool on) {
    FieldCheck& f = fieldChecks[c.index];
    f.watchLayer = on && f.entity;
    if (f.watchLayer) f.layer = f.entity->layer;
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
            moverTree.RefitAll([&](uint32_t slot) { return moverObjects[slot] ? moverBoxes[slot] : none; },
                               [&](uint32_t slot) { return moverObjects[slot] ? moverMasks[slot] : 0u; });
        } else {
            for (uint32_t slot : movedSlots)
                moverTree.Refit(slot, moverObjects[slot] ? moverBoxes[slot] : none, moverObjects[slot] ? moverMasks[slot] : 0u);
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
    scratchMasks.clear();
    for (const btCollisionObject* o : scratchObjects) {
        scratchBounds.push_back(RayBounds(*o));
        scratchMasks.push_back(LayerBits(*o));
    }
    moverTree.Build(scratchBounds, scratchMasks);
    moverObjects.resize(scratchObjects.size());
    moverBoxes.resize(scratchObjects.size());
    moverMasks.resize(scratchObjects.size());
    const std::vector<uint32_t>& order = moverTree.order();
    for (size_t slot = 0; slot < order.size(); ++slot) {
        moverObjects[slot] = scratchObjects[order[slot]];
        moverBoxes[slot] = scratchBounds[order[slot]];
        moverMasks[slot] = scratchMasks[order[slot]];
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
