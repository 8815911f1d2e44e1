#pragma once
// Inside the physics world: the records kept for colliders and bodies beside their Bullet
// objects, and the Bullet scene itself. Shared by the PhysicsWorld and Physics*.cpp files only;
// nothing outside the physics directory includes it.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/ColliderShapes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayTree.h"
#include "engine/physics/ShapeLimits.h"

namespace vx {
namespace physics {

inline btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 Vx(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat Vx(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline bool Finite(const Vec3& v) { return WithinLimits(v); }  // and within ShapeLimits' range
inline bool Finite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
inline std::string Text(const Vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

// Collision groups: static and kinematic solids only meet moving bodies and triggers;
// triggers meet everything, static colliders included.
inline constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
inline constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
inline constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
inline constexpr int kMaskDynamic = btBroadphaseProxy::AllFilter;
inline constexpr int kMaskStatic = kGroupDynamic | kGroupTrigger;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
inline constexpr int kMaskTrigger = btBroadphaseProxy::AllFilter;

// What a Bullet object's user pointer is.
inline constexpr int kColliderObject = 1;
inline constexpr int kBodyObject = 2;

// A contact counts as begun once the shapes are this close; it ends when Bullet drops the
// last contact point of the pair (beyond its breaking threshold), so resting contacts do not flicker.
inline constexpr float kTouchDistance = 0.001f;
inline constexpr int kMaxPointsPerPair = 4;
inline constexpr float kRestingOverlap = 0.005f;
// Query problems in a loop would flood the log; each kind is reported this many times.
inline constexpr int kQueryReportLimit = 10;
// Ray-tree boxes are this much larger than the shapes' own bounds (plus a share of the
// coordinates' size), so that rounding in the box tests never loses a hit.
inline constexpr float kRayPad = 0.01f;
inline constexpr float kRayPadRelative = 1e-5f;
// A standalone collider counts as settled once this many placement updates went by without
// it moving; only settled colliders go into the settled ray tree.
inline constexpr uint64_t kSettleSyncs = 8;
// The settled tree is rebuilt when this many settled colliders wait outside it (or an eighth
// of its size), or this many of its items were switched off (or a quarter of its size).
inline constexpr size_t kRebuildMin = 64;
// The mover tree is rebuilt after this many refits (about four seconds of frames).
inline constexpr int kRefitsPerBuild = 240;
// Solids that only meet dynamic bodies and triggers are handed to Bullet once their bounds come
// within this distance of one (see Impl::AdmitNear), and taken back after this many steps far
// from all of them.
inline constexpr float kNearMargin = 0.5f;
inline constexpr uint64_t kFarSteps = 30;
// A dynamic body is kept out of Bullet's search for pairs only while it moves at least this far
// a step along some axis: Bullet then renews its padded broad-phase box (the bounds plus 0.05)
// at every step, so that box never reaches beyond the body's reach (ReachOf) and no pair Bullet
// would have made for it is missed.
inline constexpr float kLoneMove = 0.1f;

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

// Bullet's world with passes over the moving bodies cut short where they change nothing: its
// damping, which multiplies the velocities by a power of one while the bodies' damping is zero
// (drag is ours, applied after the step; no body uses Bullet's additional damping), and the look
// for continuous-collision contacts, which predicts each body's next placement only to compare
// the move with a motion threshold that no body sets.
// A lone body (Impl::KeepOutLoneBodies) has no broad-phase proxy, so it has no pairs, and it is
// switched out of the simulation for the step (Impl::StepLoneBodies steps it as Bullet would):
// its bounds are not updated, and the placement predicted for them is not worked out either.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar step) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject()) continue;
            if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(step);
            if (!body->getBroadphaseHandle()) continue;
            body->predictIntegratedTransform(step, body->getInterpolationWorldTransform());
        }
    }
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if ((m_forceUpdateAllAabbs || o->isActive()) && o->getBroadphaseHandle()) updateSingleAabb(o);
        }
    }
    void createPredictiveContacts(btScalar step) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
                btDiscreteDynamicsWorld::createPredictiveContacts(step);
                return;
            }
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
    }
};

}  // namespace physics

class Entity;
struct BodyRecord;
struct ColliderRecord;

// The colliders and body on one transform, told of its changes: each watched transform has
// its own, so a change finds them without a search. A pose moves its bones' transforms every
// frame, so the notice reads only the watch: up to kNear colliders' indexes are kept in it, which
// find their queue marks (Impl::colliderFlags) without a visit to the records.
struct TransformWatch final : TransformWatcher {
    static constexpr uint32_t kNear = 4;
    PhysicsWorld::Impl* impl = nullptr;
    Transform* transform = nullptr;
    BodyRecord* body = nullptr;
    uint32_t nearCount = 0;  // kNear + 1: more colliders than that, read from the list
    uint32_t nearIndex[kNear] = {};
    std::vector<ColliderRecord*> colliders;

    void TransformChanged(Transform& t) override;
    void TransformDestroyed(Transform& t) override;
    // Takes the colliders' indexes again after the list or an index changed.
    void Reindex();
};

// What the exact ray test of a box, sphere or capsule needs, copied to where a ray walk reads it.
struct PrimitiveRay {
    physics::RayPrimitive kind = physics::RayPrimitive::None;
    int axis = 1;
    float radius = 0;
    float halfHeight = 0;
    Vec3 halfExtents{0};

    static PrimitiveRay Of(const physics::BuiltShape& s) { return {s.primitive, s.axis, s.radius, s.halfHeight, s.halfExtents}; }
    // The three sizes an exact ray test reads: a box's half extents; a sphere's radius; a capsule's
    // radius and half height.
    void Params(float out[3]) const {
        const bool box = kind == physics::RayPrimitive::Box;
        out[0] = box ? halfExtents.x : radius;
        out[1] = box ? halfExtents.y : halfHeight;
        out[2] = box ? halfExtents.z : 0;
    }
};

// Where a collider's shape lives: nowhere (no valid shape), its own Bullet object (static,
// moved by code, triggers, meshes), or a child of its body's compound shape.
enum class Role : uint8_t { None, Standalone, Member };

// A standalone collider's Bullet object, placed so that its world transform fills one cache
// line: the line a move writes (Impl::MakeObject).
struct ObjectDeleter {
    void operator()(btCollisionObject* o) const;
};
using ObjectPtr = std::unique_ptr<btCollisionObject, ObjectDeleter>;

// What the move of a standalone collider reads and writes comes first, in its first two cache
// lines (the record is aligned to them): a crowd's records lie far apart in memory, where every
// further line is one more likely miss. The shape's offset, scale and ray-test sizes are copied
// there from the key and the built shape (TakeShape).
struct alignas(64) ColliderRecord {
    Transform* place = nullptr;  // the collider's transform
    ObjectPtr object;
    size_t index = 0;
    const Transform* parentSeen = nullptr;  // the transform's parent when the owner was looked for
    uint64_t epochSeen = 0;
    uint64_t scaleVersion = 0;  // transform version key.scale was taken at
    uint64_t placedVersion = 0;
    uint64_t movedAtSync = 0;  // 0: not moved since it first entered
    // Where ray queries find a standalone collider in the world: a slot of the settled tree,
    // or the list of movers (Impl::movers).
    int32_t settledSlot = -1;
    int32_t moverSlot = -1;      // in the mover tree, or -1
    int64_t admittedIndex = -1;  // in Impl::admitted: Bullet holds it now
    Role role = Role::None;
    bool keyValid = false;
    bool hasShape = false;
    bool inWorld = false;
    bool badPlacement = false;
    bool detached = false;  // a solid: never in Bullet's object list; in its broad phase while admitted
    bool onOwnersTransform = false;  // its owner is the body on its own transform (taken at epochSeen)
    bool solid = false;              // not a trigger (key.trigger)
    Vec3 scale{1};                   // key.scale
    Vec3 offset{0};                  // built.offset
    // built's ray primitive: a box's half extents, or the radius and a capsule's half height.
    physics::RayPrimitive rayKind = physics::RayPrimitive::None;
    int8_t rayAxis = 1;
    float rayParams[3] = {0, 0, 0};
    // (end of the first two lines)
    Collider* collider = nullptr;
    TransformWatch* watch = nullptr;
    BodyRecord* owner = nullptr;
    uint32_t id = 0;
    int childIndex = -1;
    physics::ShapeKey key;
    physics::BuiltShape built;
    btTransform relative = btTransform::getIdentity();  // member: placement in the body's frame
    int64_t moverIndex = -1;
    uint64_t nearStep = 0;  // the last step it was near a dynamic body or trigger

    // The copies above, after the key and the built shape changed.
    void TakeShape() {
        solid = !key.trigger;
        scale = key.scale;
        offset = built.offset;
        rayKind = built.primitive;
        rayAxis = static_cast<int8_t>(built.axis);
        PrimitiveRay::Of(built).Params(rayParams);
    }
};
static_assert(offsetof(ColliderRecord, collider) <= 128);

// Collider records side by side in creation order, in blocks, each record on cache lines of its
// own: a figure's colliders, made one after another, are read one after another. A freed record's
// place is taken by the next one made. (An aligned allocation for each record left gaps between
// them that spread the rest of the scene out in memory.)
class RecordPool {
public:
    struct Release {
        RecordPool* pool = nullptr;
        void operator()(ColliderRecord* r) const { pool->Free(r); }
    };
    using Ptr = std::unique_ptr<ColliderRecord, Release>;

    Ptr Make();
    void Free(ColliderRecord* r);

private:
    static constexpr size_t kBlock = 64;
    struct alignas(ColliderRecord) Slot {
        unsigned char bytes[sizeof(ColliderRecord)];
    };
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    size_t used_ = kBlock;  // slots taken in the last block
    std::vector<ColliderRecord*> free_;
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
        shape.Params(params);
        on = true;
    }
    btTransform Placement() const {
        return btTransform(btMatrix3x3(basis[0], basis[1], basis[2], basis[3], basis[4], basis[5], basis[6], basis[7], basis[8]),
                           btVector3(origin[0], origin[1], origin[2]));
    }
    PrimitiveRay Shape() const { return {kind, axis, params[0], params[1], Vec3(params[0], params[1], params[2])}; }
};
static_assert(sizeof(SettledItem) == 64);

// What a kinematic body's move reads and writes comes first, in the first five cache lines (a
// crowd moves every body every frame, and each further line of its record is one more likely
// miss): the settings and flags; the box and the kinematic record; a placement at a step; the
// placement last given; the other placement at a step, each written every other step. The
// rest follows.
// A body's Bullet object, placed so that its world transform, which every move writes, fills
// one cache line rather than straddling two (MakeBodyObject).
struct BodyObjectRelease {
    void operator()(btRigidBody* o) const;
};
using BodyObject = std::unique_ptr<btRigidBody, BodyObjectRelease>;

struct BodyRecord {
    RigidBody* body = nullptr;
    BodyObject object;
    uint64_t placedVersion = 0;
    // Settings last given to Bullet (validated).
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    int32_t moverSlot = -1;  // in the mover tree, or -1
    int childShapes = 0;     // in the compound: none leaves it out of ray queries
    int id = 0;
    bool kinematic = false;
    bool gravity = true;
    bool freeze = false;
    bool inWorld = false;   // enabled, with its object made
    bool inBullet = false;  // in Bullet's world: dynamic bodies always, kinematic ones while admitted
    bool queued = false;    // waiting in Impl::queuedBodies
    bool badPlacement = false;
    bool basisWritten = false;  // see writtenBasis
    bool localBoundsValid = false;
    bool activeBeforeStep = false;
    // Kinematic outside Bullet: its placements at the steps are kept here (kinematicPlaced)
    // rather than in Bullet's object, which is given them when it needs them.
    bool ownsPlacements = false;
    uint8_t kinematicNewer = 0;  // kinematicPlaced[kinematicNewer]: the newer of the two
    // The compound's box in the body's frame (RayBounds), until its members change.
    btVector3 localCentre{0, 0, 0}, localHalf{0, 0, 0};
    // A kinematic body outside Bullet: the step whose record of its last move is still to be
    // made (Impl::SettleKinematic), or 0. Made at its next move, or when asked for, rather than
    // at that step: the step would visit every moved body's record and Bullet object again.
    uint64_t kinematicDue = 0;
    uint64_t kinematicStep = 0;  // the step of the last record made
    float kinematicDt = 0;
    std::unique_ptr<btCompoundShape> compound;
    // Its placements at the last step it moved in (Bullet keeps that one in its interpolation
    // transform) and at the step before, for the velocity Bullet would have given it. A new
    // record overwrites the older one.
    btTransform kinematicPlaced0 = btTransform::getIdentity();
    size_t index = 0;
    Vec3 previousPosition{0}, currentPosition{0};
    Quat previousRotation{1, 0, 0, 0}, currentRotation{1, 0, 0, 0};
    btTransform kinematicPlaced1 = btTransform::getIdentity();
    btTransform& KinematicPlaced(int which) { return which ? kinematicPlaced1 : kinematicPlaced0; }
    const btTransform& KinematicPlaced(int which) const { return which ? kinematicPlaced1 : kinematicPlaced0; }
    // A body of one box, sphere or capsule unturned in its frame (the crowd's soldiers), as a
    // ray tests it: the member, its shape and its offset, taken with the local box (valid while
    // localBoundsValid), so that rays read none of the compound, its children or the member's shape.
    const ColliderRecord* rayMember = nullptr;
    PrimitiveRay rayShape;
    btVector3 rayOffset{0, 0, 0};
    std::vector<ColliderRecord*> members;
    std::vector<ColliderRecord*> owned;  // every collider whose owner this is, members or not
    int64_t admittedIndex = -1;
    uint64_t nearStep = 0;
    bool membersDirty = true;
    bool listedDirty = false;  // in Impl::dirtyCompounds
    TransformWatch* watch = nullptr;
    // Kept out of Bullet's search for pairs (no broad-phase proxy) while nothing is near it.
    bool lone = false;
    uint64_t pairedStep = 0;  // the last step it shared a pair with another dynamic body
    float loneDeactivation = 0;  // Bullet's deactivation time, kept while Bullet's step skips it
    // A basis that Bullet's integration without a turn gives back unchanged (StepLoneBodies).
    btMatrix3x3 steadyBasis = btMatrix3x3::getIdentity();
    bool steadyBasisKnown = false;
    Vec3 stepVelocity{0};  // just before the last step, for collision records
    // Bullet's basis when currentRotation was taken from it and written to the transform; a step
    // that leaves it unchanged leaves the rotation alone. Forgotten when Bullet is given a placement.
    btMatrix3x3 writtenBasis = btMatrix3x3::getIdentity();
};

struct ContactTouch {
    ColliderRecord* a = nullptr;  // the lower id
    ColliderRecord* b = nullptr;
    uint64_t key = 0;
    float minDistance = 0;
    std::array<ContactPoint, physics::kMaxPointsPerPair> points;  // normals point toward a
    int count = 0;
};

struct ContactEvent {
    bool trigger = false;
    Handle<Collider> a, b;
    Handle<Entity> entityA, bodyEntityA, entityB, bodyEntityB;
    Handle<RigidBody> bodyA, bodyB;
    Vec3 velocityA{0}, velocityB{0};
    std::array<ContactPoint, physics::kMaxPointsPerPair> points;
    int count = 0;
};

// A collider's fields as its shape was last built from, for the step's look at every collider
// (they are plain members that code may write): kept side by side by collider index, so the
// look reads each collider once and nothing else.
struct FieldCheck {
    const Collider* collider = nullptr;
    ColliderRecord* record = nullptr;
    int8_t kind = -1;  // a box, sphere or capsule (ColliderKind); -1: compare the whole key
    bool trigger = false;
    // The entity's layer as the mover tree last took it, looked at only while the collider is
    // in that tree (itself or through its body).
    bool watchLayer = false;
    int layer = 0;
    const Entity* entity = nullptr;
    float values[6] = {0, 0, 0, 0, 0, 0};  // centre, then the box's size or the sphere's or capsule's params
    // The full sync (step) that last found the fields unchanged, as the low bits of its count:
    // the colliders it goes on to update need no second look. Kept small so that a check is
    // one cache line.
    uint32_t cleanAt = 0;

    void Take(const physics::ShapeKey& key);
    bool Changed() const;
};

static_assert(sizeof(FieldCheck) <= 64);

// The same for a body's fields, as last given to Bullet.
struct BodyCheck {
    const RigidBody* body = nullptr;
    BodyRecord* record = nullptr;
    bool taken = false;  // false until the body's object is made
    float mass = 0, drag = 0, angularDrag = 0;
    bool kinematic = false, gravity = false, freeze = false;

    void Take(const BodyRecord& b);
    bool Changed() const;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics::DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics::OwnerFilter filter;

    RecordPool colliderPool;  // before the records it holds, which go first
    std::vector<RecordPool::Ptr> colliders;
    std::vector<FieldCheck> fieldChecks;  // by collider index
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<BodyCheck> bodyChecks;  // by body index
    std::vector<BodyRecord*> dirtyCompounds;  // bodies whose members changed since the last update
    std::vector<physics::BuiltShape> retired;  // shapes a compound may still point at until it is rebuilt
    uint32_t nextColliderId = 1;
    int nextBodyId = 1;
    uint64_t bodyEpoch = 1;
    int balancedLeaves[2] = {0, 0};
    Vec3 gravity{0, -9.81f, 0};

    std::vector<ContactTouch> touches;
    // Pair keys, sorted, in lists kept from step to step (hash sets made a node for every touch).
    std::vector<std::pair<uint64_t, uint32_t>> touchIndex;  // key, index in touches
    std::vector<uint64_t> touching, touchingNext;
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
    // The mover tree holds bodies and unsettled standalone colliders. Their moves refit it; ones
    // that joined since its build wait beside it in freshMovers (tested one by one).
    physics::RayTree moverTree;
    std::vector<const btCollisionObject*> moverObjects;  // by slot; null once left
    // By slot: each mover's box, taken as it moves (its object is at hand then), for the refit
    // before the next query, which then reads them side by side.
    std::vector<physics::Bounds> moverBoxes;
    // By slot: the layer bits of each mover (a body's: its members'), which let rays skip the
    // subtrees holding only layers they mask out. Layers are plain fields: they are taken when
    // the tree is built, at every step (the look at every collider's fields compares the
    // layers of those in the tree) and when a collider is told of a change (MarkChanged).
    std::vector<uint32_t> moverMasks;
    std::vector<const btCollisionObject*> freshMovers;
    std::vector<physics::Bounds> freshBounds;  // by fresh index, taken before each query
    std::vector<uint32_t> movedSlots;
    std::vector<uint8_t> slotMoved;  // by slot
    size_t deadSlots = 0;
    int refitsSinceBuild = 0;
    bool moversChanged = true;
    uint64_t syncCount = 1;  // full syncs (steps) so far, from 1: a collider moved at 0 never moved
    bool fullSync = false;   // within a full sync, after its look at every collider's fields
    std::vector<physics::Bounds> scratchBounds;
    std::vector<const btCollisionObject*> scratchObjects;
    std::vector<uint32_t> scratchMasks;

    // Solids handed to Bullet because they are near a dynamic body or trigger (AdmitNear);
    // each is a collider or a kinematic body.
    struct Admitted {
        ColliderRecord* collider = nullptr;
        BodyRecord* body = nullptr;
    };
    std::vector<Admitted> admitted;
    uint64_t stepCount = 0;
    bool holdEverything = false;  // admit every solid at every step (a reference for tests)
    // The last step whose records of kinematic moves are due (SettleKinematic), and its length.
    uint64_t kinematicRecorded = 0;
    float kinematicStepLength = 0;

    // Each step, where every dynamic body and trigger in Bullet can reach (NoteReach), for the
    // look at which dynamic bodies are alone (KeepOutLoneBodies).
    struct Zone {
        physics::Bounds box;
        BodyRecord* body = nullptr;  // null: a trigger
        bool nearSolid = false;      // its reach met a solid (AdmitNear)
        bool crowded = false;        // it met another zone
    };
    std::vector<Zone> zones;
    struct SweepKey {
        float lo, hi;  // along x
        uint32_t index;
    };
    std::vector<SweepKey> sweep;
    std::vector<BodyRecord*> loneList;  // this step's lone bodies
    bool keepOutLone = true;
    size_t loneBodies = 0;

    // What changed since the last placement update: transforms report here as they change
    // (TransformChanged), so an update visits only these, not every collider.
    std::vector<ColliderRecord*> queuedColliders;
    std::vector<BodyRecord*> queuedBodies;
    // By collider index: queued (in queuedColliders) and member bits, which a watch's notice reads
    // in place of the records.
    static constexpr uint8_t kQueuedFlag = 1, kMemberFlag = 2;
    std::vector<uint8_t> colliderFlags;
    std::unordered_map<Transform*, std::unique_ptr<TransformWatch>> watches;
    bool quietTransforms = false;  // while the step writes bodies' transforms back
    int dynamicBodies = 0;         // in Bullet's world; none: nothing can need waking
    int kinematicBodies = 0;       // enabled ones, in Bullet or not

    // setting up, reporting, resolving hits (PhysicsWorld.cpp)
    Impl();
    ~Impl();
    void ReportQuery(const std::string& what);
    ColliderRecord* Resolve(const btCollisionObject* object, int childIndex) const;

    // bodies (PhysicsBodies.cpp)
    btVector3 Inertia(BodyRecord& b, float mass) const;
    void ApplyGravity(BodyRecord& b);
    void AddBody(BodyRecord& b);
    void RemoveBody(BodyRecord& b);
    void CreateBodyObject(BodyRecord& b);
    void ValidateBody(BodyRecord& b);
    void SyncBody(BodyRecord& b);
    void RebuildCompound(BodyRecord& b);
    void MarkMembersDirty(BodyRecord& b);
    void ApplyPending(BodyRecord& b, float dt);
    void AfterStep(BodyRecord& b, float dt);
    void NoteReach(const btCollisionObject& o, const physics::Bounds& reach, bool nearSolid);
    void KeepOutLoneBodies(float step);
    void StepLoneBodies(float step);
    bool CanBeLone(const BodyRecord& b, float step) const;
    void SetLone(BodyRecord& b, bool lone);
    // Bullet's bounds of a body, where it has a broad-phase proxy to hold them.
    void UpdateBodyAabb(BodyRecord& b);
    // A crowd's records lie far apart: the placement update asks for them a few bodies ahead,
    // the record first and, once its first line is at hand, what it points at.
    void PrefetchPlacement(const std::vector<BodyRecord*>& list, size_t i) const {
        if (i + 8 < list.size()) {
            const char* r = reinterpret_cast<const char*>(list[i + 8]);
            for (int line = 0; line < 5; ++line) __builtin_prefetch(r + 64 * line, 1);
        }
        if (i + 4 < list.size()) {
            const BodyRecord& b = *list[i + 4];
            const char* o = reinterpret_cast<const char*>(b.object.get());
            __builtin_prefetch(o, 1);
            __builtin_prefetch(o + 64, 1);
            __builtin_prefetch(b.body);
            if (b.moverSlot >= 0) __builtin_prefetch(&moverBoxes[static_cast<size_t>(b.moverSlot)]);
        }
    }

    // bringing colliders and bodies up to date (PhysicsSync.cpp)
    void WakeAround(const btCollisionObject* object);
    // The nearest registered body at or above the entity.
    BodyRecord* FindOwner(const Entity* e) const;
    void Leave(ColliderRecord& c);
    bool ShapeWorldTransform(const ColliderRecord& c, btTransform& out);
    void PlaceStandalone(ColliderRecord& c);
    void EnterStandalone(ColliderRecord& c);
    bool UpdateRelative(ColliderRecord& c);
    bool SetRelative(ColliderRecord& c, const btTransform& next);
    void EnterMember(ColliderRecord& c);
    void SyncCollider(ColliderRecord& c);
    bool FieldsChanged(const ColliderRecord& c) const {
        const FieldCheck& f = fieldChecks[c.index];
        return !(fullSync && f.cleanAt == static_cast<uint32_t>(syncCount)) && f.Changed();
    }
    // Everything (fields of every collider and body too) or only what was queued.
    void Sync(bool everything);
    void BalanceTrees();
    // Also when an entity changed parent since the owners were last looked at (inline: every
    // query asks).
    bool Pending() const {
        return !queuedColliders.empty() || !queuedBodies.empty() || parentsSeen != Entity::ParentVersion();
    }
    // After an entity changed parent anywhere (Entity::ParentVersion moved on from parentsSeen):
    // a collider below it may have another owning body now, though its own parent is the same.
    uint64_t parentsSeen = 0;
    void RecheckOwners();
    void Changed(TransformWatch& w);
    void Forget(Transform& t);
    TransformWatch& WatchFor(Transform& t);
    void Unwatch(TransformWatch*& w, ColliderRecord* c, BodyRecord* b);
    void Queue(ColliderRecord& c);
    void QueueAt(uint32_t index);
    void Queue(BodyRecord& b);
    void SetRole(ColliderRecord& c, Role role);
    // A standalone collider's Bullet object (see ObjectDeleter).
    static ObjectPtr MakeObject();
    void Unqueue(ColliderRecord& c);
    void Unqueue(BodyRecord& b);
    void SetOwner(ColliderRecord& c, BodyRecord* owner);
    void AddStatic(ColliderRecord& c);
    void RemoveStandalone(ColliderRecord& c);
    // Moves freshly entered static solids to Bullet's fixed tree and balances it now.
    void SettleStatics();

    // ray trees (PhysicsRayTrees.cpp)
    void RayEnter(ColliderRecord& c);
    void SwitchOff(ColliderRecord& c);
    void RayMoved(ColliderRecord& c);
    void RayLeave(ColliderRecord& c);
    bool Settled(const ColliderRecord& c) const;
    static physics::Bounds RayBounds(const btCollisionObject& o);
    static physics::Bounds BodyRayBounds(BodyRecord& b);
    static void TakeRayMember(BodyRecord& b);
    static physics::Bounds ColliderRayBounds(const ColliderRecord& c);
    void MaintainRayTrees();
    void RebuildSettled();
    void RebuildMovers();
    void PrepareMovers();
    int32_t& MoverSlotOf(const btCollisionObject* o);
    void MoverJoin(const btCollisionObject* o);
    void MoverLeave(const btCollisionObject* o);
    void MoverMoved(const btCollisionObject* o);
    void MoverMoved(BodyRecord& b);
    void MoverMoved(const ColliderRecord& c);
    void MoverBoxIs(int32_t slot, const physics::Bounds& box);
    void MarkSlotMoved(uint32_t slot);
    void UpdateBodyRay(BodyRecord& b);
    static uint32_t LayerBits(const btCollisionObject& o);
    void RefreshMoverLayer(const ColliderRecord& c);
    void WatchLayer(const ColliderRecord& c, bool on);

    // what Bullet holds (PhysicsNearby.cpp)
    void AdmitNear(float step);
    bool AdmitObject(const btCollisionObject* o);  // false: a dynamic body, which is not admitted
    void Admit(ColliderRecord& c);
    void Admit(BodyRecord& b);
    void Release(ColliderRecord& c);
    void Release(BodyRecord& b);
    void Unlist(int64_t& index);
    void KinematicMoved(BodyRecord& b);
    void RecordKinematicMoves(float step);
    // Makes the record of a kinematic body's move that a step passed since, as that step would have.
    void SettleKinematic(BodyRecord& b);
    bool KinematicRecordWaiting(const BodyRecord& b) const {
        return b.kinematicDue != 0 && b.kinematicDue <= kinematicRecorded && b.ownsPlacements;
    }
    // Keeps the placements where they are read: in the record while it is kinematic outside
    // Bullet, in Bullet's object otherwise. Called after every change of either.
    void HoldPlacements(BodyRecord& b);
    float StepLength(uint64_t step) const;
    // Its velocity as Bullet would give it after step `lastStep` (the last one by default).
    Vec3 KinematicVelocity(const BodyRecord& b, bool angular, uint64_t lastStep) const;
    Vec3 KinematicVelocity(const BodyRecord& b, bool angular) const { return KinematicVelocity(b, angular, stepCount); }

    // contacts (PhysicsContacts.cpp)
    void GatherTouches();
    Vec3 SideVelocity(const ColliderRecord& c) const;
    static bool IsDynamicMember(const ColliderRecord& c);
    void FindNewContacts();
    void ForgetContactsOf(uint32_t id);

    // Calls the receivers of the contacts that began (PhysicsContacts.cpp).
    static void Deliver(const std::vector<ContactEvent>& events);
};

}  // namespace vx
