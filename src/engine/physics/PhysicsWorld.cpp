#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ColliderShapes.h"
#include "engine/physics/RayShapes.h"
#include "engine/physics/RayTree.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeLimits.h"

namespace vx {
namespace {

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 Vx(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat Vx(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
bool Finite(const Vec3& v) { return physics::WithinLimits(v); }  // and within ShapeLimits' range
bool Finite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
std::string Text(const Vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

// Collision groups: static and kinematic solids only meet moving bodies and triggers;
// triggers meet everything, static colliders included.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kMaskDynamic = btBroadphaseProxy::AllFilter;
constexpr int kMaskStatic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskTrigger = btBroadphaseProxy::AllFilter;

// What a Bullet object's user pointer is.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// A contact counts as begun once the shapes are this close; it ends when Bullet drops the
// last contact point of the pair (beyond its breaking threshold), so resting contacts do not flicker.
constexpr float kTouchDistance = 0.001f;
constexpr int kMaxPointsPerPair = 4;
constexpr float kRestingOverlap = 0.005f;
// Query problems in a loop would flood the log; each kind is reported this many times.
constexpr int kQueryReportLimit = 10;
// Ray-tree boxes are this much larger than the shapes' own bounds (plus a share of the
// coordinates' size), so that rounding in the box tests never loses a hit.
constexpr float kRayPad = 0.01f;
constexpr float kRayPadRelative = 1e-5f;
// A standalone collider counts as settled once this many placement updates went by without
// it moving; only settled colliders go into the settled ray tree.
constexpr uint64_t kSettleSyncs = 8;
// The settled tree is rebuilt when this many settled colliders wait outside it (or an eighth
// of its size), or this many of its items were switched off (or a quarter of its size).
constexpr size_t kRebuildMin = 64;

// Keeps a collider out of contact with the body it belongs to.
struct OwnerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const int ownerA = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex2();
        const int ownerB = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex2();
        return ownerA == 0 || ownerA != ownerB;
    }
};

// Wakes sleeping bodies whose bounds meet a box (a static collider moved or went away).
struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* body = btRigidBody::upcast(object); body && !body->isStaticOrKinematicObject() && !body->isActive())
            body->activate(true);
        return true;
    }
};

struct LineCollector : btIDebugDraw {
    std::vector<DebugLine>* out = nullptr;
    int mode = DBG_DrawWireframe;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out->push_back({Vx(from), Vx(to), Color{color.x(), color.y(), color.z(), 1}});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};

}  // namespace

struct BodyRecord;

// What the exact ray test of a box, sphere or capsule needs, copied to where a ray walk reads it.
struct PrimitiveRay {
    physics::RayPrimitive kind = physics::RayPrimitive::None;
    int axis = 1;
    float radius = 0;
    float halfHeight = 0;
    Vec3 halfExtents{0};

    static PrimitiveRay Of(const physics::BuiltShape& s) { return {s.primitive, s.axis, s.radius, s.halfHeight, s.halfExtents}; }
};

// Where a collider's shape lives: nowhere (no valid shape), its own Bullet object (static,
// moved by code, triggers, meshes), or a child of its body's compound shape.
enum class Role { None, Standalone, Member };

struct ColliderRecord {
    Collider* collider = nullptr;
    uint32_t id = 0;
    size_t index = 0;
    physics::ShapeKey key;
    bool keyValid = false;
    uint64_t scaleVersion = 0;  // transform version key.scale was taken at
    physics::BuiltShape built;
    bool hasShape = false;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    Role role = Role::None;
    BodyRecord* owner = nullptr;
    const Entity* parentSeen = nullptr;
    uint64_t epochSeen = 0;
    int childIndex = -1;
    btTransform relative = btTransform::getIdentity();  // member: placement in the body's frame
    uint64_t placedVersion = 0;
    bool badPlacement = false;
    // Where ray queries find a standalone collider in the world: a slot of the settled tree,
    // or the list of movers (Impl::movers).
    int64_t settledSlot = -1;
    int64_t moverIndex = -1;
    uint64_t movedAtSync = 0;  // 0: not moved since it first entered
};

// A settled collider as the settled ray tree holds it, by slot: what its exact ray test
// needs, in one cache line.
struct alignas(64) SettledItem {
    float basis[9];   // the object's world placement as Bullet holds it; settled colliders do not move
    float origin[3];
    float params[3];  // box: half extents; sphere: radius; capsule: radius, half height
    physics::RayPrimitive kind = physics::RayPrimitive::None;  // None: a mesh or height field, tested through Bullet
    int8_t axis = 1;  // capsule
    bool on = false;  // false once the collider moved or left the world

    void Set(const btTransform& placement, const PrimitiveRay& shape) {
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) basis[3 * r + k] = placement.getBasis()[r][k];
            origin[r] = placement.getOrigin()[r];
        }
        kind = shape.kind;
        axis = static_cast<int8_t>(shape.axis);
        const bool box = kind == physics::RayPrimitive::Box;
        params[0] = box ? shape.halfExtents.x : shape.radius;
        params[1] = box ? shape.halfExtents.y : shape.halfHeight;
        params[2] = box ? shape.halfExtents.z : 0;
        on = true;
    }
    btTransform Placement() const {
        return btTransform(btMatrix3x3(basis[0], basis[1], basis[2], basis[3], basis[4], basis[5], basis[6], basis[7], basis[8]),
                           btVector3(origin[0], origin[1], origin[2]));
    }
    PrimitiveRay Shape() const { return {kind, axis, params[0], params[1], Vec3(params[0], params[1], params[2])}; }
};
static_assert(sizeof(SettledItem) == 64);

struct BodyRecord {
    RigidBody* body = nullptr;
    int id = 0;
    size_t index = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> object;
    bool inWorld = false;
    std::vector<ColliderRecord*> members;
    bool membersDirty = true;
    // Settings last given to Bullet (validated).
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool kinematic = false;
    bool gravity = true;
    bool freeze = false;
    uint64_t placedVersion = 0;
    bool badPlacement = false;
    Vec3 stepVelocity{0};  // just before the last step, for collision records
    Vec3 previousPosition{0}, currentPosition{0};
    Quat previousRotation{1, 0, 0, 0}, currentRotation{1, 0, 0, 0};
};

struct ContactTouch {
    ColliderRecord* a = nullptr;  // the lower id
    ColliderRecord* b = nullptr;
    uint64_t key = 0;
    float minDistance = 0;
    std::array<ContactPoint, kMaxPointsPerPair> points;  // normals point toward a
    int count = 0;
};

struct ContactEvent {
    bool trigger = false;
    Handle<Collider> a, b;
    Handle<Entity> entityA, bodyEntityA, entityB, bodyEntityB;
    Handle<RigidBody> bodyA, bodyB;
    Vec3 velocityA{0}, velocityB{0};
    std::array<ContactPoint, kMaxPointsPerPair> points;
    int count = 0;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    OwnerFilter filter;

    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<physics::BuiltShape> retired;  // shapes a compound may still point at until it is rebuilt
    uint32_t nextColliderId = 1;
    int nextBodyId = 1;
    uint64_t bodyEpoch = 1;
    uint64_t seenVersion = 0;
    int balancedLeaves[2] = {0, 0};
    Vec3 gravity{0, -9.81f, 0};

    std::vector<ContactTouch> touches;
    std::unordered_map<uint64_t, uint32_t> touchIndex;
    std::unordered_set<uint64_t> touching, touchingNext;
    std::vector<ContactEvent> events;
    std::map<std::string, int> queryReports;

    // Ray queries walk two flat trees of ours rather than Bullet's: one over settled standalone
    // colliders (the level), rebuilt now and then, and one over bodies and standalone colliders
    // that entered or moved lately, rebuilt at the first query after one of them changed.
    physics::RayTree settledTree;
    std::vector<SettledItem> settledItems;         // by slot
    std::vector<ColliderRecord*> settledColliders;  // by slot
    size_t settledOff = 0;                  // items switched off since the build
    std::vector<ColliderRecord*> movers;
    physics::RayTree moverTree;
    std::vector<const btCollisionObject*> moverObjects;  // by slot
    bool moversChanged = true;
    uint64_t syncCount = 0;
    std::vector<physics::Bounds> scratchBounds;
    std::vector<const btCollisionObject*> scratchObjects;

    Impl() {
        world.setGravity(Bt(gravity));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders keep their bounds until they move; we update those ourselves.
        world.setForceUpdateAllAabbs(false);
        // Bullet re-inserts a share of the fixed tree's leaves every step, which slowly
        // unbalances it; we rebuild the trees ourselves when they grow (BalanceTrees).
        broadphase.m_fupdates = 0;
        // Resting contacts keep this much overlap. At exactly zero Bullet drops the pair of
        // a compound's child now and then (their bounds only touch), and the contact would begin anew.
        world.getSolverInfo().m_linearSlop = kRestingOverlap;
    }

    ~Impl() {
        for (auto& c : colliders)
            if (c->inWorld) world.removeCollisionObject(c->object.get());
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->object.get());
        colliders.clear();
        bodies.clear();
    }

    void ReportQuery(const std::string& what) {
        int& n = queryReports[what];
        if (n >= kQueryReportLimit) return;
        ++n;
        Log::Error("physics query refused: {}{}", what, n == kQueryReportLimit ? " (further ones not reported)" : "");
    }

    // ---------------------------------------------------------------- resolving hits

    ColliderRecord* Resolve(const btCollisionObject* object, int childIndex) const {
        if (object->getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(object->getUserPointer());
        if (object->getUserIndex() == kBodyObject) {
            auto* b = static_cast<BodyRecord*>(object->getUserPointer());
            if (childIndex >= 0 && childIndex < static_cast<int>(b->members.size())) return b->members[childIndex];
        }
        return nullptr;
    }

    // ---------------------------------------------------------------- waking

    void WakeAround(const btCollisionObject* object) {
        btVector3 lo, hi;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
        WakeCallback wake;
        broadphase.aabbTest(lo, hi, wake);
    }

    // ---------------------------------------------------------------- bodies

    btVector3 Inertia(BodyRecord& b, float mass) const {
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(inertia[i]) || inertia[i] <= 0) return btVector3(1, 1, 1) * (0.1f * mass);  // a ball of radius 0.5
        return inertia;
    }

    void ApplyGravity(BodyRecord& b) {
        b.object->setGravity(b.gravity && !b.kinematic ? Bt(gravity) : btVector3(0, 0, 0));
    }

    void AddBody(BodyRecord& b) {
        btRigidBody& o = *b.object;
        if (b.kinematic) {
            // Mass 0 makes Bullet flag the body static, which would stop it following its transform.
            o.setMassProps(0, btVector3(0, 0, 0));
            o.setCollisionFlags((o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                ~btCollisionObject::CF_STATIC_OBJECT);
            o.setLinearVelocity(btVector3(0, 0, 0));
            o.setAngularVelocity(btVector3(0, 0, 0));
            o.forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(&o, kGroupKinematic, kMaskKinematic);
        } else {
            o.setCollisionFlags(o.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            o.setMassProps(b.mass, Inertia(b, b.mass));
            o.forceActivationState(ACTIVE_TAG);
            o.setDeactivationTime(0);
            world.addRigidBody(&o, kGroupDynamic, kMaskDynamic);
        }
        o.setAngularFactor(b.freeze ? 0.0f : 1.0f);
        ApplyGravity(b);
        o.updateInertiaTensor();
        b.inWorld = true;
        moversChanged = true;
    }

    void RemoveBody(BodyRecord& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.object.get());
        b.inWorld = false;
        moversChanged = true;
    }

    void CreateBodyObject(BodyRecord& b) {
        b.compound = std::make_unique<btCompoundShape>(true, 0);
        const Transform& t = b.body->transform();
        btTransform start(Bt(t.rotation()), Bt(t.position()));
        if (!Finite(t.position()) || !Finite(t.rotation())) start.setIdentity();
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get(), Inertia(b, b.mass));
        info.m_startWorldTransform = start;
        info.m_linearDamping = 0;  // drag is ours (see ApplyDrag)
        info.m_angularDamping = 0;
        b.object = std::make_unique<btRigidBody>(info);
        b.object->setUserPointer(&b);
        b.object->setUserIndex(kBodyObject);
        b.object->setUserIndex2(b.id);
        b.object->setFlags(b.object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.object->setLinearVelocity(Bt(b.body->velocity_));
        b.object->setAngularVelocity(Bt(b.body->angularVelocity_));
        b.currentPosition = b.previousPosition = Vx(start.getOrigin());
        b.currentRotation = b.previousRotation = Vx(start.getRotation());
        AddBody(b);
        b.placedVersion = t.version();
        b.membersDirty = true;
    }

    // Checks the body's fields; a bad value is put back to the last good one.
    void ValidateBody(BodyRecord& b) {
        RigidBody& rb = *b.body;
        if (!std::isfinite(rb.mass) || rb.mass <= 0) {
            Log::Error("{}: mass {} must be positive and finite; keeping {}", physics::Describe(rb), rb.mass, b.mass);
            rb.mass = b.mass;
        }
        if (!std::isfinite(rb.drag) || rb.drag < 0) {
            Log::Error("{}: drag {} must be finite and not negative; keeping {}", physics::Describe(rb), rb.drag, b.drag);
            rb.drag = b.drag;
        }
        if (!std::isfinite(rb.angularDrag) || rb.angularDrag < 0) {
            Log::Error("{}: angular drag {} must be finite and not negative; keeping {}", physics::Describe(rb),
                       rb.angularDrag, b.angularDrag);
            rb.angularDrag = b.angularDrag;
        }
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
    }

    void SyncBody(BodyRecord& b) {
        RigidBody& rb = *b.body;
        ValidateBody(b);
        if (!b.object) {
            b.mass = rb.mass;
            b.kinematic = rb.isKinematic;
            b.gravity = rb.useGravity;
            b.freeze = rb.freezeRotation;
            CreateBodyObject(b);
        }
        btRigidBody& o = *b.object;
        if (rb.isKinematic != b.kinematic) {
            RemoveBody(b);
            b.kinematic = rb.isKinematic;
            b.mass = rb.mass;
            AddBody(b);
            o.activate(true);
        }
        if (rb.mass != b.mass) {
            b.mass = rb.mass;
            if (!b.kinematic) {
                o.setMassProps(b.mass, Inertia(b, b.mass));
                o.updateInertiaTensor();
                o.activate(true);
            }
        }
        if (rb.useGravity != b.gravity) {
            b.gravity = rb.useGravity;
            ApplyGravity(b);
            o.activate(true);
        }
        if (rb.freezeRotation != b.freeze) {
            b.freeze = rb.freezeRotation;
            o.setAngularFactor(b.freeze ? 0.0f : 1.0f);
            if (b.freeze) o.setAngularVelocity(btVector3(0, 0, 0));
        }
        const Transform& t = rb.transform();
        if (t.version() == b.placedVersion) return;
        b.placedVersion = t.version();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (!Finite(p) || !Finite(q)) {
            if (!b.badPlacement) Log::Error("{}: position {} is not finite; the body stays where it was", physics::Describe(rb), Text(p));
            b.badPlacement = true;
            return;
        }
        b.badPlacement = false;
        const btTransform xf(Bt(q), Bt(p));
        if (b.kinematic) {
            o.setWorldTransform(xf);  // Bullet derives the kinematic velocity from the move
        } else {
            o.setCenterOfMassTransform(xf);
            o.activate(true);
        }
        b.currentPosition = b.previousPosition = p;
        b.currentRotation = b.previousRotation = q;
        if (b.inWorld) world.updateSingleAabb(&o);
        moversChanged = true;
    }

    void RebuildCompound(BodyRecord& b) {
        b.membersDirty = false;
        if (!b.object) return;
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
        for (size_t i = 0; i < b.members.size(); ++i) {
            ColliderRecord* m = b.members[i];
            m->childIndex = static_cast<int>(i);
            compound->addChildShape(m->relative, m->built.shape.get());
        }
        // A body's shape cannot change while Bullet holds pairs for it.
        const bool wasInWorld = b.inWorld;
        RemoveBody(b);
        b.object->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        if (wasInWorld) AddBody(b);
        b.object->activate(true);
        moversChanged = true;
    }

    // ---------------------------------------------------------------- colliders

    BodyRecord* FindOwner(const Collider& c) const {
        for (const Entity* e = c.entity(); e; e = e->parent())
            if (const RigidBody* rb = e->GetComponent<RigidBody>(); rb && rb->record_) return rb->record_;
        return nullptr;
    }

    void Leave(ColliderRecord& c) {
        if (c.role == Role::Standalone && c.inWorld) {
            RayLeave(c);
            WakeAround(c.object.get());
            world.removeCollisionObject(c.object.get());
            c.inWorld = false;
        } else if (c.role == Role::Member && c.owner) {
            auto& list = c.owner->members;
            list.erase(std::remove(list.begin(), list.end(), &c), list.end());
            c.owner->membersDirty = true;
        }
        c.childIndex = -1;
        c.role = Role::None;
    }

    // World placement of the shape from the entity's transform; false when it is not finite.
    bool ShapeWorldTransform(const ColliderRecord& c, btTransform& out) {
        const Transform& t = c.collider->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (!Finite(p) || !Finite(q)) return false;
        out = btTransform(Bt(q), Bt(p + q * c.built.offset));
        return true;
    }

    void PlaceStandalone(ColliderRecord& c) {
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
            const bool trigger = c.collider->isTrigger;
            world.addCollisionObject(&o, trigger ? kGroupTrigger : kGroupStatic, trigger ? kMaskTrigger : kMaskStatic);
            // Static solids sleep: Bullet then leaves their bounds alone. Triggers stay awake
            // so that they meet static colliders too.
            if (!trigger) o.forceActivationState(ISLAND_SLEEPING);
            c.inWorld = true;
            RayEnter(c);
        }
        if (solid) WakeAround(&o);
    }

    void EnterStandalone(ColliderRecord& c) {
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
    bool UpdateRelative(ColliderRecord& c) {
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

    void EnterMember(ColliderRecord& c) {
        c.role = Role::Member;
        c.relative.setIdentity();
        UpdateRelative(c);
        c.owner->members.push_back(&c);
        c.owner->membersDirty = true;
    }

    void SyncCollider(ColliderRecord& c) {
        Collider& col = *c.collider;
        const Transform& t = col.transform();
        // Every step looks at every collider, so the unchanged case stays cheap: the world
        // scale can only have changed with the transform's version.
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
                c.owner = owner;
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
                moversChanged = true;
            }
        }
    }

    void Sync() {
        ++syncCount;
        seenVersion = Transform::LatestVersion();
        for (auto& b : bodies) SyncBody(*b);
        for (auto& c : colliders) SyncCollider(*c);
        for (auto& b : bodies)
            if (b->membersDirty) RebuildCompound(*b);
        retired.clear();
        BalanceTrees();
        MaintainRayTrees();
    }

    // Bullet's bounds trees grow one leaf at a time: a scene load, or static colliders that
    // Bullet moves from its moving tree to its fixed one, leave them lopsided. Once a tree has
    // grown by an eighth it is rebuilt, so that rays walk a balanced tree.
    void BalanceTrees() {
        for (int i = 0; i < 2; ++i) {
            btDbvt& tree = broadphase.m_sets[i];
            if (tree.m_leaves < balancedLeaves[i]) balancedLeaves[i] = tree.m_leaves;
            if (tree.m_leaves > balancedLeaves[i] + std::max(64, balancedLeaves[i] / 8)) {
                tree.optimizeTopDown();
                balancedLeaves[i] = tree.m_leaves;
            }
        }
    }

    // ---------------------------------------------------------------- ray trees

    void RayEnter(ColliderRecord& c) {
        c.moverIndex = static_cast<int64_t>(movers.size());
        movers.push_back(&c);
        moversChanged = true;
    }

    void SwitchOff(ColliderRecord& c) {
        settledItems[c.settledSlot].on = false;
        c.settledSlot = -1;
        ++settledOff;
    }

    void RayMoved(ColliderRecord& c) {
        c.movedAtSync = syncCount;
        if (c.settledSlot >= 0) {
            SwitchOff(c);
            RayEnter(c);
        }
        moversChanged = true;
    }

    void RayLeave(ColliderRecord& c) {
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

    bool Settled(const ColliderRecord& c) const { return c.movedAtSync == 0 || syncCount - c.movedAtSync >= kSettleSyncs; }

    // The object's world bounds, padded (see kRayPad).
    static physics::Bounds RayBounds(const btCollisionObject& o) {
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

    void MaintainRayTrees() {
        size_t waiting = 0;
        for (const ColliderRecord* c : movers) waiting += Settled(*c);
        const size_t live = settledItems.size() - settledOff;
        if (waiting >= std::max(kRebuildMin, live / 8) || settledOff >= std::max(kRebuildMin, live / 4)) RebuildSettled();
    }

    // The settled tree over its items still on and every settled mover.
    void RebuildSettled() {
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

    void RebuildMovers() {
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

    // ---------------------------------------------------------------- stepping

    void ApplyPending(BodyRecord& b, float dt) {
        RigidBody::Pending& p = b.body->pending_;
        if (!p.any) return;
        if (!b.kinematic) {
            btRigidBody& o = *b.object;
            const float invMass = 1.0f / b.mass;
            const Vec3 dv = (p.force * dt + p.impulse) * invMass + p.acceleration * dt + p.velocityChange;
            o.setLinearVelocity(o.getLinearVelocity() + Bt(dv));
            if (!b.freeze) {
                o.updateInertiaTensor();
                const btVector3 dw = o.getInvInertiaTensorWorld() * Bt(p.torque * dt + p.angularImpulse) +
                                     Bt(p.angularAcceleration * dt + p.angularVelocityChange);
                o.setAngularVelocity(o.getAngularVelocity() + dw);
            }
            o.activate(true);
        }
        p = RigidBody::Pending();
    }

    void AfterStep(BodyRecord& b, float dt) {
        btRigidBody& o = *b.object;
        if (b.kinematic || !o.isActive()) return;
        if (b.drag > 0) o.setLinearVelocity(o.getLinearVelocity() * (1.0f / (1.0f + b.drag * dt)));
        if (b.angularDrag > 0) o.setAngularVelocity(o.getAngularVelocity() * (1.0f / (1.0f + b.angularDrag * dt)));
        const btTransform& xf = o.getWorldTransform();
        b.previousPosition = b.currentPosition;
        b.previousRotation = b.currentRotation;
        b.currentPosition = Vx(xf.getOrigin());
        b.currentRotation = glm::normalize(Vx(xf.getRotation()));
        Transform& t = b.body->transform();
        t.SetPosition(b.currentPosition);
        t.SetRotation(b.currentRotation);
        b.placedVersion = t.version();
    }

    // ---------------------------------------------------------------- contacts

    void GatherTouches() {
        touches.clear();
        touchIndex.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                ColliderRecord* a = Resolve(m->getBody0(), pt.m_index0);
                ColliderRecord* b = Resolve(m->getBody1(), pt.m_index1);
                if (!a || !b || a == b) continue;
                btVector3 normal = pt.m_normalWorldOnB;  // from body 1 toward body 0
                if (a->id > b->id) {
                    std::swap(a, b);
                    normal = -normal;
                }
                const uint64_t key = (static_cast<uint64_t>(a->id) << 32) | b->id;
                auto [it, added] = touchIndex.try_emplace(key, static_cast<uint32_t>(touches.size()));
                if (added) {
                    ContactTouch t;
                    t.a = a;
                    t.b = b;
                    t.key = key;
                    t.minDistance = pt.getDistance();
                    touches.push_back(t);
                }
                ContactTouch& t = touches[it->second];
                t.minDistance = std::min(t.minDistance, pt.getDistance());
                if (t.count < kMaxPointsPerPair) {
                    const Vec3 point = Vx((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                    t.points[t.count++] = ContactPoint{point, Vx(normal), pt.getDistance()};
                }
            }
        }
    }

    Vec3 SideVelocity(const ColliderRecord& c) const {
        return c.role == Role::Member && c.owner ? c.owner->stepVelocity : Vec3(0);
    }

    static bool IsDynamicMember(const ColliderRecord& c) {
        return c.role == Role::Member && c.owner && !c.owner->kinematic;
    }

    void FindNewContacts() {
        GatherTouches();
        events.clear();
        touchingNext.clear();
        for (const ContactTouch& t : touches) {
            const bool was = touching.count(t.key) > 0;
            if (!was && t.minDistance > kTouchDistance) continue;
            touchingNext.insert(t.key);
            if (was) continue;
            const bool trigger = t.a->collider->isTrigger || t.b->collider->isTrigger;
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
        touching.swap(touchingNext);
    }

    void ForgetContactsOf(uint32_t id) {
        for (auto it = touching.begin(); it != touching.end();) {
            if (static_cast<uint32_t>(*it >> 32) == id || static_cast<uint32_t>(*it) == id) it = touching.erase(it);
            else ++it;
        }
    }
};

// ---------------------------------------------------------------- delivery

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
        std::vector<Handle<Behaviour>> receivers;
        for (const auto& c : e->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) receivers.emplace_back(b);
        for (const Handle<Behaviour>& r : receivers) {
            Collider* selfCollider = self.get();
            Collider* otherCollider = other.get();
            if (!selfCollider || !otherCollider || !selfCollider->IsRegistered() || !otherCollider->IsRegistered()) return;
            Entity* receiverEntity = h.get();
            if (!receiverEntity || !receiverEntity->IsActiveInHierarchy()) break;
            Behaviour* b = r.get();
            if (!b || !b->IsActiveAndEnabled()) continue;
            call(*b, *otherCollider);
        }
    }
}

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
    c.relativeVelocity = forA ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
    return c;
}

void Deliver(const std::vector<ContactEvent>& events) {
    for (const ContactEvent& e : events) {
        if (e.trigger) {
            auto enter = [](Behaviour& b, Collider& other) { b.OnTriggerEntered(other); };
            DeliverTo(e.entityA, e.bodyEntityA, e.a, e.b, enter);
            DeliverTo(e.entityB, e.bodyEntityB, e.b, e.a, enter);
        } else {
            const Collision forA = MakeCollision(e, true);
            const Collision forB = MakeCollision(e, false);
            DeliverTo(e.entityA, e.bodyEntityA, e.a, e.b, [&](Behaviour& b, Collider&) { b.OnCollisionBegan(forA); });
            DeliverTo(e.entityB, e.bodyEntityB, e.b, e.a, [&](Behaviour& b, Collider&) { b.OnCollisionBegan(forB); });
        }
    }
}

// Ray queries: nearest or every hit, filtered by the collider's layer. Candidates come from
// our ray trees; boxes, spheres and capsules are tested exactly by our own code, meshes and
// height fields by Bullet.
struct RayQuery {
    const PhysicsWorld::Impl* impl = nullptr;
    uint32_t mask = 0;
    float length = 0;
    Vec3 origin{0}, direction{0};
    btVector3 from, to;
    std::vector<RaycastHit>* all = nullptr;  // null: nearest only
    RaycastHit nearest;
    bool found = false;

    bool Wants(const ColliderRecord* c) const {
        return c && c->collider && Layers::InMask(c->collider->layer(), mask);
    }
    float Reach() const { return all || !found ? length : nearest.distance; }

    void Report(const ColliderRecord& c, float t, const Vec3& normal) {
        RaycastHit hit;
        hit.point = origin + direction * t;
        hit.normal = Math::Normalized(normal);
        hit.distance = t;
        hit.collider = c.collider;
        hit.entity = c.collider->entity();
        if (c.owner) hit.rigidbody = c.owner->body;
        hit.isTerrain = c.collider->IsTerrain();
        if (!all) {
            if (found && t >= nearest.distance) return;
            nearest = hit;
            found = true;
            return;
        }
        // One hit per collider (a mesh may report several triangles): the nearest.
        for (RaycastHit& h : *all) {
            if (h.collider == hit.collider) {
                if (t < h.distance) h = hit;
                return;
            }
        }
        all->push_back(hit);
    }

    // The exact test first, the layer after: most candidates miss, and the layer is a few
    // pointers away.
    void TestPrimitive(const ColliderRecord& c, const PrimitiveRay& s, const btTransform& placement) {
        float t = 0;
        Vec3 normal(0);
        if (HitPrimitive(s, placement, t, normal) && Wants(&c)) Report(c, t, normal);
    }
    // The exact test alone: on a hit, t and the world normal.
    bool HitPrimitive(const PrimitiveRay& s, const btTransform& placement, float& t, Vec3& normal) const {
        const Vec3 p = Vx(placement.invXform(from));
        const Vec3 d = Vx(placement.getBasis().transpose() * Bt(direction));
        Vec3 n(0);
        bool hit = false;
        switch (s.kind) {
            case physics::RayPrimitive::Box: hit = physics::RayBox(p, d, s.halfExtents, Reach(), t, n); break;
            case physics::RayPrimitive::Sphere: hit = physics::RaySphere(p, d, s.radius, Reach(), t, n); break;
            case physics::RayPrimitive::Capsule:
                hit = physics::RayCapsule(p, d, s.radius, s.halfHeight, s.axis, Reach(), t, n);
                break;
            case physics::RayPrimitive::None: break;
        }
        if (hit) normal = Vx(placement.getBasis() * Bt(n));
        return hit;
    }

    // Meshes and height fields through Bullet's own triangle ray test.
    struct BulletHits : btCollisionWorld::RayResultCallback {
        RayQuery* query = nullptr;
        const ColliderRecord* collider = nullptr;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            query->Report(*collider, r.m_hitFraction * query->length, Vx(n));
            return query->all ? m_closestHitFraction : r.m_hitFraction;
        }
    };
    void TestBullet(const ColliderRecord& c, const btCollisionObject* o) {
        BulletHits hits;
        hits.query = this;
        hits.collider = &c;
        hits.m_closestHitFraction = Reach() / length;
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(from);
        b.setOrigin(to);
        btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                        o->getWorldTransform(), hits);
    }

    void TestObject(const btCollisionObject* o) {
        if (o->getUserIndex() == kColliderObject) {
            const auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
            if (c->built.primitive != physics::RayPrimitive::None) TestPrimitive(*c, PrimitiveRay::Of(c->built), o->getWorldTransform());
            else if (Wants(c)) TestBullet(*c, o);
        } else if (o->getUserIndex() == kBodyObject) {
            const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
            for (size_t i = 0; i < b->members.size(); ++i) {
                const ColliderRecord* m = b->members[i];
                if (!m || m->childIndex != static_cast<int>(i)) continue;
                TestPrimitive(*m, PrimitiveRay::Of(m->built), o->getWorldTransform() * b->compound->getChildTransform(static_cast<int>(i)));
            }
        }
    }
};


}  // namespace

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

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
    dirty_ = false;
    impl_->Sync();
}

namespace {
// Checks a ray; false (with an error) when it cannot be cast. Infinite lengths become the longest ray.
bool PrepareRay(PhysicsWorld::Impl& impl, const Vec3& origin, const Vec3& direction, float length, Vec3& unit,
                float& useLength) {
    if (!Finite(origin)) {
        impl.ReportQuery("ray origin " + Text(origin) + " is not finite");
        return false;
    }
    const float dirLength = glm::length(direction);
    if (!std::isfinite(dirLength) || dirLength < 1e-12f) {
        impl.ReportQuery("ray direction " + Text(direction) + " has no length or is not finite");
        return false;
    }
    if (std::isnan(length) || length < 0) {
        impl.ReportQuery(fmt::format("ray length {} is negative or not a number", length));
        return false;
    }
    unit = direction / dirLength;
    useLength = std::min(length, Physics::kMaxRayLength);
    return useLength > 0;
}
}  // namespace

namespace {
// A prepared query, or false when the ray cannot be cast (with an error for bad input).
bool StartRay(PhysicsWorld::Impl& impl, const Vec3& origin, const Vec3& direction, float length, uint32_t mask,
              RayQuery& q) {
    Vec3 unit;
    float len = 0;
    if (!PrepareRay(impl, origin, direction, length, unit, len)) return false;
    q.impl = &impl;
    q.mask = mask;
    q.length = len;
    q.origin = origin;
    q.direction = unit;
    q.from = Bt(origin);
    q.to = Bt(origin + unit * len);
    return true;
}

// Walks our ray trees: bodies and movers first (a near hit there shortens a nearest query's
// reach through the much larger settled tree), then the settled colliders.
void CastThroughTrees(PhysicsWorld::Impl& impl, RayQuery& q) {
    if (impl.moversChanged) impl.RebuildMovers();
    const physics::RaySegment ray(q.origin, q.direction);
    impl.moverTree.Cast(ray, q.length, [&](uint32_t slot, float) {
        q.TestObject(impl.moverObjects[slot]);
        return q.Reach();
    });
    impl.settledTree.Cast(ray, q.Reach(), [&](uint32_t slot, float) {
        const SettledItem& item = impl.settledItems[slot];
        if (!item.on) return q.Reach();
        if (item.kind == physics::RayPrimitive::None) {
            q.TestObject(impl.settledColliders[slot]->object.get());
            return q.Reach();
        }
        float t = 0;
        Vec3 normal(0);
        if (q.HitPrimitive(item.Shape(), item.Placement(), t, normal)) {
            const ColliderRecord* c = impl.settledColliders[slot];
            if (q.Wants(c)) q.Report(*c, t, normal);
        }
        return q.Reach();
    });
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float length, uint32_t mask) {
    RayQuery q;
    if (!StartRay(*impl_, origin, direction, length, mask, q)) return std::nullopt;
    if (dirty_ || Transform::LatestVersion() != impl_->seenVersion) SyncTransforms();
    CastThroughTrees(*impl_, q);
    if (!q.found) return std::nullopt;
    return q.nearest;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float length, uint32_t mask) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, length, mask, out);
    return out;
}

size_t PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float length, uint32_t mask,
                                std::vector<RaycastHit>& out) {
    out.clear();
    RayQuery q;
    if (!StartRay(*impl_, origin, direction, length, mask, q)) return 0;
    if (dirty_ || Transform::LatestVersion() != impl_->seenVersion) SyncTransforms();
    q.all = &out;
    CastThroughTrees(*impl_, q);
    return out.size();
}

size_t PhysicsWorld::RaycastAllBruteForce(const Vec3& origin, const Vec3& direction, float length, uint32_t mask,
                                          std::vector<RaycastHit>& out) {
    out.clear();
    RayQuery q;
    if (!StartRay(*impl_, origin, direction, length, mask, q)) return 0;
    if (dirty_ || Transform::LatestVersion() != impl_->seenVersion) SyncTransforms();
    q.all = &out;
    // The same exact tests as above, on every object, with no bounds in the way.
    for (auto& c : impl_->colliders)
        if (c->inWorld) q.TestObject(c->object.get());
    for (auto& b : impl_->bodies)
        if (b->inWorld) q.TestObject(b->object.get());
    return out.size();
}

void PhysicsWorld::PhysicsStep(World&, float step) {
    if (!(step > 0) || !std::isfinite(step)) return;
    SyncTransforms();
    Impl& impl = *impl_;
    for (auto& b : impl.bodies) {
        if (!b->inWorld) continue;
        impl.ApplyPending(*b, step);
        b->stepVelocity = Vx(b->object->getLinearVelocity());
    }
    impl.world.stepSimulation(step, 0, step);
    impl.BalanceTrees();
    if (!impl.bodies.empty()) impl.moversChanged = true;  // the step moved them
    for (auto& b : impl.bodies)
        if (b->inWorld) impl.AfterStep(*b, step);
    impl.FindNewContacts();
    if (impl.events.empty()) return;
    const std::vector<ContactEvent> events = std::move(impl.events);
    impl.events.clear();
    Deliver(events);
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
        if (!b->object) continue;
        impl_->ApplyGravity(*b);
        b->object->activate(true);
    }
}

size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }

PhysicsWorld::RayTreeCounts PhysicsWorld::RayTrees() const {
    return {impl_->settledItems.size() - impl_->settledOff, impl_->settledOff, impl_->movers.size()};
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
    if (c.record_) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->id = impl_->nextColliderId++;
    if (impl_->nextColliderId == 0) impl_->nextColliderId = 1;
    rec->index = impl_->colliders.size();
    c.record_ = rec.get();
    c.physics_ = this;
    impl_->colliders.push_back(std::move(rec));
    dirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderRecord* rec = c.record_;
    c.record_ = nullptr;
    c.physics_ = nullptr;
    if (!rec) return;
    Impl& impl = *impl_;
    BodyRecord* owner = rec->role == Role::Member ? rec->owner : nullptr;
    impl.Leave(*rec);
    // Out of queries at once: the body's compound must stop pointing at this shape now.
    if (owner && owner->membersDirty) impl.RebuildCompound(*owner);
    impl.ForgetContactsOf(rec->id);
    const size_t index = rec->index;
    std::swap(impl.colliders[index], impl.colliders.back());
    impl.colliders[index]->index = index;
    impl.colliders.pop_back();
}

void PhysicsWorld::Register(RigidBody& b) {
    if (b.record_) return;
    auto rec = std::make_unique<BodyRecord>();
    rec->body = &b;
    rec->id = impl_->nextBodyId++;
    rec->index = impl_->bodies.size();
    rec->mass = std::isfinite(b.mass) && b.mass > 0 ? b.mass : 1.0f;
    b.record_ = rec.get();
    b.physics_ = this;
    impl_->bodies.push_back(std::move(rec));
    ++impl_->bodyEpoch;
    dirty_ = true;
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
    // Its colliders stand alone until the next placement finds them a new owner.
    for (auto& c : impl.colliders) {
        if (c->owner != rec) continue;
        if (c->role == Role::Standalone && c->inWorld) {
            impl.RayLeave(*c);
            impl.world.removeCollisionObject(c->object.get());
            c->inWorld = false;
        }
        c->role = Role::None;
        c->childIndex = -1;
        c->owner = nullptr;
    }
    ++impl.bodyEpoch;
    dirty_ = true;
    const size_t index = rec->index;
    std::swap(impl.bodies[index], impl.bodies.back());
    impl.bodies[index]->index = index;
    impl.bodies.pop_back();
}

void PhysicsWorld::Register(Collider2D& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.activation_ = ++activations2D_;
    colliders2D_.push_back(&c);
    if (auto* box = dynamic_cast<BoxCollider2D*>(&c)) {
        if (!(box->size.x >= 0 && box->size.y >= 0) || !std::isfinite(box->size.x) || !std::isfinite(box->size.y))
            Log::Error("{}: size ({}, {}) must be finite and not negative; it is never hit", physics::Describe(c),
                       box->size.x, box->size.y);
    } else if (auto* circle = dynamic_cast<CircleCollider2D*>(&c)) {
        if (!(circle->radius >= 0) || !std::isfinite(circle->radius))
            Log::Error("{}: radius {} must be finite and not negative; it is never hit", physics::Describe(c),
                       circle->radius);
    }
}

void PhysicsWorld::Unregister(Collider2D& c) {
    if (c.physics_ != this) return;
    c.physics_ = nullptr;
    colliders2D_.erase(std::remove(colliders2D_.begin(), colliders2D_.end(), &c), colliders2D_.end());
}

// ---------------------------------------------------------------- 2D

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(const Vec2& point, uint32_t mask) const {
    std::vector<Collider2D*> out;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        impl_->ReportQuery(fmt::format("2D point ({}, {}) is not finite", point.x, point.y));
        return out;
    }
    for (Collider2D* c : colliders2D_)
        if (Layers::InMask(c->entity()->layer, mask) && c->OverlapPoint(point)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) {
        const float za = a->transform().position().z, zb = b->transform().position().z;
        if (za != zb) return za < zb;
        return a->activation_ > b->activation_;
    });
    return out;
}

Collider2D* PhysicsWorld::OverlapPoint(const Vec2& point, uint32_t mask) const {
    const std::vector<Collider2D*> all = OverlapPointAll(point, mask);
    return all.empty() ? nullptr : all.front();
}

// ---------------------------------------------------------------- bodies for RigidBody

Vec3 PhysicsWorld::BodyVelocity(const RigidBody& b) const {
    return b.record_ && b.record_->object ? Vx(b.record_->object->getLinearVelocity()) : b.velocity_;
}

Vec3 PhysicsWorld::BodyAngularVelocity(const RigidBody& b) const {
    return b.record_ && b.record_->object ? Vx(b.record_->object->getAngularVelocity()) : b.angularVelocity_;
}

void PhysicsWorld::SetBodyVelocity(RigidBody& b, const Vec3& v, bool angular) {
    if (!b.record_ || !b.record_->object) return;  // taken from the component when the body is made
    btRigidBody& o = *b.record_->object;
    if (angular) o.setAngularVelocity(Bt(v));
    else o.setLinearVelocity(Bt(v));
    o.activate(true);
}

bool PhysicsWorld::BodySleeping(const RigidBody& b) const {
    return b.record_ && b.record_->object && !b.record_->kinematic && !b.record_->object->isActive();
}

void PhysicsWorld::SetBodySleeping(RigidBody& b, bool sleeping) {
    if (!b.record_ || !b.record_->object || b.record_->kinematic) return;
    btRigidBody& o = *b.record_->object;
    if (sleeping) {
        o.setLinearVelocity(btVector3(0, 0, 0));
        o.setAngularVelocity(btVector3(0, 0, 0));
        o.setActivationState(ISLAND_SLEEPING);
    } else {
        o.activate(true);
    }
}

bool PhysicsWorld::BodyBounds(RigidBody& b, Vec3& min, Vec3& max) {
    if (!b.record_) return false;
    if (dirty_ || Transform::LatestVersion() != impl_->seenVersion) SyncTransforms();
    if (!b.record_->object || b.record_->compound->getNumChildShapes() == 0) return false;
    btVector3 lo, hi;
    b.record_->object->getAabb(lo, hi);
    min = Vx(lo);
    max = Vx(hi);
    return true;
}

void PhysicsWorld::BodyDrawPose(const RigidBody& b, Vec3& position, Quat& rotation) const {
    const BodyRecord* r = b.record_;
    if (!r || !r->object || r->kinematic) return;
    const Time& time = b.world().time();
    const float alpha = time.fixedDeltaTime > 0 ? Math::Clamp01(static_cast<float>(time.fixedAccumulator / time.fixedDeltaTime)) : 0.0f;
    if (b.interpolation == Interpolation::Interpolate) {
        position = Math::Lerp(r->previousPosition, r->currentPosition, alpha);
        rotation = Math::Slerp(r->previousRotation, r->currentRotation, alpha);
    } else if (b.interpolation == Interpolation::Extrapolate) {
        position = r->currentPosition + Vx(r->object->getLinearVelocity()) * (alpha * time.fixedDeltaTime);
        rotation = r->currentRotation;
    }
}

// ---------------------------------------------------------------- debug drawing

void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& out) {
    SyncTransforms();
    LineCollector lines;
    lines.out = &out;
    impl_->world.setDebugDrawer(&lines);
    const btVector3 staticColor(0.6f, 0.6f, 0.6f), triggerColor(0.2f, 0.9f, 0.3f);
    const btVector3 dynamicColor(1.0f, 0.6f, 0.1f), kinematicColor(0.3f, 0.5f, 1.0f), sleepingColor(0.5f, 0.35f, 0.1f);
    for (auto& c : impl_->colliders) {
        if (!c->inWorld) continue;
        const btCollisionObject& o = *c->object;
        impl_->world.debugDrawObject(o.getWorldTransform(), o.getCollisionShape(),
                                     c->collider->isTrigger ? triggerColor : staticColor);
    }
    for (auto& b : impl_->bodies) {
        if (!b->inWorld) continue;
        const btRigidBody& o = *b->object;
        const btVector3 color = b->kinematic ? kinematicColor : o.isActive() ? dynamicColor : sleepingColor;
        impl_->world.debugDrawObject(o.getWorldTransform(), o.getCollisionShape(), color);
    }
    impl_->world.setDebugDrawer(nullptr);
    std::vector<Vec3> outline;
    const Color color2D{0.9f, 0.9f, 0.2f, 1};
    for (const Collider2D* c : colliders2D_) {
        outline.clear();
        c->Outline(outline);
        for (size_t i = 0; i < outline.size(); ++i)
            out.push_back({outline[i], outline[(i + 1) % outline.size()], color2D});
    }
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
    return w ? w->GetSystem<PhysicsWorld>().gravity() : Vec3(0, -9.81f, 0);
}

void SetGravity(const Vec3& g) {
    if (World* w = World::Current()) w->GetSystem<PhysicsWorld>().SetGravity(g);
}

}  // namespace Physics
}  // namespace vx
