#pragma once
// Scenes the physics benchmarks share.
#include <vector>

#include "engine/Math.h"

namespace vx {
class World;
}

namespace bench {

struct Ray {
    vx::Vec3 origin, direction;
};

// `count` static boxes, spheres and capsules over a square about 4 units apart per collider.
void AddStaticColliders(vx::World& world, int count);
// Mostly level rays from random points over the square of `colliders` static colliders.
std::vector<Ray> RandomRays(int count, int colliders);
// The side of that square.
float SquareSide(int colliders);

}  // namespace bench
