#pragma once
// Colliders give an entity a shape for ray queries and contacts. A collider placed under a
// RigidBody (on its entity or below it) moves with that body; any other collider is static or
// moved by code, and follows its entity's transform before every query and physics step.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace vx {

class PhysicsWorld;
class RigidBody;
struct ColliderRecord;

enum class ColliderKind { Box, Sphere, Capsule, Mesh, Terrain };

class Collider : public Component {
    VX_COMPONENT(Collider, Component)
public:
    // Reports overlaps as trigger contacts instead of colliding.
    bool isTrigger = false;
    // Offset of the shape in the entity's local space (scaled with the entity).
    Vec3 center{0};

    ~Collider() override;

    virtual ColliderKind kind() const = 0;
    // Belongs to a terrain (height field, or a mesh marked as terrain).
    virtual bool IsTerrain() const { return false; }
    // Convex shapes can move with a rigid body; meshes and height fields stay put.
    bool IsConvex() const { return kind() == ColliderKind::Box || kind() == ColliderKind::Sphere || kind() == ColliderKind::Capsule; }

    void SetTrigger(bool on);
    void SetCenter(const Vec3& c);
    // Field changes (and a new layer of the entity) are picked up before the next physics
    // step; call this (the setters do) to have the next query see them too.
    void MarkChanged();

    // The nearest RigidBody on this entity or above it.
    RigidBody* attachedRigidbody() const;
    const std::string& tag() const;
    int layer() const;
    // In the physics world's queries and contacts now.
    bool IsRegistered() const { return record_ != nullptr; }

    void OnActiveChanged(bool activeInHierarchy) override;
    void OnDetached() override;

private:
    friend class PhysicsWorld;
    ColliderRecord* record_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
};

class BoxCollider : public Collider {
    VX_COMPONENT(BoxCollider, Collider)
public:
    Vec3 size{1};

    ColliderKind kind() const override { return ColliderKind::Box; }
    void SetSize(const Vec3& s);
};

class SphereCollider : public Collider {
    VX_COMPONENT(SphereCollider, Collider)
public:
    float radius = 0.5f;

    ColliderKind kind() const override { return ColliderKind::Sphere; }
    void SetRadius(float r);
};

class CapsuleCollider : public Collider {
    VX_COMPONENT(CapsuleCollider, Collider)
public:
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // axis of the capsule: 0 = x, 1 = y, 2 = z

    ColliderKind kind() const override { return ColliderKind::Capsule; }
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);
};

}  // namespace vx
