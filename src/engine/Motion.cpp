#include "engine/Motion.h"

#include "engine/Transform.h"

namespace vx::Motion {

void MoveToward(Transform& t, const Vec3& goal, float maxStep) {
    t.SetPosition(Math::MoveToward(t.position(), goal, maxStep));
}

void TurnToward(Transform& t, const Vec3& goal, float maxRadians) {
    const Vec3 toGoal = goal - t.position();
    if (glm::dot(toGoal, toGoal) <= 0) return;
    t.SetRotation(Math::LookRotation(Math::RotateToward(t.forward(), toGoal, maxRadians, 0.0f)));
}

void BlendRotation(Transform& t, const Quat& to, float factor) { t.SetRotation(Math::Lerp(t.rotation(), to, factor)); }

void BlendLocalRotation(Transform& t, const Quat& to, float factor) {
    t.SetLocalRotation(Math::Lerp(t.localRotation(), to, factor));
}

void BlendLocalHeading(Transform& t, float yDegrees, float factor) {
    const Vec3 angles = t.localEulerAngles();
    BlendLocalRotation(t, Math::Euler(angles.x, yDegrees, angles.z), factor);
}

bool SteerToward(Transform& t, const Vec3& goal, float speed, float radiansPerSecond, float dt) {
    TurnToward(t, goal, radiansPerSecond * dt);
    MoveToward(t, goal, speed * dt);
    return SamePosition(t.position(), goal);
}

bool SamePosition(const Vec3& a, const Vec3& b) { return Math::Approximately(a, b); }

}  // namespace vx::Motion
