#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        MoverMoved(c);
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

// Everything: the box of what is not finite or beyond the limits.
constexpr physics::Bounds kEverything{Vec3(-1e30f), Vec3(1e30f)};

#if defined(__SSE2__)
using Lanes = __m128;  // x, y, z and a fourth lane that nothing reads
inline Lanes Load(const btVector3& v) { return _mm_loadu_ps(&v[0]); }
inline Lanes Splat(float v) { return _mm_set1_ps(v); }
inline Lanes Abs(Lanes v) { return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); }
inline bool AllThree(Lanes mask) { return (_mm_movemask_ps(mask) & 7) == 7; }
inline float Largest3(Lanes v) {
    const Lanes m = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_max_ss(m, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))));
}
inline Vec3 Xyz(Lanes v) {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return {f[0], f[1], f[2]};
}

// The box reaching `e` either way of `c`, padded for the box tests of rays; everything when
// not finite or beyond the limits. For e >= 0 the farther of c - e and c + e from zero is
// |c| + e, rounded alike: the reach needs no pass over the corners.
physics::Bounds PaddedAround(Lanes c, Lanes e) {
    const Lanes lo = _mm_sub_ps(c, e), hi = _mm_add_ps(c, e);
    if (!AllThree(_mm_cmple_ps(lo, hi))) return kEverything;
    // A negative extent (never built) would make |c| + e fall short: such boxes take the corners'.
    const Lanes far = AllThree(_mm_cmpge_ps(e, _mm_setzero_ps())) ? _mm_add_ps(Abs(c), e) : _mm_max_ps(Abs(lo), Abs(hi));
    const float reach = Largest3(far);
    if (!WithinLimits(reach)) return kEverything;
    const Lanes pad = Splat(kRayPad + kRayPadRelative * reach);
    return {Xyz(_mm_sub_ps(lo, pad)), Xyz(_mm_add_ps(hi, pad))};
}

// A box `half` around `centre` in the frame (basis, origin), in the world (abs(basis) * half),
// padded. An unturned frame (the common case of what moves) needs no products.
physics::Bounds PaddedTurnedBox(const btMatrix3x3& m, const btVector3& origin, const btVector3& centre, const btVector3& half) {
    const Lanes r0 = Load(m[0]), r1 = Load(m[1]), r2 = Load(m[2]);
    const Lanes o = Load(origin), h = Load(half);
    const Lanes unturned = _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(r0, _mm_setr_ps(1, 0, 0, 0)), _mm_cmpeq_ps(r1, _mm_setr_ps(0, 1, 0, 0))),
                                      _mm_cmpeq_ps(r2, _mm_setr_ps(0, 0, 1, 0)));
    if (AllThree(unturned)) return PaddedAround(_mm_add_ps(Load(centre), o), h);
    // The basis's columns, so that each row's sum runs in its own lane, term by term as written
    // m[r][0] * centre[0] + m[r][1] * centre[1] + m[r][2] * centre[2] + origin[r].
    Lanes c0 = r0, c1 = r1, c2 = r2, c3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    const Lanes centreLanes = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, Splat(centre[0])), _mm_mul_ps(c1, Splat(centre[1]))), _mm_mul_ps(c2, Splat(centre[2]))), o);
    const Lanes extent = _mm_add_ps(_mm_add_ps(_mm_mul_ps(Abs(c0), Splat(half[0])), _mm_mul_ps(Abs(c1), Splat(half[1]))),
                                    _mm_mul_ps(Abs(c2), Splat(half[2])));
    return PaddedAround(centreLanes, extent);
}

physics::Bounds PaddedAroundPoint(const btVector3& p, float r) { return PaddedAround(Load(p), Splat(r)); }
#else
physics::Bounds PaddedAround(const float* c, const float* e) {
    physics::Bounds box;
    bool ordered = true;
    float reach = 0;
    const bool nonNegative = e[0] >= 0 && e[1] >= 0 && e[2] >= 0;
    for (int k = 0; k < 3; ++k) {
        box.lo[k] = c[k] - e[k];
        box.hi[k] = c[k] + e[k];
        ordered &= box.lo[k] <= box.hi[k];
        reach = std::max(reach, nonNegative ? std::fabs(c[k]) + e[k] : std::max(std::fabs(box.lo[k]), std::fabs(box.hi[k])));
    }
    if (!ordered || !WithinLimits(reach)) return kEverything;
    const float pad = kRayPad + kRayPadRelative * reach;
    box.lo -= pad;
    box.hi += pad;
    return box;
}

physics::Bounds PaddedTurnedBox(const btMatrix3x3& m, const btVector3& origin, const btVector3& centre, const btVector3& half) {
    float c[3], extent[3];
    if (m[0][0] == 1 && m[1][1] == 1 && m[2][2] == 1 && m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 &&
        m[2][0] == 0 && m[2][1] == 0) {
        for (int r = 0; r < 3; ++r) {
            c[r] = centre[r] + origin[r];
            extent[r] = half[r];
        }
    } else {
        for (int r = 0; r < 3; ++r) {
            c[r] = m[r][0] * centre[0] + m[r][1] * centre[1] + m[r][2] * centre[2] + origin[r];
            extent[r] = std::fabs(m[r][0]) * half[0] + std::fabs(m[r][1]) * half[1] + std::fabs(m[r][2]) * half[2];
        }
    }
    return PaddedAround(c, extent);
}

physics::Bounds PaddedAroundPoint(const btVector3& p, float r) {
    const float e[3] = {r, r, r};
    return PaddedAround(&p[0], e);
}
#endif

// Padded for the box tests of rays (see kRayPad); everything when not finite.
physics::Bounds Padded(physics::Bounds b) {
    // One pass: a NaN fails lo <= hi, and the largest coordinate is checked against the limits.
    bool ordered = true;
    float reach = 0;
    for (int k = 0; k < 3; ++k) {
        ordered &= b.lo[k] <= b.hi[k];
        reach = std::max(reach, std::max(std::fabs(b.lo[k]), std::fabs(b.hi[k])));
    }
    if (!ordered || !WithinLimits(reach)) return kEverything;
    const float pad = kRayPad + kRayPadRelative * reach;
    b.lo -= pad;
    b.hi += pad;
    return b;
}

}  // namespace

// The object's world bounds, padded (see kRayPad). They hold at least what Bullet's own bounds
// of the object hold, since the box queries that admit solids to Bullet read them too.
physics::Bounds PhysicsWorld::Impl::RayBounds(const btCollisionObject& o) {
    if (o.getUserIndex() == kBodyObject) return BodyRayBounds(*static_cast<BodyRecord*>(o.getUserPointer()));
    return ColliderRayBounds(*static_cast<const ColliderRecord*>(o.getUserPointer()));
}

// A body's compound box in its own frame, kept until its members change, turned into the world
// as Bullet's compound does it: every moved body comes here before a query.
physics::Bounds PhysicsWorld::Impl::BodyRayBounds(BodyRecord& b) {
    const btTransform& xf = b.object->getWorldTransform();
    if (!b.localBoundsValid) {
        btVector3 localLo, localHi;
        b.compound->getAabb(btTransform::getIdentity(), localLo, localHi);
        b.localCentre = (localLo + localHi) * 0.5f;
        b.localHalf = (localHi - localLo) * 0.5f;
        b.localBoundsValid = true;
        TakeRayMember(b);
    }
    return PaddedTurnedBox(xf.getBasis(), xf.getOrigin(), b.localCentre, b.localHalf);
}

// A body whose one member is a primitive sitting unturned in its frame, as its compound holds
// it now; otherwise none, and rays read the compound.
void PhysicsWorld::Impl::TakeRayMember(BodyRecord& b) {
    b.rayMember = nullptr;
    if (b.membersDirty || b.members.size() != 1 || b.compound->getNumChildShapes() != 1) return;
    const ColliderRecord* m = b.members[0];
    if (!m || m->childIndex != 0 || m->built.primitive == physics::RayPrimitive::None) return;
    const btTransform& child = b.compound->getChildTransform(0);
    if (!(child.getBasis() == btMatrix3x3::getIdentity())) return;
    b.rayMember = m;
    b.rayShape = PrimitiveRay::Of(m->built);
    b.rayOffset = child.getOrigin();
}

physics::Bounds PhysicsWorld::Impl::ColliderRayBounds(const ColliderRecord& c) {
    const btCollisionObject& o = *c.object;
    const btTransform& xf = o.getWorldTransform();
    const btVector3 zero(0, 0, 0);
    // The record's copy of the built shape's sizes, in the lines a move reads.
    const float* size = c.rayParams;
    switch (c.rayKind) {
        // The boxes Bullet gives these shapes, without its virtual calls.
        case physics::RayPrimitive::Sphere: return PaddedAroundPoint(xf.getOrigin(), size[0]);
        case physics::RayPrimitive::Capsule: {
            btVector3 half(size[0], size[0], size[0]);
            half[c.rayAxis] += size[1];
            return PaddedTurnedBox(xf.getBasis(), xf.getOrigin(), zero, half);
        }
        case physics::RayPrimitive::Box: return PaddedTurnedBox(xf.getBasis(), xf.getOrigin(), zero, btVector3(size[0], size[1], size[2]));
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
        c->settledSlot = static_cast<int32_t>(slot);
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
        // An empty box and no layers: the refits read the slot as it is.
        moverObjects[slot] = nullptr;
        moverBoxes[static_cast<size_t>(slot)] = physics::Bounds{Vec3(1e30f), Vec3(-1e30f)};
        moverMasks[static_cast<size_t>(slot)] = 0;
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
    if (slot >= 0) MoverBoxIs(slot, RayBounds(*o));
    else if (slot <= -2) moversChanged = true;  // fresh bounds are taken again before the next query
}

void PhysicsWorld::Impl::MoverMoved(BodyRecord& b) {
    if (b.moverSlot >= 0) MoverBoxIs(b.moverSlot, BodyRayBounds(b));
    else if (b.moverSlot <= -2) moversChanged = true;
}

void PhysicsWorld::Impl::MoverMoved(const ColliderRecord& c) {
    if (c.moverSlot >= 0) MoverBoxIs(c.moverSlot, ColliderRayBounds(c));
    else if (c.moverSlot <= -2) moversChanged = true;
}

// A box the slot holds already (placed again where it was) needs no refit.
void PhysicsWorld::Impl::MoverBoxIs(int32_t slot, const physics::Bounds& box) {
    physics::Bounds& held = moverBoxes[static_cast<size_t>(slot)];
    if (held.lo == box.lo && held.hi == box.hi) return;
    held = box;
    MarkSlotMoved(static_cast<uint32_t>(slot));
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
    const bool want = b.inWorld && b.childShapes > 0;  // the count kept beside, not the compound's
    if (want == (b.moverSlot != -1)) {
        if (want) MoverMoved(b);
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
        // A slot whose mover left holds an empty box and no layers (MoverLeave).
        if (movedSlots.size() * 8 > moverObjects.size()) {
            moverTree.RefitAll([&](uint32_t slot) -> const physics::Bounds& { return moverBoxes[slot]; },
                               [&](uint32_t slot) { return moverMasks[slot]; });
        } else {
            for (uint32_t slot : movedSlots) moverTree.Refit(slot, moverBoxes[slot], moverMasks[slot]);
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
