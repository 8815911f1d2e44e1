/*
 * Lays static colliders out in a grid and draws rays over the same square. Both take their numbers
 * from vx::Random, so the result depends on the seed and on the order of calls.
 */
#include "PhysicsScenes.h"

#include <cmath>

#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"

namespace bench {

float SquareSide(int colliders) { return std::ceil(std::sqrt(static_cast<float>(colliders))) * 4.0f; }

void AddStaticColliders(vx::World& world, int count) {
    // Colliders per row, rounded up so that the rows fit the square: 10 colliders give 4, and
    // collider 9 stands at x 4, z 8. With a count of 0 this is 0, but the loop that divides by it
    // never runs.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        vx::Entity* e = world.CreateEntity("S");
        e->transform().SetPosition(vx::Vec3((i % side) * 4.0f, vx::Random::Range(0.0f, 3.0f), (i / side) * 4.0f));
        e->transform().SetRotation(vx::Random::Rotation());
        switch (i % 3) {
            case 0: e->AddComponent<vx::BoxCollider>()->size = vx::Vec3(1.5f, 1, 2); break;
            case 1: e->AddComponent<vx::SphereCollider>()->radius = 0.8f; break;
            default: e->AddComponent<vx::CapsuleCollider>(); break;
        }
    }
}

std::vector<Ray> RandomRays(int count, int colliders) {
    const float extent = SquareSide(colliders);
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
        const vx::Vec3 origin(vx::Random::Range(0.0f, extent), vx::Random::Range(0.0f, 3.0f), vx::Random::Range(0.0f, extent));
        vx::Vec3 d = vx::Random::InsideUnitSphere();
        d.y *= 0.2f;  // mostly level, as shots are
        // A direction this short has no usable heading; longer ones are kept without being
        // normalised.
        if (glm::length(d) < 1e-3f) d = vx::Math::kForward;
        rays.push_back({origin, d});
    }
    return rays;
}

}  // namespace bench
