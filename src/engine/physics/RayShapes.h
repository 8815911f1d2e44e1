#pragma once
// Exact ray tests against primitive shapes in their own frame (centred on the origin). The ray
// is origin + t * direction with a unit direction and 0 <= t <= maxT. A ray that starts inside
// a shape does not hit it. On a hit, t and the outward surface normal are set.
#include "engine/Math.h"

namespace vx::physics {

bool RayBox(const Vec3& origin, const Vec3& direction, const Vec3& halfExtents, float maxT, float& t, Vec3& normal);
bool RaySphere(const Vec3& origin, const Vec3& direction, float radius, float maxT, float& t, Vec3& normal);
// A capsule along `axis` (0 x, 1 y, 2 z) whose cap centres are +-halfHeight on that axis.
bool RayCapsule(const Vec3& origin, const Vec3& direction, float radius, float halfHeight, int axis, float maxT,
                float& t, Vec3& normal);

}  // namespace vx::physics
