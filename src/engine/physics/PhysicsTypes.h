#pragma once
// Plain records of the physics interface: layer masks, force modes, ray hits and contacts.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace vx {

class Collider;
class RigidBody;
class Entity;

namespace Layers {
// Layer 2 is left out of queries unless a mask names it.
inline constexpr int kIgnoreRaycast = 2;
inline constexpr uint32_t kAll = 0xFFFFFFFFu;
inline constexpr uint32_t kDefaultRaycast = ~(1u << kIgnoreRaycast);
// True when `layer` is one of the mask's layers; layers outside 0-31 count as layer 0.
inline bool InMask(int layer, uint32_t mask) {
    const int l = (layer < 0 || layer > 31) ? 0 : layer;
    return (mask >> l) & 1u;
}
}  // namespace Layers

// How AddForce turns its vector into a change of velocity (m = mass, dt = fixed step):
// Force: dv = F / m * dt; Acceleration: dv = F * dt; Impulse: dv = F / m; VelocityChange: dv = F.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Handle<Collider> collider;
    Handle<RigidBody> rigidbody;  // the body the collider belongs to, if any
    Handle<Entity> entity;        // the collider's entity
    bool isTerrain = false;       // the collider is a terrain (height field or mesh marked as terrain)
};

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};        // points from the other collider toward this one
    float separation = 0;  // negative when the shapes overlap
};

// What a behaviour receives when a collision begins; "this" is the side it is delivered to.
struct Collision {
    Handle<Collider> collider;       // the other collider
    Handle<Entity> entity;           // the other collider's entity
    Handle<RigidBody> rigidbody;     // the other side's body, if any
    Handle<Collider> thisCollider;   // this side's collider
    std::vector<ContactPoint> contacts;
    Vec3 point{0};                   // the first contact point
    Vec3 normal{0};                  // the first contact normal, from the other side toward this one
    Vec3 relativeVelocity{0};        // this side's velocity minus the other's, just before the step
};

// One line segment of the collider outlines the front end may draw.
struct DebugLine {
    Vec3 from{0};
    Vec3 to{0};
    Color color;
};

namespace Physics {
// Rays longer than this are shortened to it (an "infinite" ray is one of this length).
inline constexpr float kMaxRayLength = 100000.0f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
}  // namespace Physics

}  // namespace vx
