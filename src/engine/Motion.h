#pragma once
// The movement steps every mover of the game is made of (soldiers, vehicles, the player's
// helicopter), so that "arrived" and "turned" mean the same thing for all of them. Each step
// works in world space on one transform and is frame-rate dependent by design: callers pass
// speed × frame time.
#include "engine/Math.h"

namespace vx {
class Transform;
}

namespace vx::Motion {

// Moves the transform toward `goal` by at most `maxStep`, landing exactly on it once in reach.
void MoveToward(Transform& t, const Vec3& goal, float maxStep);
// Turns the transform's forward axis toward (goal − its position) by at most `maxRadians`;
// up stays as close to world up as it can. No turn when it stands on the goal.
void TurnToward(Transform& t, const Vec3& goal, float maxRadians);
// Blends the world rotation toward `to` by `factor`, clamped to [0, 1] (normalised linear blend).
void BlendRotation(Transform& t, const Quat& to, float factor);
// MoveToward, then BlendRotation, with the same results: the move changes no rotation and the
// turn no position, so both are worked out from the mover as it stands. Everything below the
// mover is told of the change once instead of twice (reading it between the two steps brought
// it up to date, and the second step then marked everything below it all over again).
void MoveAndBlendRotation(Transform& t, const Vec3& goal, float maxStep, const Quat& to, float factor);
// The same on the local rotation.
void BlendLocalRotation(Transform& t, const Quat& to, float factor);
// Blends the local rotation toward the local angles (current x, `yDegrees`, current z).
void BlendLocalHeading(Transform& t, float yDegrees, float factor);
// What a mover that blends toward its heading every frame keeps from one frame to the next: the
// turn about y alone to `degrees`, the goal of an upright mover.
struct HeadingBlend {
    float degrees = 0;
    Quat turn{1, 0, 0, 0};
    bool turnKnown = false;
    // The rotation last stored, and the one it replaced.
    Quat stored{1, 0, 0, 0};
    Quat replaced{1, 0, 0, 0};
    bool storedKnown = false;
};
// Within this of its goal in every component of the rotation, a heading blended every frame has
// arrived and is left as it is (about a ten-thousandth of a degree off at most).
inline constexpr float kHeadingAtRest = 1e-6f;
// The same, every frame: the goal is worked out again only when the heading changes, and once the
// blend has arrived it stays put. (Its last steps, each below anything that could show, went on for
// hundreds of frames, or for good with round-off swapping it between two neighbouring rotations,
// and each told everything below the mover that it had moved.)
void BlendLocalHeading(Transform& t, float yDegrees, float factor, HeadingBlend& memo);
// One step along a route: turn (at `radiansPerSecond`), then move (at `speed`), for `dt`
// seconds; true once the mover stands on the goal by `SamePosition`.
bool SteerToward(Transform& t, const Vec3& goal, float speed, float radiansPerSecond, float dt);
// The engine's vector equality: positions within 0.00001 units are the same.
bool SamePosition(const Vec3& a, const Vec3& b);

}  // namespace vx::Motion
