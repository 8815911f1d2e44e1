#pragma once
// Colliders in the x-y plane for point queries (sprite buttons). They take no part in the 3D
// world: no contacts, no rays, only Physics::OverlapPoint.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace vx {

class PhysicsWorld;

class Collider2D : public Component {
    VX_COMPONENT(Collider2D, Component)
public:
    Vec2 offset{0};  // in the entity's local x-y plane
    bool isTrigger = false;

    ~Collider2D() override;

    // The world point (x, y) lies inside the shape, seen along z.
    virtual bool OverlapPoint(const Vec2& point) const = 0;
    // Corners or points of the outline, in world space, for debug drawing.
    virtual void Outline(std::vector<Vec3>& points) const = 0;
    bool IsRegistered() const { return physics_ != nullptr; }

    void OnActiveChanged(bool activeInHierarchy) override;
    void OnDetached() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    uint64_t activation_ = 0;  // later activations win ties in OverlapPoint
};

class BoxCollider2D : public Collider2D {
    VX_COMPONENT(BoxCollider2D, Collider2D)
public:
    Vec2 size{1};

    bool OverlapPoint(const Vec2& point) const override;
    void Outline(std::vector<Vec3>& points) const override;
};

class CircleCollider2D : public Collider2D {
    VX_COMPONENT(CircleCollider2D, Collider2D)
public:
    float radius = 0.5f;

    bool OverlapPoint(const Vec2& point) const override;
    void Outline(std::vector<Vec3>& points) const override;
};

}  // namespace vx
