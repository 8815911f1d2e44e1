#pragma once
// Turns a collider's fields into a physics shape. Internal to the physics .cpp files; the
// Bullet types are only named here, never included.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

class btCollisionShape;
class btTriangleMesh;

namespace vx {

class Collider;
class Component;

namespace physics {

// Everything a collider's shape depends on; a change rebuilds the shape.
struct ShapeKey {
    int kind = -1;
    bool trigger = false;
    Vec3 center{0};
    Vec3 scale{1};
    Vec3 size{0};
    float params[3] = {0, 0, 0};
    uint64_t revision = 0;
    size_t counts[3] = {0, 0, 0};
    std::string name;
    bool operator==(const ShapeKey&) const = default;
};

// Boxes, spheres and capsules are ray-tested exactly by our own code.
enum class RayPrimitive : uint8_t { None, Box, Sphere, Capsule };

struct BuiltShape {
    BuiltShape();
    ~BuiltShape();
    BuiltShape(BuiltShape&&) noexcept;
    BuiltShape& operator=(BuiltShape&&) noexcept;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;  // triangles of a mesh shape
    std::vector<float> heights;            // samples of a height field (read in place)
    Vec3 offset{0};                        // shape centre in the entity's frame, scale applied
    bool convex = false;
    RayPrimitive primitive = RayPrimitive::None;
    Vec3 halfExtents{0};   // box
    float radius = 0;      // sphere, capsule
    float halfHeight = 0;  // capsule: half the distance between its cap centres
    int axis = 1;          // capsule
};

// A scale safe to give the physics: not-finite parts become 1, tiny ones 0.0001 (sign kept).
Vec3 SafeScale(const Vec3& scale);
ShapeKey MakeKey(const Collider& collider, const Vec3& scale);
// MakeKey(collider, scale) == key, without making a key for boxes, spheres and capsules.
bool KeyMatches(const Collider& collider, const Vec3& scale, const ShapeKey& key);
// Checks the collider's fields, correcting bad ones with an error in the log, and builds
// its shape; false (with an error) when no shape can be made.
bool BuildShape(Collider& collider, const Vec3& scale, BuiltShape& out);
// "BoxCollider on 'Root/Wall'"
std::string Describe(const Component& component);

}  // namespace physics
}  // namespace vx
