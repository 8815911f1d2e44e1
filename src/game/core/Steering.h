#pragma once
// The steering step that routed movers share: turn the forward axis toward the goal by a
// bounded angle, then move toward it by a bounded distance.
#include "engine/Math.h"
#include "engine/Transform.h"

namespace vx::game {

// One frame of it; true once the mover stands on the goal (engine vector equality).
bool SteerToward(Transform& mover, const Vec3& goal, float speed, float radiansPerSecond, float dt);

}  // namespace vx::game
