#include "engine/Motion.h"

#include <algorithm>
#include <cmath>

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

void MoveAndBlendRotation(Transform& t, const Vec3& goal, float maxStep, const Quat& to, float factor) {
    const Quat turned = Math::Lerp(t.rotation(), to, factor);
    t.SetPosition(Math::MoveToward(t.position(), goal, maxStep));
    t.SetRotation(turned);
}

void BlendLocalRotation(Transform& t, const Quat& to, float factor) {
    t.SetLocalRotation(Math::Lerp(t.localRotation(), to, factor));
}

namespace {

// The local rotation with its y angle replaced by `yDegrees`. A mover standing upright (a turn
// about y alone, the usual case) reads back as angles (0, y, 0), and its goal is the turn about y
// alone: the same quaternion without the trip through angles and back, made by `upright`.
template <class Upright>
Quat HeadingGoal(const Transform& t, float yDegrees, Upright upright) {
    const Quat& q = t.localRotation();
    if (q.x == 0 && q.z == 0) return upright();
    const Vec3 angles = t.localEulerAngles();
    return Math::Euler(angles.x, yDegrees, angles.z);
}

void StepToward(Transform& t, const Quat& to, float factor) {
    const Quat next = Math::Lerp(t.localRotation(), to, factor);
    // Settled on the heading: what would be stored is what is there, so nothing below need be told.
    if (glm::normalize(next) != t.localRotation()) t.SetLocalRotation(next);
}

}  // namespace

void BlendLocalHeading(Transform& t, float yDegrees, float factor) {
    StepToward(t, HeadingGoal(t, yDegrees, [&] { return glm::angleAxis(yDegrees * Math::kDeg2Rad, Math::kUp); }),
               factor);
}

void BlendLocalHeading(Transform& t, float yDegrees, float factor, HeadingBlend& memo) {
    const Quat to = HeadingGoal(t, yDegrees, [&] {
        if (!memo.turnKnown || memo.degrees != yDegrees) {
            memo.turn = glm::angleAxis(yDegrees * Math::kDeg2Rad, Math::kUp);
            memo.degrees = yDegrees;
            memo.turnKnown = true;
        }
        return memo.turn;
    });
    // Arrived: the rest of the way is far below what anything could show, and the blend's last
    // steps would only tell everything below the mover that it moved, frame after frame.
    const Quat& q = t.localRotation();
    const Quat gap = (glm::dot(q, to) < 0 ? -to : to) - q;
    if (std::max({std::fabs(gap.w), std::fabs(gap.x), std::fabs(gap.y), std::fabs(gap.z)}) <= kHeadingAtRest) return;
    const Quat next = Math::Lerp(q, to, factor);
    const Quat settled = glm::normalize(next);
    if (settled == q) return;
    // Stalled short of that by a small factor, round-off can swap it between two neighbouring
    // rotations instead: a step that would only undo the last one is not taken.
    if (memo.storedKnown && q == memo.stored && settled == memo.replaced) return;
    memo.replaced = q;
    t.SetLocalRotation(next);
    memo.stored = t.localRotation();
    memo.storedKnown = true;
}

bool SteerToward(Transform& t, const Vec3& goal, float speed, float radiansPerSecond, float dt) {
    TurnToward(t, goal, radiansPerSecond * dt);
    MoveToward(t, goal, speed * dt);
    return SamePosition(t.position(), goal);
}

bool SamePosition(const Vec3& a, const Vec3& b) { return Math::Approximately(a, b); }

}  // namespace vx::Motion
