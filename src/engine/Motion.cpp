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
    const Quat& q = t.localRotation();
    // A mover standing upright (a turn about y alone, the usual case) reads back as angles
    // (0, y, 0), and its goal is the turn about y alone: the same quaternion without the trip
    // through angles and back.
    Quat to;
    if (q.x == 0 && q.z == 0) {
        to = glm::angleAxis(yDegrees * Math::kDeg2Rad, Math::kUp);
    } else {
        const Vec3 angles = t.localEulerAngles();
        to = Math::Euler(angles.x, yDegrees, angles.z);
    }
    const Quat next = Math::Lerp(q, to, factor);
    // Settled on the heading: what would be stored is what is there, so nothing below need be told.
    if (glm::normalize(next) != q) t.SetLocalRotation(next);
}

bool SteerToward(Transform& t, const Vec3& goal, float speed, float radiansPerSecond, float dt) {
    TurnToward(t, goal, radiansPerSecond * dt);
    MoveToward(t, goal, speed * dt);
    return SamePosition(t.position(), goal);
}

bool SamePosition(const Vec3& a, const Vec3& b) { return Math::Approximately(a, b); }

}  // namespace vx::Motion
