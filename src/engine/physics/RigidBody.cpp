/*
 * Keeps a body's settings, velocities and queued forces on the component, and passes calls on to
 * the physics world while physics_ is set. Forces take another path than velocities: they add up
 * in pending_, whether or not the body is registered, while a velocity is handed to the world at
 * once. Velocity, force and torque inputs that are not finite are logged and dropped before they
 * change any state. Activation registers the body; deactivation, detaching and destruction each
 * unregister it if physics_ is still set.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace vx {

VX_DESCRIBE(RigidBody) {
    t.VX_FIELD(mass).VX_FIELD(drag).VX_FIELD(angularDrag).VX_FIELD(useGravity).VX_FIELD(isKinematic)
        .VX_FIELD(freezeRotation).VX_FIELD(interpolation);
}

namespace {
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
std::string Text(const Vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
// A component without an entity gives "?", so the error paths can log without a null check of
// their own.
std::string Where(const Component& c) { return c.entity() ? c.entity()->Path() : std::string("?"); }
}  // namespace

RigidBody::~RigidBody() {
    if (physics_) physics_->Unregister(*this);
}

void RigidBody::OnActiveChanged(bool activeInHierarchy) {
    if (activeInHierarchy) world().GetSystem<PhysicsWorld>().Register(*this);
    else if (physics_) physics_->Unregister(*this);
}

void RigidBody::OnDetached() {
    if (physics_) physics_->Unregister(*this);
}

// The setters below write their field before calling this, so the world finds the new value when
// it reads the body again.
void RigidBody::MarkChanged() {
    if (physics_) physics_->MarkChanged(*this);
}

void RigidBody::SetMass(float m) {
    mass = m;
    MarkChanged();
}
void RigidBody::SetDrag(float d) {
    drag = d;
    MarkChanged();
}
void RigidBody::SetAngularDrag(float d) {
    angularDrag = d;
    MarkChanged();
}
void RigidBody::SetUseGravity(bool on) {
    useGravity = on;
    MarkChanged();
}
void RigidBody::SetKinematic(bool on) {
    isKinematic = on;
    MarkChanged();
}
void RigidBody::SetFreezeRotation(bool on) {
    freezeRotation = on;
    MarkChanged();
}

Vec3 RigidBody::velocity() const { return physics_ ? physics_->BodyVelocity(*this) : velocity_; }
Vec3 RigidBody::angularVelocity() const { return physics_ ? physics_->BodyAngularVelocity(*this) : angularVelocity_; }

// The value is stored here even while the world holds the body, and the last argument of
// SetBodyVelocity picks the kind: false for linear, true for angular. A refused value leaves the
// old velocity in place.
void RigidBody::SetVelocity(const Vec3& v) {
    if (!Finite(v)) {
        Log::Error("RigidBody on '{}': velocity {} refused, it is not finite", Where(*this), Text(v));
        return;
    }
    velocity_ = v;
    if (physics_) physics_->SetBodyVelocity(*this, v, false);
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (!Finite(w)) {
        Log::Error("RigidBody on '{}': angular velocity {} refused, it is not finite", Where(*this), Text(w));
        return;
    }
    angularVelocity_ = w;
    if (physics_) physics_->SetBodyVelocity(*this, w, true);
}

// Each mode has its own sum, so calls add up instead of replacing one another: forces (1, 0, 0)
// and (2, 0, 0) leave (3, 0, 0). The any flag must be set with every addition, since the step
// reads it first.
void RigidBody::AddLinear(const Vec3& v, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_.force += v; break;
        case ForceMode::Acceleration: pending_.acceleration += v; break;
        case ForceMode::Impulse: pending_.impulse += v; break;
        case ForceMode::VelocityChange: pending_.velocityChange += v; break;
    }
    pending_.any = true;
}

void RigidBody::AddAngular(const Vec3& v, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_.torque += v; break;
        case ForceMode::Acceleration: pending_.angularAcceleration += v; break;
        case ForceMode::Impulse: pending_.angularImpulse += v; break;
        case ForceMode::VelocityChange: pending_.angularVelocityChange += v; break;
    }
    pending_.any = true;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Error("RigidBody on '{}': force {} refused, it is not finite", Where(*this), Text(force));
        return;
    }
    AddLinear(force, mode);
}

// Both inputs are checked before either half is queued, so a refused call adds neither push nor
// turn.
void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (!Finite(force) || !Finite(position)) {
        Log::Error("RigidBody on '{}': force {} at {} refused, it is not finite", Where(*this), Text(force),
                   Text(position));
        return;
    }
    AddLinear(force, mode);
    // The arm starts at the entity's position. A force (0, 0, 10) applied 2 units along +x from it
    // gives the torque (0, -20, 0).
    const Vec3 arm = position - transform().position();
    AddAngular(glm::cross(arm, force), mode);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        Log::Error("RigidBody on '{}': torque {} refused, it is not finite", Where(*this), Text(torque));
        return;
    }
    AddAngular(torque, mode);
}

void RigidBody::AddExplosionForce(float force, const Vec3& explosionCenter, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !Finite(explosionCenter) || !std::isfinite(radius) || radius < 0 ||
        !std::isfinite(upwardsModifier)) {
        Log::Error("RigidBody on '{}': explosion (force {}, centre {}, radius {}, upwards {}) refused", Where(*this),
                   force, Text(explosionCenter), radius, upwardsModifier);
        return;
    }
    const Vec3 bodyPosition = transform().position();
    // Distance to the body's bounds, so that a large body near the blast still feels it.
    Vec3 lo = bodyPosition, hi = bodyPosition;
    // An unregistered body keeps lo and hi at its position, so the distance is then measured to
    // that point.
    if (physics_) physics_->BodyBounds(*this, lo, hi);
    // A centre inside the bounds clamps to itself: distance 0, full strength.
    const Vec3 closest = glm::clamp(explosionCenter, lo, hi);
    const float distance = glm::length(closest - explosionCenter);
    if (radius > 0 && distance > radius) return;
    // With force 100 and radius 10, bounds 4 units away give 60. Radius 0 skips both the cutoff
    // and the division.
    const float strength = radius > 0 ? force * (1.0f - distance / radius) : force;
    // Only the direction uses the lowered centre, not the distance. With the centre at the origin,
    // upwardsModifier 4 and the body at (3, 0, 0), the push points along (0.6, 0.8, 0).
    const Vec3 from = explosionCenter - Vec3(0, upwardsModifier, 0);
    Vec3 direction = bodyPosition - from;
    const float length = glm::length(direction);
    // A body right at the lowered centre has no direction to normalize, so it is pushed up.
    direction = length > 1e-6f ? direction / length : Math::kUp;
    AddLinear(direction * strength, mode);
}

// Without a physics world a body counts as awake, and WakeUp and Sleep do nothing.
bool RigidBody::IsSleeping() const { return physics_ && physics_->BodySleeping(*this); }
void RigidBody::WakeUp() {
    if (physics_) physics_->SetBodySleeping(*this, false);
}
void RigidBody::Sleep() {
    if (physics_) physics_->SetBodySleeping(*this, true);
}

// Starts from the transform's pose, which stands when interpolation is off or the body is
// unregistered. BodyDrawPose takes position and rotation together, so each getter passes both and
// returns one.
Vec3 RigidBody::DrawPosition() const {
    Vec3 p = transform().position();
    Quat q = transform().rotation();
    if (physics_ && interpolation != Interpolation::None) physics_->BodyDrawPose(*this, p, q);
    return p;
}

Quat RigidBody::DrawRotation() const {
    Vec3 p = transform().position();
    Quat q = transform().rotation();
    if (physics_ && interpolation != Interpolation::None) physics_->BodyDrawPose(*this, p, q);
    return q;
}

}  // namespace vx
