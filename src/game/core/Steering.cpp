/*
 * Turns the mover and then moves it straight at the goal, not along its forward axis, so a slow
 * turn does not bend the path.
 */
#include "game/core/Steering.h"

namespace vx::game {

bool SteerToward(Transform& mover, const Vec3& goal, float speed, float radiansPerSecond, float dt) {
    const Vec3 toGoal = goal - mover.position();
    // On the goal the direction has no length to look along, so the rotation stays.
    if (glm::dot(toGoal, toGoal) > 0) {
        const Vec3 forward = Math::RotateToward(mover.forward(), toGoal, radiansPerSecond * dt, 0.0f);
        mover.SetRotation(Math::LookRotation(forward));
    }
    mover.SetPosition(Math::MoveToward(mover.position(), goal, speed * dt));
    return Math::Approximately(mover.position(), goal);
}

}  // namespace vx::game
