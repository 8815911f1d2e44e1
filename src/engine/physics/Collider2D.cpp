/*
 * Answers point queries for flat shapes and supplies their outlines. The box test brings the point
 * into local space, so rotation and uneven scale are undone there. The circle test stays in world
 * space with a single scaled radius, so a circle remains round under uneven scale.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>

#include "engine/Entity.h"
#include "engine/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace vx {

VX_DESCRIBE(Collider2D) { t.VX_FIELD(offset).VX_FIELD(isTrigger); }
VX_DESCRIBE(BoxCollider2D) { t.VX_FIELD(size); }
VX_DESCRIBE(CircleCollider2D) { t.VX_FIELD(radius); }

Collider2D::~Collider2D() {
    if (physics_) physics_->Unregister(*this);
}

void Collider2D::OnActiveChanged(bool activeInHierarchy) {
    if (activeInHierarchy) world().GetSystem<PhysicsWorld>().Register(*this);
    else if (physics_) physics_->Unregister(*this);
}

void Collider2D::OnDetached() {
    if (physics_) physics_->Unregister(*this);
}

// Sizes that are negative or not finite hit nothing (the world logs them when it registers the collider).
bool BoxCollider2D::OverlapPoint(const Vec2& point) const {
    // The negated comparison also rejects NaN, which fails every comparison; a size of 0 passes.
    if (!(size.x >= 0 && size.y >= 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) return false;
    const Transform& t = transform();
    // The point is given the entity's own depth, since the query itself has none.
    const Vec3 local = t.InverseTransformPoint(Vec3(point, t.position().z));
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;  // zero scale
    // Edges count as inside: width 2 with offset 1 covers local x from 0 to 2.
    return std::fabs(local.x - offset.x) <= size.x * 0.5f && std::fabs(local.y - offset.y) <= size.y * 0.5f;
}

void BoxCollider2D::Outline(std::vector<Vec3>& points) const {
    const Transform& t = transform();
    const Vec2 h = size * 0.5f;
    for (const Vec2 corner : {Vec2(-h.x, -h.y), Vec2(h.x, -h.y), Vec2(h.x, h.y), Vec2(-h.x, h.y)})
        points.push_back(t.TransformPoint(Vec3(offset + corner, 0)));
}

bool CircleCollider2D::OverlapPoint(const Vec2& point) const {
    if (!(radius >= 0) || !std::isfinite(radius)) return false;
    const Transform& t = transform();
    const Vec3 centre = t.TransformPoint(Vec3(offset, 0));
    const Vec3 s = t.lossyScale();
    // The larger axis wins and mirroring is ignored: radius 0.5 at scale (2, -3) gives 1.5.
    const float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    const Vec2 d = point - Vec2(centre);
    return glm::dot(d, d) <= r * r;
}

void CircleCollider2D::Outline(std::vector<Vec3>& points) const {
    const Transform& t = transform();
    const Vec3 centre = t.TransformPoint(Vec3(offset, 0));
    const Vec3 s = t.lossyScale();
    const float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    constexpr int kSegments = 24;
    // Points lie 15 degrees apart, and the first is not repeated at the end.
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2 * Math::kPi * i / kSegments;
        points.push_back(centre + Vec3(std::cos(a) * r, std::sin(a) * r, 0));
    }
}

}  // namespace vx
