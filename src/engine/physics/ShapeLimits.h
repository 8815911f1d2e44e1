#pragma once
// Bounds on what reaches the physics library. Bullet's bounding-volume trees break down (and
// corrupt memory) on infinite or enormous bounds, which a float field near its range turns
// into after one multiplication by a scale. Nothing in a level lies or reaches farther than
// this, so larger placements and shapes are refused before Bullet sees them.
#include <cmath>
#include <string>

#include "engine/Math.h"

namespace vx {
class Collider;
}

namespace vx::physics {

struct BuiltShape;

constexpr float kMaxCoordinate = 1e6f;

// Finite, with every part within ±kMaxCoordinate (a NaN fails the comparison). Inline: every
// placement update asks.
inline bool WithinLimits(float v) { return std::fabs(v) <= kMaxCoordinate; }
inline bool WithinLimits(const Vec3& v) { return WithinLimits(v.x) && WithinLimits(v.y) && WithinLimits(v.z); }
inline bool WithinLimits(const Quat& q) {  // finite
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Checks the bounds of a built shape (its offset included). Beyond the limits the shape is
// dropped with an error naming the collider, and false is returned.
bool CheckShapeLimits(const Collider& collider, BuiltShape& shape);

// For the validator: what is wrong with the collider's own fields (size, centre, radius,
// height), empty when they are within the limits.
std::string FieldLimitProblem(const Collider& collider);

}  // namespace vx::physics
