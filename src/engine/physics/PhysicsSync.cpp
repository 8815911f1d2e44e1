#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <new>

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

// Through the entity, inline: the sync reads it for the bodies of moved members.
const Transform& PlaceOf(const Component& c) { return c.entity()->transform(); }

// Bullet's objects start with their table pointer and then the world transform, 16-byte
// aligned: one that begins 48 bytes into a line has that transform in the next line alone.
constexpr size_t kObjectLead = 48;
constexpr size_t kObjectBlock = (kObjectLead + sizeof(btCollisionObject) + 63) / 64 * 64;

// The transform's world scale made safe; `known` is a safe scale (SafeScale keeps one as it
// is), so a scale equal to it needs no correcting.
Vec3 SafeScaleOf(const Transform& t, const Vec3& known) {
    const Vec3 scale = t.lossyScale();
    return scale == known ? known : physics::SafeScale(scale);
}

}  // namespace

ObjectPtr PhysicsWorld::Impl::MakeObject() {
    void* block = ::operator new(kObjectBlock, std::align_val_t{64});
    return ObjectPtr(new (static_cast<unsigned char*>(block) + kObjectLead) btCollisionObject());
}

void ObjectDeleter::operator()(btCollisionObject* o) const {
    o->~btCollisionObject();
    ::operator delete(reinterpret_cast<unsigned char*>(o) - kObjectLead, std::align_val_t{64});
}

RecordPool::Ptr RecordPool::Make() {
    ColliderRecord* at;
    if (!free_.empty()) {
        at = free_.back();
        free_.pop_back();
    } else {
        if (used_ == kBlock) {
            blocks_.push_back(std::make_unique<Slot[]>(kBlock));
            used_ = 0;
        }
        at = reinterpret_cast<ColliderRecord*>(blocks_.back()[used_++].bytes);
    }
    return Ptr(new (at) ColliderRecord(), Release{this});
}

void RecordPool::Free(ColliderRecord* r) {
    r->~ColliderRecord();
    free_.push_back(r);
}

void TransformWatch::Reindex() {
    const size_t n = colliders.size();
    nearCount = n <= kNear ? static_cast<uint32_t>(n) : kNear + 1;
    for (size_t k = 0; k < n && k < kNear; ++k) nearIndex[k] = static_cast<uint32_t>(colliders[k]->index);
}

void FieldCheck::Take(const physics::ShapeKey& key) {
    const auto k = static_cast<ColliderKind>(key.kind);
    const bool primitive = k == ColliderKind::Box || k == ColliderKind::Sphere || k == ColliderKind::Capsule;
    kind = primitive ? static_cast<int8_t>(key.kind) : -1;
    trigger = key.trigger;
    for (int i = 0; i < 3; ++i) values[i] = key.center[i];
    for (int i = 0; i < 3; ++i) values[3 + i] = k == ColliderKind::Box ? key.size[i] : key.params[i];
}

void BodyCheck::Take(const BodyRecord& b) {
    taken = b.object != nullptr;
    mass = b.mass;
    drag = b.drag;
    angularDrag = b.angularDrag;
    kinematic = b.kinematic;
    gravity = b.gravity;
    freeze = b.freeze;
}

bool BodyCheck::Changed() const {
    const RigidBody& b = *body;
    return !taken || b.mass != mass || b.drag != drag || b.angularDrag != angularDrag || b.isKinematic != kinematic ||
           b.useGravity != gravity || b.freezeRotation != freeze;
}

bool FieldCheck::Changed() const {
    if (kind < 0) return !record->keyValid || !physics::KeyMatches(*collider, record->key.scale, record->key);
    const Collider& c = *collider;
    if (c.isTrigger != trigger || c.center.x != values[0] || c.center.y != values[1] || c.center.z != values[2]) return true;
    switch (static_cast<ColliderKind>(kind)) {
        case ColliderKind::Box: {
            const Vec3& s = static_cast<const BoxCollider&>(c).size;
            return s.x != values[3] || s.y != values[4] || s.z != values[5];
        }
        case ColliderKind::Sphere: return static_cast<const SphereCollider&>(c).radius != values[3];
        case ColliderKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            return capsule.radius != values[3] || capsule.height != values[4] || static_cast<float>(capsule.direction) != values[5];
        }
        default: return true;
    }
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject* object) {
    if (dynamicBodies == 0) return;  // kinematic bodies never sleep
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    WakeCallback wake;
    broadphase.aabbTest(lo, hi, wake);
}

BodyRecord* PhysicsWorld::Impl::FindOwner(const Entity* e) const {
    for (; e; e = e->parent())
        if (const RigidBody* rb = e->GetComponent<RigidBody>(); rb && rb->record_) return rb->record_;
    return nullptr;
}

// Changes of parent are rare (a corpse left behind, a passenger boarding), so on a sync after
// one every collider's owner is looked up from its entity, and only those whose owner is no
// longer the one they know are brought up to date. Frames that only spawn, destroy or move
// things never come here.
void PhysicsWorld::Impl::RecheckOwners() {
    parentsSeen = Entity::ParentVersion();
    const size_t n = fieldChecks.size();
    for (size_t i = 0; i < n; ++i) {
        ColliderRecord& c = *fieldChecks[i].record;
        if (FindOwner(fieldChecks[i].entity) == c.owner) continue;
        c.epochSeen = 0;  // no epoch: the next update looks for its owner
        QueueAt(static_cast<uint32_t>(i));
    }
}

void PhysicsWorld::Impl::Leave(ColliderRecord& c) {
    if (c.role == Role::Standalone && c.inWorld) {
        RayLeave(c);
        WakeAround(c.object.get());
        RemoveStandalone(c);
    } else if (c.role == Role::Member && c.owner) {
        auto& list = c.owner->members;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        MarkMembersDirty(*c.owner);
        WatchLayer(c, false);
    }
    c.childIndex = -1;
    SetRole(c, Role::None);
}

void PhysicsWorld::Impl::SetRole(ColliderRecord& c, Role role) {
    c.role = role;
    uint8_t& flags = colliderFlags[c.index];
    flags = role == Role::Member ? flags | kMemberFlag : flags & ~kMemberFlag;
}

// World placement of the shape from the entity's transform; false when it is not finite.
bool PhysicsWorld::Impl::ShapeWorldTransform(const ColliderRecord& c, btTransform& out) {
    const Transform& t = *c.place;
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!Finite(p) || !Finite(q)) return false;
    const Vec3& offset = c.offset;
    out = btTransform(Bt(q), Bt(offset.x == 0 && offset.y == 0 && offset.z == 0 ? p : p + q * offset));
    return true;
}

void PhysicsWorld::Impl::PlaceStandalone(ColliderRecord& c) {
    c.placedVersion = c.place->version();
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
    const bool solid = c.solid;
    if (c.inWorld && solid && dynamicBodies > 0) WakeAround(&o);
    // Written in place: setWorldTransform also counts a revision, in a line of its own, that
    // nothing reads.
    o.getWorldTransform() = xf;
    if (c.inWorld) {
        // A solid outside Bullet's broad phase has no proxy to update (its handle is not read).
        if ((!c.detached || c.admittedIndex >= 0) && o.getBroadphaseHandle()) world.updateSingleAabb(&o);
        RayMoved(c);
    } else {
        if (!solid) {
            // Triggers stay awake, in Bullet's object list, so that they meet static colliders too.
            world.addCollisionObject(&o, kGroupTrigger, kMaskTrigger);
        } else {
            // Static solids sleep (Bullet then leaves them alone) and never enter its object
            // list, which its every step walks; its broad phase holds them while they are near
            // something they can meet (AdmitNear).
            o.forceActivationState(ISLAND_SLEEPING);
            AddStatic(c);
        }
        c.inWorld = true;
        RayEnter(c);
    }
    if (solid && dynamicBodies > 0) WakeAround(&o);
}

void PhysicsWorld::Impl::EnterStandalone(ColliderRecord& c) {
    if (!c.object) {
        c.object = MakeObject();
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
    SetRole(c, Role::Standalone);
    PlaceStandalone(c);
}

// Placement in the owner's frame; false when it did not change.
bool PhysicsWorld::Impl::UpdateRelative(ColliderRecord& c) {
    const Transform& t = PlaceOf(*c.collider);
    const Transform& bt = PlaceOf(*c.owner->body);
    c.placedVersion = t.version();
    if (&t == &bt) {  // on the body's own entity: only its offset, which changes with its shape
        if (c.relative.getOrigin() == Bt(c.built.offset) && c.relative.getBasis() == btMatrix3x3::getIdentity()) return false;
        c.relative = btTransform(btQuaternion::getIdentity(), Bt(c.built.offset));
        return true;
    }
    const Vec3 p = t.position(), bp = bt.position();
    const Quat q = t.rotation(), bq = bt.rotation();
    if (!Finite(p) || !Finite(q) || !Finite(bp) || !Finite(bq)) return false;
    const Quat inv = glm::inverse(bq);
    const Vec3 relPos = inv * (p + q * c.built.offset - bp);
    const Quat relRot = glm::normalize(inv * q);
    return SetRelative(c, btTransform(Bt(relRot), Bt(relPos)));
}

bool PhysicsWorld::Impl::SetRelative(ColliderRecord& c, const btTransform& next) {
    const btVector3 dp = next.getOrigin() - c.relative.getOrigin();
    const btQuaternion oldRot = c.relative.getRotation();
    const float dq = std::fabs(std::fabs(oldRot.dot(next.getRotation())) - 1.0f);
    if (dp.length2() < 1e-12f && dq < 1e-7f) return false;
    c.relative = next;
    return true;
}

void PhysicsWorld::Impl::EnterMember(ColliderRecord& c) {
    SetRole(c, Role::Member);
    c.relative.setIdentity();
    UpdateRelative(c);
    c.owner->members.push_back(&c);
    MarkMembersDirty(*c.owner);
    WatchLayer(c, true);
}

void PhysicsWorld::Impl::SyncCollider(ColliderRecord& c) {
    const Transform& t = *c.place;
    // The common case of a moving crowd: a member on its body's own entity, moved with it. Its
    // place in the body's frame stays; only a new scale or new fields change its shape.
    if (c.role == Role::Member && c.keyValid && c.owner && c.epochSeen == bodyEpoch && c.watch && c.onOwnersTransform &&
        c.parentSeen == t.parentTransform() && !FieldsChanged(c)) {
        if (t.version() == c.scaleVersion) return;
        if (SafeScaleOf(t, c.scale) == c.scale) {
            c.scaleVersion = c.placedVersion = t.version();
            return;
        }
    }
    // A figure's bones, things moved by code: standalone, with the shape and owner they had (a
    // change of either leaves the role), only their placement to take.
    if (c.role == Role::Standalone && c.keyValid && c.epochSeen == bodyEpoch && c.parentSeen == t.parentTransform() &&
        !FieldsChanged(c)) {
        const uint64_t version = t.version();
        if (version == c.scaleVersion || SafeScaleOf(t, c.scale) == c.scale) {
            c.scaleVersion = version;
            if (version != c.placedVersion) PlaceStandalone(c);
            return;
        }
    }
    Collider& col = *c.collider;
    // The world scale can only have changed with the transform's version.
    const Vec3 scale = c.keyValid && t.version() == c.scaleVersion ? c.key.scale : SafeScaleOf(t, c.key.scale);
    bool rebuilt = false;
    // The fields' side-by-side copy answers for boxes, spheres and capsules without a key.
    if (!c.keyValid || scale != c.key.scale || FieldsChanged(c)) {
        if (c.keyValid) c.movedAtSync = syncCount;  // a changing shape is treated as moving
        Leave(c);
        retired.push_back(std::move(c.built));
        c.hasShape = physics::BuildShape(col, scale, c.built);
        c.key = physics::MakeKey(col, scale);  // after corrections
        c.keyValid = true;
        c.TakeShape();
        fieldChecks[c.index].Take(c.key);
        rebuilt = true;
    }
    c.scaleVersion = t.version();
    if (c.epochSeen != bodyEpoch || c.parentSeen != t.parentTransform()) {
        c.epochSeen = bodyEpoch;
        c.parentSeen = t.parentTransform();
        BodyRecord* owner = FindOwner(col.entity());
        if (owner != c.owner) {
            Leave(c);
            SetOwner(c, owner);
        }
        // A watch's body changes only with the epoch (bodies come and go), so this holds until it moves on.
        c.onOwnersTransform = c.owner && c.watch && c.watch->body == c.owner;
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
            c.owner->localBoundsValid = false;
            UpdateBodyAabb(*c.owner);
            MoverMoved(*c.owner);
        }
    }
}

void PhysicsWorld::Impl::Sync(bool everything) {
    // Settling is counted in steps: queries between steps (a shadow's ray every frame, say)
    // sync too, and counting them would let a collider that moves every frame settle and
    // leave again each frame, rebuilding the settled tree each time.
    if (everything) ++syncCount;
    if (parentsSeen != Entity::ParentVersion()) RecheckOwners();
    fullSync = everything;
    if (everything) {
        // Fields are plain members written directly; a step looks at every one. Only a
        // collider whose fields changed goes on to the full update.
        // A body's transform tells of its changes; its fields are compared here.
        const size_t bodyCount = bodyChecks.size();
        for (size_t i = 0; i < bodyCount; ++i) {
            if (i + 8 < bodyCount) __builtin_prefetch(bodyChecks[i + 8].body);
            const BodyCheck& b = bodyChecks[i];
            if (b.Changed() && !b.record->queued) Queue(*b.record);
        }
        const size_t n = fieldChecks.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + 8 < n) {
                __builtin_prefetch(fieldChecks[i + 8].collider);
                if (fieldChecks[i + 8].watchLayer) __builtin_prefetch(fieldChecks[i + 8].entity);
            }
            FieldCheck& f = fieldChecks[i];
            const bool changed = f.Changed();
            // (A changed one is marked as not seen clean in this step, whatever its older mark.)
            f.cleanAt = static_cast<uint32_t>(syncCount) - (changed ? 1u : 0u);
            if (changed && !(colliderFlags[i] & kQueuedFlag)) Queue(*f.record);
            if (f.watchLayer && f.entity->layer != f.layer) {
                f.layer = f.entity->layer;
                RefreshMoverLayer(*f.record);
            }
        }
    }
    for (size_t i = 0; i < queuedBodies.size(); ++i) {
        PrefetchPlacement(queuedBodies, i);
        BodyRecord* b = queuedBodies[i];
        SyncBody(*b);
        bodyChecks[b->index].Take(*b);
    }
    for (BodyRecord* b : queuedBodies) b->queued = false;
    queuedBodies.clear();
    // A moved collider's two lines, then its transform and Bullet object, fetched a few
    // colliders ahead: the records lie far apart.
    const size_t queued = queuedColliders.size();
    for (size_t i = 0; i < queued; ++i) {
        if (i + 8 < queued) {
            const char* ahead = reinterpret_cast<const char*>(queuedColliders[i + 8]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        if (i + 4 < queued) {
            const ColliderRecord& ahead = *queuedColliders[i + 4];
            __builtin_prefetch(ahead.place);
            if (ahead.object) __builtin_prefetch(reinterpret_cast<const char*>(ahead.object.get()) + 16, 1);
        }
        ColliderRecord* c = queuedColliders[i];
        colliderFlags[c->index] &= ~kQueuedFlag;
        SyncCollider(*c);
    }
    queuedColliders.clear();
    for (size_t i = 0; i < dirtyCompounds.size(); ++i) {
        BodyRecord* b = dirtyCompounds[i];
        b->listedDirty = false;
        if (b->membersDirty) RebuildCompound(*b);
    }
    dirtyCompounds.clear();
    fullSync = false;
    retired.clear();
    BalanceTrees();
    MaintainRayTrees();
}

// The transform goes (its entity first lets go of its components, so this is rare): its
// records keep no pointer to the watch.
void PhysicsWorld::Impl::Forget(Transform& t) {
    auto it = watches.find(&t);
    if (it == watches.end()) return;
    for (ColliderRecord* c : it->second->colliders) c->watch = nullptr;
    if (it->second->body) it->second->body->watch = nullptr;
    watches.erase(it);
}

TransformWatch& PhysicsWorld::Impl::WatchFor(Transform& t) {
    std::unique_ptr<TransformWatch>& w = watches[&t];
    if (!w) {
        w = std::make_unique<TransformWatch>();
        w->impl = this;
        w->transform = &t;
        t.SetWatcher(w.get());
    }
    return *w;
}

void PhysicsWorld::Impl::Unwatch(TransformWatch*& w, ColliderRecord* c, BodyRecord* b) {
    if (!w) return;
    if (c) {
        std::erase(w->colliders, c);
        w->Reindex();
    }
    if (b && w->body == b) w->body = nullptr;
    if (w->colliders.empty() && !w->body) {
        w->transform->SetWatcher(nullptr);
        watches.erase(w->transform);
    }
    w = nullptr;
}

// Inline into the watch's notice.
inline void PhysicsWorld::Impl::QueueAt(uint32_t index) {
    uint8_t& flags = colliderFlags[index];
    if (flags & kQueuedFlag) return;
    flags |= kQueuedFlag;
    queuedColliders.push_back(colliders[index].get());
}

void PhysicsWorld::Impl::Queue(BodyRecord& b) {
    if (b.queued) return;
    b.queued = true;
    queuedBodies.push_back(&b);
}

void PhysicsWorld::Impl::Queue(ColliderRecord& c) { QueueAt(static_cast<uint32_t>(c.index)); }

// Inline into the watch's notice: every change of a watched transform comes here.
inline void PhysicsWorld::Impl::Changed(TransformWatch& w) {
    // The step moving a body leaves its members where they are in its frame.
    const uint8_t skip = quietTransforms ? kMemberFlag : 0;
    if (w.nearCount <= TransformWatch::kNear) {
        for (uint32_t k = 0; k < w.nearCount; ++k)
            if (!(colliderFlags[w.nearIndex[k]] & skip)) QueueAt(w.nearIndex[k]);
    } else {
        for (ColliderRecord* c : w.colliders)
            if (!(colliderFlags[c->index] & skip)) Queue(*c);
    }
    if (w.body && !quietTransforms) Queue(*w.body);
}

void TransformWatch::TransformChanged(Transform&) { impl->Changed(*this); }
void TransformWatch::TransformDestroyed(Transform& t) { impl->Forget(t); }

void PhysicsWorld::Impl::Unqueue(ColliderRecord& c) {
    uint8_t& flags = colliderFlags[c.index];
    if (!(flags & kQueuedFlag)) return;
    flags &= ~kQueuedFlag;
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

void PhysicsWorld::Impl::AddStatic(ColliderRecord& c) { c.detached = true; }

void PhysicsWorld::Impl::RemoveStandalone(ColliderRecord& c) {
    btCollisionObject* o = c.object.get();
    if (!c.detached) world.removeCollisionObject(o);
    else Release(c);
    c.detached = false;
    c.inWorld = false;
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
