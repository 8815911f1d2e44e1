/*
 * Keeps the records that stand for colliders and bodies, and runs the fixed physics step over
 * them. Register gives a component a record and queues it for the next sync; Unregister takes the
 * record out at once. A step syncs, applies pending input, picks what Bullet must look at,
 * simulates, writes the bodies back and last of all delivers the contacts that began. The lists
 * colliders, fieldChecks and colliderFlags share one index, as do bodies and bodyChecks, so an
 * addition or removal must change them together.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody.h"

namespace vx {
using namespace physics;

PhysicsWorld::Impl::Impl() {
    world.setGravity(Bt(gravity));
    // Once set, this callback replaces Bullet's own group and mask test, which is why OwnerFilter
    // repeats that test before comparing owners.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders keep their bounds until they move; we update those ourselves.
    world.setForceUpdateAllAabbs(false);
    // Bullet re-inserts a share of the fixed tree's leaves every step, which slowly
    // unbalances it; we rebuild the trees ourselves when they grow (BalanceTrees).
    broadphase.m_fupdates = 0;
    // New pairs are looked for once a step, one tree against the other, rather than at each
    // move of each body: many movers share the walk.
    broadphase.m_deferedcollide = true;
    // Resting contacts keep this much overlap. At exactly zero Bullet drops the pair of
    // a compound's child now and then (their bounds only touch), and the contact would begin anew.
    world.getSolverInfo().m_linearSlop = kRestingOverlap;
}

// Transforms can outlive this world, so their watchers are cleared before the watches are freed.
// Objects then leave Bullet while its world still exists, and only after that are the records
// owning them destroyed; Bullet would otherwise be left with pointers to freed objects.
PhysicsWorld::Impl::~Impl() {
    for (auto& [t, w] : watches) t->SetWatcher(nullptr);
    for (auto& c : colliders)
        if (c->inWorld) RemoveStandalone(*c);
    for (auto& b : bodies)
        if (b->inBullet) world.removeRigidBody(b->object.get());
    colliders.clear();
    bodies.clear();
}

void PhysicsWorld::Impl::ReportQuery(const std::string& what) {
    // A text seen for the first time starts at zero, so the limit holds for each distinct text.
    // With a limit of 10, calls 1 to 9 log plainly, the 10th adds the closing note and the 11th
    // returns above.
    int& n = queryReports[what];
    if (n >= kQueryReportLimit) return;
    ++n;
    Log::Error("physics query refused: {}{}", what, n == kQueryReportLimit ? " (further ones not reported)" : "");
}

// The user index says which record type the user pointer holds, so it is checked before the cast.
// A body's hit is told apart by child index, which requires members to stay in the order of the
// compound's children; an index outside the list, such as -1, gives null.
ColliderRecord* PhysicsWorld::Impl::Resolve(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() == kBodyObject) {
        auto* b = static_cast<BodyRecord*>(object->getUserPointer());
        if (childIndex >= 0 && childIndex < static_cast<int>(b->members.size())) return b->members[childIndex];
    }
    return nullptr;
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

// Components can outlive the world, so their pointers back to it and to its records are cut before
// impl_ is destroyed.
PhysicsWorld::~PhysicsWorld() {
    for (auto& c : impl_->colliders) {
        c->collider->record_ = nullptr;
        c->collider->physics_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        b->body->record_ = nullptr;
        b->body->physics_ = nullptr;
    }
    for (Collider2D* c : colliders2D_) c->physics_ = nullptr;
}

void PhysicsWorld::SyncTransforms() {
    // Cleared before the sync, so that a MarkChanged() arriving while it runs is kept for the next
    // one.
    dirty_ = false;
    impl_->Sync(true);
}

void PhysicsWorld::Refresh() {
    if (dirty_) SyncTransforms();
    else if (impl_->Pending()) impl_->Sync(false);
}

void PhysicsWorld::SceneAttached(World&) {
    // The sync comes first because it brings in the static solids that SettleStatics then sorts
    // into the fixed tree.
    SyncTransforms();
    impl_->SettleStatics();
}

void PhysicsWorld::MarkChanged(Collider& c) {
    if (!c.record_) return;
    impl_->Queue(*c.record_);
    // Rays skip subtrees by a copy of the layer bits, so a new layer must reach that copy before
    // the next query.
    impl_->RefreshMoverLayer(*c.record_);
}

void PhysicsWorld::MarkChanged(RigidBody& b) {
    if (b.record_) impl_->Queue(*b.record_);
}

void PhysicsWorld::PhysicsStep(World&, float step) {
    // Written as a negation so that NaN is refused along with zero and negative steps; isfinite
    // then catches infinity.
    if (!(step > 0) || !std::isfinite(step)) return;
    SyncTransforms();
    Impl& impl = *impl_;
    for (auto& b : impl.bodies) {
        if (!b->inWorld) continue;
        // Pending input goes in before stepVelocity is read, so collisions report the speed of
        // approach rather than the speed the solver leaves.
        impl.ApplyPending(*b, step);
        // Kinematic bodies outside Bullet meet nothing; those admitted in this step take theirs as they enter.
        if (!b->kinematic || b->inBullet) b->stepVelocity = Vx(b->object->getLinearVelocity());
        b->activeBeforeStep = !b->kinematic && b->object->isActive();
    }
    // AdmitNear runs first: it notes which reaches met a solid, and KeepOutLoneBodies relies on
    // that. Both must precede the simulation, where pairs are made.
    impl.AdmitNear(step);
    impl.KeepOutLoneBodies(step);
    // Zero substeps makes Bullet advance exactly once by the given length, without saving up time
    // or interpolating.
    impl.world.stepSimulation(step, 0, step);
    impl.StepLoneBodies(step);
    impl.BalanceTrees();
    // Marks the transform writes below as the step's own, so that they are not taken for moves
    // made by game code.
    impl.quietTransforms = true;
    for (auto& b : impl.bodies) {
        if (!b->inWorld) continue;
        impl.AfterStep(*b, step);
        // The step moved the bodies that were awake (one may have gone to sleep in it).
        if (b->activeBeforeStep || (!b->kinematic && b->object->isActive())) impl.MoverMoved(b->object.get());
    }
    impl.quietTransforms = false;
    impl.FindNewContacts();
    if (impl.events.empty()) return;
    // Receivers may change the world, so they run last and on a list the world no longer holds.
    // The events carry handles rather than record pointers.
    const std::vector<ContactEvent> events = std::move(impl.events);
    impl.events.clear();
    Impl::Deliver(events);
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    if (!Finite(g)) {
        Log::Error("physics: gravity {} is not finite; keeping {}", Text(g), Text(gravity_));
        return;
    }
    gravity_ = g;
    impl_->gravity = g;
    impl_->world.setGravity(Bt(g));
    for (auto& b : impl_->bodies) {
        // A body registered since the last sync may have no Bullet object yet.
        if (!b->object) continue;
        impl_->ApplyGravity(*b);
        // A sleeping body is not integrated and would ignore the new gravity until something else
        // woke it.
        b->object->activate(true);
    }
}

size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }

PhysicsWorld::RayTreeCounts PhysicsWorld::RayTrees() const {
    // Switched-off items keep their slots until a rebuild, so they are subtracted: 100 slots with
    // 7 off count as 93 settled.
    return {impl_->settledItems.size() - impl_->settledOff, impl_->settledOff, impl_->movers.size()};
}

void PhysicsWorld::SetSolverHoldsEverything(bool on) { impl_->holdEverything = on; }
size_t PhysicsWorld::SolidsInSolver() const { return impl_->admitted.size(); }
void PhysicsWorld::SetLoneBodiesKeptOut(bool on) { impl_->keepOutLone = on; }
size_t PhysicsWorld::LoneBodies() const { return impl_->loneBodies; }

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
    if (c.record_) return;
    RecordPool::Ptr rec = impl_->colliderPool.Make();
    rec->collider = &c;
    rec->id = impl_->nextColliderId++;
    // Ids start at 1 and skip 0 when the counter wraps: after 4294967295 comes 1.
    if (impl_->nextColliderId == 0) impl_->nextColliderId = 1;
    // The size before the push at the end, hence the record's own position once it is added.
    rec->index = impl_->colliders.size();
    rec->place = &c.transform();
    c.record_ = rec.get();
    c.physics_ = this;
    impl_->colliderFlags.push_back(0);
    rec->watch = &impl_->WatchFor(c.transform());
    rec->watch->colliders.push_back(rec.get());
    rec->watch->Reindex();
    FieldCheck check;
    check.collider = &c;
    check.record = rec.get();
    check.entity = c.entity();
    impl_->fieldChecks.push_back(check);
    // Taken before the move below empties rec; the record itself stays where it is in the pool.
    ColliderRecord& added = *rec;
    impl_->colliders.push_back(std::move(rec));
    impl_->Queue(added);
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderRecord* rec = c.record_;
    c.record_ = nullptr;
    c.physics_ = nullptr;
    if (!rec) return;
    Impl& impl = *impl_;
    // Read before Leave and SetOwner change the record; only a member's shape is part of a body's
    // compound.
    BodyRecord* owner = rec->role == Role::Member ? rec->owner : nullptr;
    impl.Leave(*rec);
    impl.Unqueue(*rec);
    impl.Unwatch(rec->watch, rec, nullptr);
    impl.SetOwner(*rec, nullptr);
    // Out of queries at once: the body's compound must stop pointing at this shape now.
    if (owner && owner->membersDirty) impl.RebuildCompound(*owner);
    impl.ForgetContactsOf(rec->id);
    const size_t index = rec->index;
    // The last record fills the gap in all three lists, so nothing else shifts: removing index 2
    // of 5 moves record 4 to 2. Its stored index and its watch's copy must then follow.
    std::swap(impl.colliders[index], impl.colliders.back());
    std::swap(impl.fieldChecks[index], impl.fieldChecks.back());
    std::swap(impl.colliderFlags[index], impl.colliderFlags.back());
    ColliderRecord& moved = *impl.colliders[index];
    moved.index = index;
    if (moved.watch) moved.watch->Reindex();
    impl.colliders.pop_back();
    impl.fieldChecks.pop_back();
    impl.colliderFlags.pop_back();
}

void PhysicsWorld::Register(RigidBody& b) {
    if (b.record_) return;
    auto rec = std::make_unique<BodyRecord>();
    rec->body = &b;
    rec->id = impl_->nextBodyId++;
    rec->index = impl_->bodies.size();
    // NaN, infinite, zero and negative masses become 1.
    rec->mass = std::isfinite(b.mass) && b.mass > 0 ? b.mass : 1.0f;
    b.record_ = rec.get();
    b.physics_ = this;
    Impl& impl = *impl_;
    impl.Queue(*rec);
    rec->watch = &impl.WatchFor(b.transform());
    rec->watch->body = rec.get();
    impl.bodyChecks.push_back({&b, rec.get()});
    impl.MarkMembersDirty(*rec);
    impl.bodies.push_back(std::move(rec));
    // Colliders remember the epoch at which they looked for their owner, so a new value marks
    // those answers as out of date.
    ++impl.bodyEpoch;
    // The colliders below may belong to it now.
    b.entity()->VisitDown(false, [&](const Entity& e) {
        for (const auto& component : e.components())
            if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->record_) impl.Queue(*c->record_);
        return true;
    });
}

void PhysicsWorld::Unregister(RigidBody& b) {
    BodyRecord* rec = b.record_;
    b.record_ = nullptr;
    b.physics_ = nullptr;
    b.pending_ = RigidBody::Pending();
    b.velocity_ = Vec3(0);
    b.angularVelocity_ = Vec3(0);
    if (!rec) return;
    Impl& impl = *impl_;
    impl.RemoveBody(*rec);
    impl.Unqueue(*rec);
    // The dirty list holds plain pointers, so the record must leave it before being freed below.
    if (rec->listedDirty) std::erase(impl.dirtyCompounds, rec);
    impl.Unwatch(rec->watch, nullptr, rec);
    // Its colliders stand alone until the next placement finds them a new owner.
    for (ColliderRecord* c : rec->owned) {
        if (c->role == Role::Standalone && c->inWorld) {
            impl.RayLeave(*c);
            impl.RemoveStandalone(*c);
        }
        impl.SetRole(*c, Role::None);
        c->childIndex = -1;
        // Set directly, since the owned list being walked goes away with the record.
        c->owner = nullptr;
        impl.Queue(*c);
    }
    ++impl.bodyEpoch;
    const size_t index = rec->index;
    std::swap(impl.bodies[index], impl.bodies.back());
    std::swap(impl.bodyChecks[index], impl.bodyChecks.back());
    impl.bodyChecks.pop_back();
    impl.bodies[index]->index = index;
    impl.bodies.pop_back();
}

// ---------------------------------------------------------------- free functions

namespace Physics {

std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float length, uint32_t mask) {
    World* w = World::Current();
    return w ? w->GetSystem<PhysicsWorld>().Raycast(origin, direction, length, mask) : std::nullopt;
}

std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float length, uint32_t mask) {
    World* w = World::Current();
    return w ? w->GetSystem<PhysicsWorld>().RaycastAll(origin, direction, length, mask) : std::vector<RaycastHit>{};
}

Collider2D* OverlapPoint(const Vec2& point, uint32_t mask) {
    World* w = World::Current();
    return w ? w->GetSystem<PhysicsWorld>().OverlapPoint(point, mask) : nullptr;
}

Vec3 gravity() {
    World* w = World::Current();
    // Without a world this gives the same value a new world starts with.
    return w ? w->GetSystem<PhysicsWorld>().gravity() : Vec3(0, -9.81f, 0);
}

void SetGravity(const Vec3& g) {
    // Without a current world the value is dropped, not kept for a later one.
    if (World* w = World::Current()) w->GetSystem<PhysicsWorld>().SetGravity(g);
}

}  // namespace Physics

}  // namespace vx
