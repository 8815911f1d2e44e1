#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>

#include "engine/Entity.h"
#include "engine/physics/RigidBody.h"

namespace vx {
using namespace physics;

namespace {
// Bullet's implicit gyroscopic term works out w x (I w) by a Newton step in the body's frame. With
// the same inertia about every axis (a ball, a cube, a sphere in its compound) that is w x w, zero,
// and working it out cost more than all the rest of a free body's solver set-up.
void GiveMass(btRigidBody& o, float mass, const btVector3& inertia) {
    o.setMassProps(mass, inertia);
    const bool even = inertia.x() == inertia.y() && inertia.y() == inertia.z();
    const int others = o.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    o.setFlags(even ? others : others | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}
}  // namespace

btVector3 PhysicsWorld::Impl::Inertia(BodyRecord& b, float mass) const {
    btVector3 inertia(0, 0, 0);
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(inertia[i]) || inertia[i] <= 0) return btVector3(1, 1, 1) * (0.1f * mass);  // a ball of radius 0.5
    return inertia;
}

void PhysicsWorld::Impl::ApplyGravity(BodyRecord& b) {
    b.object->setGravity(b.gravity && !b.kinematic ? Bt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::AddBody(BodyRecord& b) {
    btRigidBody& o = *b.object;
    if (b.kinematic) {
        // Mass 0 makes Bullet flag the body static, which would stop it following its transform.
        o.setMassProps(0, btVector3(0, 0, 0));
        o.setCollisionFlags((o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                            ~btCollisionObject::CF_STATIC_OBJECT);
        o.setLinearVelocity(btVector3(0, 0, 0));
        o.setAngularVelocity(btVector3(0, 0, 0));
        o.forceActivationState(DISABLE_DEACTIVATION);
        // Bullet is given it while it is near a dynamic body or trigger (AdmitNear).
        ++kinematicBodies;
    } else {
        o.setCollisionFlags(o.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        GiveMass(o, b.mass, Inertia(b, b.mass));
        o.forceActivationState(ACTIVE_TAG);
        o.setDeactivationTime(0);
        world.addRigidBody(&o, kGroupDynamic, kMaskDynamic);
        b.inBullet = true;
        b.lone = false;  // Bullet gave it a proxy
        ++dynamicBodies;
    }
    o.setAngularFactor(b.freeze ? 0.0f : 1.0f);
    ApplyGravity(b);
    o.updateInertiaTensor();
    b.inWorld = true;
    HoldPlacements(b);
    UpdateBodyRay(b);
}

void PhysicsWorld::Impl::RemoveBody(BodyRecord& b) {
    if (!b.inWorld) return;
    Release(b);
    b.lone = false;
    if (b.kinematic) --kinematicBodies;
    else --dynamicBodies;
    b.inWorld = false;
    UpdateBodyRay(b);
}

void PhysicsWorld::Impl::CreateBodyObject(BodyRecord& b) {
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    b.childShapes = 0;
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
    MarkMembersDirty(b);
}

// Checks the body's fields; a bad value is put back to the last good one.
void PhysicsWorld::Impl::ValidateBody(BodyRecord& b) {
    RigidBody& rb = *b.body;
    if (rb.mass == b.mass && rb.drag == b.drag && rb.angularDrag == b.angularDrag) return;  // checked before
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

void PhysicsWorld::Impl::SyncBody(BodyRecord& b) {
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
        SettleKinematic(b);  // as a kinematic body
        RemoveBody(b);
        b.kinematic = rb.isKinematic;
        b.mass = rb.mass;
        AddBody(b);
        o.activate(true);
    }
    if (rb.mass != b.mass) {
        b.mass = rb.mass;
        if (!b.kinematic) {
            GiveMass(o, b.mass, Inertia(b, b.mass));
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
    b.basisWritten = false;
    const btTransform xf(Bt(q), Bt(p));
    if (b.kinematic) {
        SettleKinematic(b);  // the placement it had at the steps since its last move
        // Bullet derives the kinematic velocity from the move. Outside Bullet the placement is
        // written in place: the object's update count that setWorldTransform bumps is Bullet's
        // alone, and it lies in a cache line of its own.
        if (b.inBullet) o.setWorldTransform(xf);
        else o.getWorldTransform() = xf;
        KinematicMoved(b);
    } else {
        o.setCenterOfMassTransform(xf);
        o.activate(true);
    }
    b.currentPosition = b.previousPosition = p;
    b.currentRotation = b.previousRotation = q;
    UpdateBodyAabb(b);
    UpdateBodyRay(b);
}

void PhysicsWorld::Impl::UpdateBodyAabb(BodyRecord& b) {
    if (b.inBullet && b.object->getBroadphaseHandle()) world.updateSingleAabb(b.object.get());
}

// ---------------------------------------------------------------- kinematic bodies outside Bullet

// What Bullet's step does for the kinematic bodies it holds, for those outside it that moved:
// the placement of that step becomes the one the next step's velocity is taken from. Each
// moved body's record is made later, at its next move or when its velocity is asked for
// (SettleKinematic), as the step would have made it; the velocity itself is worked out only
// when asked for (KinematicVelocity).
void PhysicsWorld::Impl::KinematicMoved(BodyRecord& b) { b.kinematicDue = kinematicRecorded + 1; }

void PhysicsWorld::Impl::RecordKinematicMoves(float step) {
    kinematicRecorded = stepCount;
    kinematicStepLength = step;
}

// A record made for an older step than the last gives no velocity (its step is not the last
// one when asked), so only the last step's length is kept.
float PhysicsWorld::Impl::StepLength(uint64_t step) const { return step == kinematicRecorded ? kinematicStepLength : 0; }

// Called before every change of what the record depends on (its placement, its being in
// Bullet or kinematic), so the body is as it was at the step the record is due from.
void PhysicsWorld::Impl::SettleKinematic(BodyRecord& b) {
    if (b.kinematicDue == 0 || b.kinematicDue > kinematicRecorded) return;
    if (KinematicRecordWaiting(b)) {
        b.kinematicNewer ^= 1;
        b.KinematicPlaced(b.kinematicNewer) = b.object->getWorldTransform();
        b.kinematicStep = b.kinematicDue;
        b.kinematicDt = StepLength(b.kinematicDue);
    }
    b.kinematicDue = 0;
}

void PhysicsWorld::Impl::HoldPlacements(BodyRecord& b) {
    const bool own = b.kinematic && !b.inBullet && b.object;
    if (own == b.ownsPlacements) return;
    if (own) b.KinematicPlaced(b.kinematicNewer) = b.object->getInterpolationWorldTransform();
    else b.object->setInterpolationWorldTransform(b.KinematicPlaced(b.kinematicNewer));
    b.ownsPlacements = own;
}

Vec3 PhysicsWorld::Impl::KinematicVelocity(const BodyRecord& b, bool angular, uint64_t lastStep) const {
    if (b.inBullet) return Vx(angular ? b.object->getAngularVelocity() : b.object->getLinearVelocity());
    if (!b.ownsPlacements) return Vec3(0);  // not kinematic, or no object yet
    // A record still to be made reads the placements it would be made from.
    const bool waiting = KinematicRecordWaiting(b);
    const uint64_t step = waiting ? b.kinematicDue : b.kinematicStep;
    const float dt = waiting ? StepLength(b.kinematicDue) : b.kinematicDt;
    // Bullet gives a kinematic body that did not move in the last step no velocity.
    if (step != lastStep || !(dt > 0)) return Vec3(0);
    const btTransform& newer = b.KinematicPlaced(b.kinematicNewer);
    const btTransform& from = waiting ? newer : b.KinematicPlaced(b.kinematicNewer ^ 1);
    const btTransform& to = waiting ? b.object->getWorldTransform() : newer;
    btVector3 linear, turn;
    btTransformUtil::calculateVelocity(from, to, dt, linear, turn);
    return Vx(angular ? turn : linear);
}

// ---------------------------------------------------------------- lone bodies

// A bullet in free flight costs Bullet's broad phase a move of its box every step and a look for
// pairs, and its solver a body of its own, though it meets nothing. A dynamic body whose reach in
// the coming step meets no solid, trigger or other dynamic body's reach, and that shares no pair
// with another dynamic body (which would tie the two into one island), loses its broad-phase
// proxy until something comes near. It then has no pairs, as it would have none with its proxy:
// Bullet's padded box of it lies within its reach (kLoneMove). Alone in its island, Bullet's step
// would only give it its forces, integrate it and look at its sleep, and that is what
// StepLoneBodies does, with Bullet's own calls and arithmetic, so its motion is Bullet's to the bit.

void PhysicsWorld::Impl::NoteReach(const btCollisionObject& o, const Bounds& reach, bool nearSolid) {
    Zone z;
    z.box = reach;
    z.nearSolid = nearSolid;
    if (o.getUserIndex() == kBodyObject) z.body = static_cast<BodyRecord*>(o.getUserPointer());
    // Bullet pairs by its padded boxes, which lag behind a slow body: they count as well.
    if (const btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        const btDbvtVolume& held = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
        z.box.Grow(Bounds{Vx(held.Mins()), Vx(held.Maxs())});
    }
    zones.push_back(z);
}

bool PhysicsWorld::Impl::CanBeLone(const BodyRecord& b, float step) const {
    if (b.kinematic || !b.inBullet) return false;
    const btRigidBody& o = *b.object;
    // Awake and staying so through the step (Bullet integrates it), no continuous collision
    // (which sweeps through the broad phase), no turn (its box keeps its size, and its solver
    // body has no gyroscopic term to add).
    if (o.getActivationState() != ACTIVE_TAG || o.getCcdSquareMotionThreshold() != 0) return false;
    constexpr int gyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                               BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if (o.getFlags() & gyroscopic) return false;
    const btVector3& w = o.getAngularVelocity();
    if (w.x() != 0 || w.y() != 0 || w.z() != 0) return false;
    const btVector3& v = o.getLinearVelocity();
    return std::max({std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())}) * step >= kLoneMove;
}

void PhysicsWorld::Impl::SetLone(BodyRecord& b, bool lone) {
    btRigidBody& o = *b.object;
    b.lone = lone;
    if (lone) {
        btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        o.setBroadphaseHandle(nullptr);
        return;
    }
    if (o.getBroadphaseHandle()) return;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    o.setBroadphaseHandle(broadphase.createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, kGroupDynamic,
                                                 kMaskDynamic, &dispatcher));
}

void PhysicsWorld::Impl::KeepOutLoneBodies(float step) {
    loneBodies = 0;
    if (!keepOutLone || holdEverything) {
        zones.clear();
        loneList.clear();
        for (auto& b : bodies)
            if (b->lone) SetLone(*b, false);
        return;
    }
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        const auto* c = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!a->mergesSimulationIslands() || !c->mergesSimulationIslands()) continue;
        for (const btCollisionObject* o : {a, c})
            if (o->getUserIndex() == kBodyObject) static_cast<BodyRecord*>(o->getUserPointer())->pairedStep = stepCount;
    }
    // Zones that meet, by a sweep along x over their extents alone. The zones come in the order of
    // Bullet's objects, which seldom changes, and move little between steps: the last step's order
    // is sorted again from where it was, which costs a pass where a sort from scratch costs many.
    if (sweep.size() != zones.size()) {
        const size_t count = zones.size(), before = sweep.size();
        std::erase_if(sweep, [count](const SweepKey& k) { return k.index >= count; });
        for (size_t i = before; i < count; ++i) sweep.push_back({0, 0, static_cast<uint32_t>(i)});
    }
    for (SweepKey& k : sweep) {
        k.lo = zones[k.index].box.lo.x;
        k.hi = zones[k.index].box.hi.x;
    }
    for (size_t i = 1; i < sweep.size(); ++i) {
        const SweepKey k = sweep[i];
        size_t j = i;
        for (; j > 0 && sweep[j - 1].lo > k.lo; --j) sweep[j] = sweep[j - 1];
        sweep[j] = k;
    }
    for (size_t i = 0; i < sweep.size(); ++i) {
        Zone& z = zones[sweep[i].index];
        for (size_t j = i + 1; j < sweep.size() && sweep[j].lo <= sweep[i].hi; ++j) {
            Zone& other = zones[sweep[j].index];
            if (z.box.lo.y <= other.box.hi.y && z.box.hi.y >= other.box.lo.y && z.box.lo.z <= other.box.hi.z &&
                z.box.hi.z >= other.box.lo.z)
                z.crowded = other.crowded = true;
        }
    }
    loneList.clear();
    for (const Zone& z : zones) {
        if (!z.body) continue;
        BodyRecord& b = *z.body;
        const bool lone = !z.nearSolid && !z.crowded && b.pairedStep != stepCount && CanBeLone(b, step);
        if (lone != b.lone) SetLone(b, lone);
        if (!lone) continue;
        // Bullet's step leaves it alone; its sleep timer is looked at once, by StepLoneBodies.
        b.loneDeactivation = b.object->getDeactivationTime();
        b.object->forceActivationState(DISABLE_SIMULATION);
        loneList.push_back(&b);
    }
    loneBodies = loneList.size();
    zones.clear();
}

// What Bullet's step does for an awake body alone in its island, with no gyroscopic term: its
// gravity as a force; the solver's velocities (plus its zero corrections) plus the force and
// torque impulses; its integration; its sleep timer and state; forces cleared.
void PhysicsWorld::Impl::StepLoneBodies(float step) {
    for (BodyRecord* b : loneList) {
        btRigidBody& o = *b->object;
        o.forceActivationState(ACTIVE_TAG);
        o.setDeactivationTime(b->loneDeactivation);
        o.applyGravity();
        const btVector3 forceImpulse = o.getTotalForce() * o.getInvMass() * step;
        const btVector3 torqueImpulse = o.getTotalTorque() * o.getInvInertiaTensorWorld() * step;
        btVector3 v = o.getLinearVelocity(), w = o.getAngularVelocity();
        v += btVector3(0, 0, 0);
        w += btVector3(0, 0, 0);
        o.setLinearVelocity(v + forceImpulse);
        o.setAngularVelocity(w + torqueImpulse);
        o.setHitFraction(1);
        // Without a turn Bullet's integration moves the origin by velocity x step (the same two
        // float operations here) and rebuilds the basis through a quaternion, a fixed function of
        // the basis alone: once it gave back the very basis it was given, it does again.
        const btTransform& at = o.getWorldTransform();
        btTransform next;
        if (b->steadyBasisKnown && at.getBasis() == b->steadyBasis) {
            next = btTransform(at.getBasis(), at.getOrigin() + o.getLinearVelocity() * step);
        } else {
            o.predictIntegratedTransform(step, next);
            b->steadyBasisKnown = next.getBasis() == at.getBasis();
            b->steadyBasis = next.getBasis();
        }
        o.proceedToTransform(next);
        o.updateDeactivation(step);
        if (o.wantsSleeping()) {
            if (o.getActivationState() == ACTIVE_TAG) o.setActivationState(WANTS_DEACTIVATION);
            if (o.getActivationState() == ISLAND_SLEEPING) {
                o.setAngularVelocity(btVector3(0, 0, 0));
                o.setLinearVelocity(btVector3(0, 0, 0));
            }
        } else if (o.getActivationState() != DISABLE_DEACTIVATION) {
            o.setActivationState(ACTIVE_TAG);
        }
        o.clearForces();
    }
    loneList.clear();
}

void PhysicsWorld::Impl::MarkMembersDirty(BodyRecord& b) {
    b.membersDirty = true;
    b.rayMember = nullptr;  // rays read the compound until it is rebuilt
    if (b.listedDirty) return;
    b.listedDirty = true;
    dirtyCompounds.push_back(&b);
}

void PhysicsWorld::Impl::RebuildCompound(BodyRecord& b) {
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
    b.childShapes = b.compound->getNumChildShapes();
    b.localBoundsValid = false;
    if (wasInWorld) AddBody(b);
    b.object->activate(true);
    UpdateBodyRay(b);
}

void PhysicsWorld::Impl::ApplyPending(BodyRecord& b, float dt) {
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

void PhysicsWorld::Impl::AfterStep(BodyRecord& b, float dt) {
    if (b.kinematic) return;
    btRigidBody& o = *b.object;
    if (!o.isActive()) return;
    if (b.drag > 0) o.setLinearVelocity(o.getLinearVelocity() * (1.0f / (1.0f + b.drag * dt)));
    if (b.angularDrag > 0) o.setAngularVelocity(o.getAngularVelocity() * (1.0f / (1.0f + b.angularDrag * dt)));
    const btTransform& xf = o.getWorldTransform();
    b.previousPosition = b.currentPosition;
    b.previousRotation = b.currentRotation;
    b.currentPosition = Vx(xf.getOrigin());
    // Most moving bodies do not turn (bullets fly straight): the same basis gives the same
    // rotation, which the transform holds already, so it is neither worked out nor told again.
    const bool turned = !b.basisWritten || !(xf.getBasis() == b.writtenBasis);
    if (turned) {
        b.currentRotation = glm::normalize(Vx(xf.getRotation()));
        b.writtenBasis = xf.getBasis();
        b.basisWritten = true;
    }
    Transform& t = b.body->transform();
    t.SetPosition(b.currentPosition);
    if (turned) t.SetRotation(b.currentRotation);
    b.placedVersion = t.version();
}

// ---------------------------------------------------------------- bodies for RigidBody

Vec3 PhysicsWorld::BodyVelocity(const RigidBody& b) const {
    const BodyRecord* r = b.record_;
    if (!r || !r->object) return b.velocity_;
    return r->kinematic ? impl_->KinematicVelocity(*r, false) : Vx(r->object->getLinearVelocity());
}

Vec3 PhysicsWorld::BodyAngularVelocity(const RigidBody& b) const {
    const BodyRecord* r = b.record_;
    if (!r || !r->object) return b.angularVelocity_;
    return r->kinematic ? impl_->KinematicVelocity(*r, true) : Vx(r->object->getAngularVelocity());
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
    Refresh();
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

}  // namespace vx
