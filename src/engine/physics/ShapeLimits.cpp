/*
 * Keeps collider geometry within kMaxCoordinate, by two separate checks. One measures the bounds
 * of a shape already built and discards it when it reaches too far; the other reads the
 * component's own fields and describes the first one out of range, leaving the logging to its
 * caller.
 */
#include "engine/physics/ShapeLimits.h"

#include <btBulletCollisionCommon.h>
#include <fmt/format.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShapes.h"
#include "engine/physics/MeshCollider.h"

namespace vx::physics {

// A missing shape returns false without a log line; only a shape that is too large is reported
// here.
bool CheckShapeLimits(const Collider& collider, BuiltShape& shape) {
    if (!shape.shape) return false;
    btVector3 lo, hi;
    // The identity transform gives bounds in the shape's own space, so the offset is added
    // afterwards.
    shape.shape->getAabb(btTransform::getIdentity(), lo, hi);
    const Vec3 a(lo.x(), lo.y(), lo.z()), b(hi.x(), hi.y(), hi.z());
    // The offset needs its own test: bounds far to one side could cancel a large offset and still
    // land within the limit.
    if (WithinLimits(a + shape.offset) && WithinLimits(b + shape.offset) && WithinLimits(shape.offset)) return true;
    Log::Error("{}: its shape reaches beyond {} units from the entity (bounds ({}, {}, {}) to ({}, {}, {})); it takes "
               "no part in physics",
               Describe(collider), kMaxCoordinate, a.x + shape.offset.x, a.y + shape.offset.y, a.z + shape.offset.z,
               b.x + shape.offset.x, b.y + shape.offset.y, b.z + shape.offset.z);
    // Reset only after the message, which still reads the offset. The caller is left with an empty
    // BuiltShape.
    shape = BuiltShape();
    return false;
}

// An empty result means no problem was found. The centre is tested for every collider, then the
// fields of its concrete type.
std::string FieldLimitProblem(const Collider& collider) {
    const auto beyond = [](const char* field, const std::string& value) {
        return fmt::format("{} {} is beyond ±{}", field, value, kMaxCoordinate);
    };
    const auto text = [](const Vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); };
    if (!WithinLimits(collider.center)) return beyond("center", text(collider.center));
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider); box && !WithinLimits(box->size))
        return beyond("size", text(box->size));
    if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&collider); terrain && !WithinLimits(terrain->size))
        return beyond("size", text(terrain->size));
    if (const auto* s = dynamic_cast<const SphereCollider*>(&collider); s && !WithinLimits(s->radius))
        return beyond("radius", fmt::format("{}", s->radius));
    if (const auto* c = dynamic_cast<const CapsuleCollider*>(&collider)) {
        if (!WithinLimits(c->radius)) return beyond("radius", fmt::format("{}", c->radius));
        if (!WithinLimits(c->height)) return beyond("height", fmt::format("{}", c->height));
    }
    if (const auto* m = dynamic_cast<const MeshCollider*>(&collider)) {
        // Stops at the first vertex out of range, so a valid mesh costs a pass over all its
        // vertices.
        for (const Vec3& v : m->vertices)
            if (!WithinLimits(v)) return beyond("vertex", text(v));
    }
    return {};
}

}  // namespace vx::physics
