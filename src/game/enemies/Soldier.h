#pragma once
// What every kind of foot soldier does the same way: animator triggers and counts on
// `Myself`, shots through the first muzzle in his hierarchy, hurt calls to the HUD, fire sounds,
// the upper-body pose and the level's alert. The kinds hold only their own steps.
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"
#include "game/enemies/KeptTransform.h"

namespace vx {
class Animator;
}

namespace vx::game {

class BodyRotateSegmentEnemy;
class EnemyShoot;

class Soldier : public Behaviour {
    VX_COMPONENT(Soldier, Behaviour)
public:
    // The object whose animator receives the triggers; the soldier himself when unset.
    Handle<Entity> Myself;

    void OnCreate() override;

protected:
    Soldier() = default;

    // The level's alert flag: once seen, a soldier is in combat for good.
    static bool AlertSeen();

    void Trigger(const std::string& name);
    void AnimCount(int value);
    // One projectile from the first muzzle in the hierarchy (none when out of range).
    void Shot();
    // Health off the player through the HUD.
    void Hurt(float value);
    // The hurt of one soldier shot, as the level sets it.
    void HurtByLevel();
    // Plays the audio source of the named scene object while sound is on.
    void PlayFireSound(const std::string& objectName);
    void EnableBodyPose();
    // Stops every running instance of the routine and starts it afresh.
    void Restart(std::string_view routine);

    // One step toward a post: the distance to it is measured first (and returned), then the
    // soldier moves by at most speed × frame time and blends toward the post's world rotation
    // by blendRate × frame time. A missing post skips the step (one error) and answers `none`.
    float StepToPost(const Handle<Entity>& post, const char* field, float speed, float blendRate, float none);

    float FrameTime() const;
    // The local y angle as the engine reports it, in [0, 360).
    float LocalHeading() const;
    // Whether the local heading lies within [yRot − 1, yRot] (up to read-back round-off).
    bool InFiringBand(float yRot) const;

    RefCheck ref_;

private:
    Animator* FindAnimator();

    Handle<Animator> animator_;
    Handle<EnemyShoot> muzzle_;
    Handle<BodyRotateSegmentEnemy> bodyPose_;
    Handle<Entity> fireSound_;
    // Read every frame, so last, beside the kinds' own fields. The entity's world, which it never
    // leaves: a frame reads the behaviour, not the entity, for it.
    World* world_ = nullptr;
    KeptTransform post_;  // of the post last walked to
};

}  // namespace vx::game
