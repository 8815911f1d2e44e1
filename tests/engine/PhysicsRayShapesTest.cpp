/*
 * Runs the box, sphere and capsule ray functions over one table of rays and compares hit, distance
 * and surface normal with the expected values. The single loop picks the function by each row's
 * shape and passes that shape's size from the switch, so the numbers in the table hold only for
 * those sizes.
 */
#include <gtest/gtest.h>

#include "engine/physics/RayShapes.h"

namespace vx::physics {
namespace {

enum class Shape { Box, Sphere, CapsuleY, CapsuleX };

struct RayCase {
    const char* name;
    Shape shape;
    Vec3 origin, direction;
    bool hits;
    // On a hit row this is the expected distance. On a miss row a positive value is the ray's
    // length limit instead: "box too short" stops at 3.9, while the face lies at 5 - 1 = 4.
    float t;
    // For "capsule cap edge", x = 0.3 meets the cap sqrt(0.25 - 0.09) = 0.4 above its centre, at y
    // = 1.4. That gives t = 3.6 and the normal (0.3, 0.4) / 0.5 = (0.6, 0.8).
    Vec3 normal;
};

// Box half extents (1, 2, 3); sphere radius 1; capsules radius 0.5 with cap centres at +-1.
const RayCase kCases[] = {
    {"box face +x", Shape::Box, {5, 0, 0}, {-1, 0, 0}, true, 4, {1, 0, 0}},
    {"box face -z", Shape::Box, {0.5f, 1, -10}, {0, 0, 1}, true, 7, {0, 0, -1}},
    {"box diagonal onto +y", Shape::Box, {0, 5, 0.6f}, glm::normalize(Vec3(0.1f, -1, 0)), true, 3.01496f, {0, 1, 0}},
    {"box passes beside", Shape::Box, {1.1f, 0, -10}, {0, 0, 1}, false, 0, {}},
    {"box pointing away", Shape::Box, {5, 0, 0}, {1, 0, 0}, false, 0, {}},
    {"box too short", Shape::Box, {5, 0, 0}, {-1, 0, 0}, false, 3.9f, {}},
    {"box from inside", Shape::Box, {0, 0, 0}, {1, 0, 0}, false, 0, {}},
    {"sphere", Shape::Sphere, {0, 0, -5}, {0, 0, 1}, true, 4, {0, 0, -1}},
    {"sphere off centre", Shape::Sphere, {0.6f, 0, -5}, {0, 0, 1}, true, 4.2f, {0.6f, 0, -0.8f}},
    {"sphere miss", Shape::Sphere, {1.01f, 0, -5}, {0, 0, 1}, false, 0, {}},
    {"sphere from inside", Shape::Sphere, {0, 0, 0.5f}, {0, 0, 1}, false, 0, {}},
    {"capsule side", Shape::CapsuleY, {-5, 0.9f, 0}, {1, 0, 0}, true, 4.5f, {-1, 0, 0}},
    {"capsule top cap", Shape::CapsuleY, {0, 5, 0}, {0, -1, 0}, true, 3.5f, {0, 1, 0}},
    {"capsule cap edge", Shape::CapsuleY, {0.3f, 5, 0}, {0, -1, 0}, true, 3.6f, {0.6f, 0.8f, 0}},
    {"capsule beyond cap", Shape::CapsuleY, {-5, 1.6f, 0}, {1, 0, 0}, false, 0, {}},
    {"capsule along x", Shape::CapsuleX, {5, 0, 0}, {-1, 0, 0}, true, 3.5f, {1, 0, 0}},
    {"capsule from inside", Shape::CapsuleY, {0, 1.2f, 0}, {1, 0, 0}, false, 0, {}},
};

TEST(PhysicsRayShapesTest, ExactHitsDistancesAndNormals) {
    for (const RayCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const float maxT = c.hits ? 100.0f : (c.t > 0 ? c.t : 100.0f);
        float t = -1;
        Vec3 n(0);
        bool hit = false;
        switch (c.shape) {
            case Shape::Box: hit = RayBox(c.origin, c.direction, Vec3(1, 2, 3), maxT, t, n); break;
            case Shape::Sphere: hit = RaySphere(c.origin, c.direction, 1, maxT, t, n); break;
            case Shape::CapsuleY: hit = RayCapsule(c.origin, c.direction, 0.5f, 1, 1, maxT, t, n); break;
            case Shape::CapsuleX: hit = RayCapsule(c.origin, c.direction, 0.5f, 1, 0, maxT, t, n); break;
        }
        // A wrong hit result ends the whole test here, because t and n mean nothing to compare
        // after it.
        ASSERT_EQ(hit, c.hits);
        if (!hit) continue;
        EXPECT_NEAR(t, c.t, 1e-4f);
        EXPECT_NEAR(glm::length(n - c.normal), 0, 1e-4f);
        EXPECT_GT(glm::dot(n, -c.direction), 0);  // the surface faces the ray
    }
}

}  // namespace
}  // namespace vx::physics
