#pragma once
// A rigid body moves its entity (and the colliders on it and below it) under forces, gravity
// and contacts. The physics world writes the entity's transform after every physics step; a
// kinematic body instead follows its transform and pushes the bodies it meets.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace vx {

class PhysicsWorld;
struct BodyRecord;

// How the front end may draw a body between physics steps; the transform itself only
// changes at physics steps.
enum class Interpolation { None, Interpolate, Extrapolate };

class RigidBody : public Component {
    VX_COMPONENT(RigidBody, Component)
public:
    float mass = 1;
    float drag = 0;           // each step: velocity *= 1 / (1 + drag * step)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    Interpolation interpolation = Interpolation::None;

    ~RigidBody() override;

    void SetMass(float m);
    void SetDrag(float d);
    void SetAngularDrag(float d);
    void SetUseGravity(bool on);
    void SetKinematic(bool on);
    void SetFreezeRotation(bool on);
    // Field changes are picked up before the next physics step; the setters also make the
    // next query see them.
    void MarkChanged();

    Vec3 velocity() const;
    Vec3 angularVelocity() const;  // radians per second
    void SetVelocity(const Vec3& v);
    void SetAngularVelocity(const Vec3& w);

    // Every force is applied in the next physics step (see ForceMode).
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Also turns the body: torque = (position - body position) x force.
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `explosionCenter` lowered by `upwardsModifier` along y, of strength
    // force * (1 - d / radius), d = distance from the centre to the body's bounds; nothing
    // beyond the radius; radius 0 reaches everywhere at full strength.
    void AddExplosionForce(float force, const Vec3& explosionCenter, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Where the front end draws an interpolated body: between the last two physics steps,
    // by the fraction of a step that the frame has run past the last one.
    Vec3 DrawPosition() const;
    Quat DrawRotation() const;

    bool IsRegistered() const { return record_ != nullptr; }
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnDetached() override;

private:
    friend class PhysicsWorld;
    struct Pending {
        bool any = false;  // first: every step reads it, beside the fields above
        Vec3 force{0}, acceleration{0}, impulse{0}, velocityChange{0};
        Vec3 torque{0}, angularAcceleration{0}, angularImpulse{0}, angularVelocityChange{0};
    };
    void AddLinear(const Vec3& v, ForceMode mode);
    void AddAngular(const Vec3& v, ForceMode mode);

    BodyRecord* record_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    Pending pending_;
    // Velocities while the body is not in the physics world.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
};

}  // namespace vx
