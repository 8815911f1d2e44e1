#pragma once
// Exact ray tests against primitive shapes in their own frame (centred on the origin). The ray
// is origin + t * direction with a unit direction and 0 <= t <= maxT. A ray that starts inside
// a shape does not hit it. On a hit, t and the outward surface normal are set. Inline: a ray
// walk calls one for every candidate it meets, and the call cost a quarter of the test.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "engine/Math.h"

namespace vx::physics {

inline bool RayBox(const Vec3& origin, const Vec3& direction, const Vec3& h, float maxT, float& t, Vec3& normal) {
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(direction[i]) < 1e-12f) {
            if (std::fabs(origin[i]) > h[i]) return false;
            continue;
        }
        const float inv = 1.0f / direction[i];
        float near = (-h[i] - origin[i]) * inv;
        float far = (h[i] - origin[i]) * inv;
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            enterAxis = i;
            enterSign = direction[i] > 0 ? -1.0f : 1.0f;
        }
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    if (enterAxis < 0 || enter < 0 || enter > maxT) return false;  // inside, behind or too far
    t = enter;
    normal = Vec3(0);
    normal[enterAxis] = enterSign;
    return true;
}

inline bool RaySphere(const Vec3& origin, const Vec3& direction, float radius, float maxT, float& t, Vec3& normal) {
    const float b = glm::dot(origin, direction);
    const float c = glm::dot(origin, origin) - radius * radius;
    if (c <= 0) return false;  // starts inside
    if (b > 0) return false;   // pointing away
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    normal = (origin + direction * hit) / radius;
    return true;
}

// The capsule test along a fixed axis, which the compiler then indexes directly.
template <int axis>
inline bool RayCapsuleAlong(const Vec3& origin, const Vec3& direction, float radius, float halfHeight, float maxT, float& t,
                            Vec3& normal) {
    // Inside when the distance to the core segment is within the radius.
    Vec3 nearestOnCore(0);
    nearestOnCore[axis] = std::clamp(origin[axis], -halfHeight, halfHeight);
    const Vec3 fromCore = origin - nearestOnCore;
    if (glm::dot(fromCore, fromCore) <= radius * radius) return false;

    // The capsule is the union of a cylinder and two balls; the first entry into it is the
    // first entry into any of them.
    bool found = false;
    float best = maxT;
    Vec3 bestNormal(0);
    Vec3 p = origin, d = direction;
    p[axis] = 0;
    d[axis] = 0;
    const float a = glm::dot(d, d);
    if (a > 1e-12f) {
        const float b = glm::dot(p, d);
        const float c = glm::dot(p, p) - radius * radius;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float hit = (-b - std::sqrt(disc)) / a;
            const float along = origin[axis] + direction[axis] * hit;
            if (hit >= 0 && hit <= best && std::fabs(along) <= halfHeight) {
                found = true;
                best = hit;
                bestNormal = (p + d * hit) / radius;
            }
        }
    }
    // From outside the side's infinite cylinder, which holds both balls, a hit on the side is
    // the first entry: the balls need no test.
    if (found) {
        t = best;
        normal = bestNormal;
        return true;
    }
    for (const float end : {-halfHeight, halfHeight}) {
        Vec3 centre(0);
        centre[axis] = end;
        float hit;
        Vec3 n;
        if (RaySphere(origin - centre, direction, radius, best, hit, n) && (!found || hit < best)) {
            found = true;
            best = hit;
            bestNormal = n;
        }
    }
    if (!found) return false;
    t = best;
    normal = bestNormal;
    return true;
}

// A capsule along `axis` (0 x, 1 y, 2 z) whose cap centres are +-halfHeight on that axis.
inline bool RayCapsule(const Vec3& origin, const Vec3& direction, float radius, float halfHeight, int axis, float maxT,
                       float& t, Vec3& normal) {
    switch (axis) {
        case 0: return RayCapsuleAlong<0>(origin, direction, radius, halfHeight, maxT, t, normal);
        case 2: return RayCapsuleAlong<2>(origin, direction, radius, halfHeight, maxT, t, normal);
        default: return RayCapsuleAlong<1>(origin, direction, radius, halfHeight, maxT, t, normal);
    }
}

}  // namespace vx::physics
