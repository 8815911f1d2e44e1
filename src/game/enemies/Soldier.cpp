/*
 * Gives the soldier kinds their common actions and finds what those need on first use. The
 * animator, muzzle, body pose and sound object are looked up once and kept in handles; a handle
 * that no longer resolves leads to a fresh lookup, and a failed lookup is reported and skips the
 * action. Derived kinds call OnCreate from their own, so that Myself and the kept world are set
 * before the first frame.
 */
#include "game/enemies/Soldier.h"

#include "engine/Motion.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/BodyRotateSegmentEnemy.h"
#include "game/enemies/EnemyShoot.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"

namespace vx::game {

VX_DESCRIBE(Soldier) { t.VX_FIELD(Myself); }

void Soldier::OnCreate() {
    if (!Myself) Myself = entity();
    world_ = &world();
}

bool Soldier::AlertSeen() { return GameManager::sendAlert; }

// Tries the kept handle, then the object Myself names, then its children, inactive ones included.
Animator* Soldier::FindAnimator() {
    if (Animator* a = animator_.get()) return a;
    Entity* owner = ref_(*this, Myself, "Myself");
    if (!owner) return nullptr;
    Animator* a = owner->GetComponent<Animator>();
    if (!a) a = owner->GetComponentInChildren<Animator>(true);
    if (!a) {
        ref_.Report(*this, "Myself", "has no Animator");
        return nullptr;
    }
    animator_ = a;
    return a;
}

void Soldier::Trigger(const std::string& name) {
    if (Animator* a = FindAnimator()) a->SetTrigger(name);
}

void Soldier::AnimCount(int value) {
    if (Animator* a = FindAnimator()) a->SetInteger("animCount", value);
}

void Soldier::Shot() {
    EnemyShoot* muzzle = muzzle_.get();
    if (!muzzle) {
        // Inactive children are searched too, so a muzzle that is switched off at this moment is
        // still found.
        muzzle = entity()->GetComponentInChildren<EnemyShoot>(true);
        if (!muzzle) {
            ref_.Report(*this, "EnemyShoot", "is nowhere in the soldier");
            return;
        }
        muzzle_ = muzzle;
    }
    muzzle->Shoot();
}

void Soldier::Hurt(float value) {
    HUD* hud = HUD::_instance.get();
    if (!hud) {
        ref_.Report(*this, "HUD", "has no instance in the scene");
        return;
    }
    hud->HurtPlayer(value);
}

void Soldier::HurtByLevel() { Hurt(GameManager::PlayerHurtValueForEnemies); }

void Soldier::PlayFireSound(const std::string& objectName) {
    // The stored value 0 means sound on.
    if (Pref::soundKey.Get() != 0) return;
    Entity* source = fireSound_.get();
    if (!source) {
        source = world().Find(objectName);
        if (!source) {
            ref_.Report(*this, objectName, "is no object in the scene");
            return;
        }
        fireSound_ = source;
    }
    if (AudioSource* audio = source->GetComponent<AudioSource>()) audio->Play();
    else ref_.Report(*this, objectName, "has no AudioSource");
}

void Soldier::EnableBodyPose() {
    BodyRotateSegmentEnemy* pose = bodyPose_.get();
    if (!pose) {
        pose = entity()->GetComponent<BodyRotateSegmentEnemy>();
        if (!pose) {
            ref_.Report(*this, "BodyRotateSegmentEnemy", "is not on the soldier");
            return;
        }
        bodyPose_ = pose;
    }
    pose->SetEnabled(true);
}

void Soldier::Restart(std::string_view routine) {
    // Without the stop, an earlier run would go on beside the new one.
    StopRoutine(routine);
    StartRoutine(routine);
}

// Patrol and PostSoldier pass their last distance as `none`, so a missing post leaves it as it
// was. The result is measured before the move: 3 units away at speed 5 with a 0.1 s frame, he
// moves 0.5 and 3 is returned, so 2.5 shows up on the next call.
float Soldier::StepToPost(const Handle<Entity>& post, const char* field, float speed, float blendRate, float none) {
    Entity* goal = ref_(*this, post, field);
    if (!goal) return none;
    Transform& me = transform();
    const float dt = FrameTime();
    const Transform& at = post_.Of(post, *goal);
    const Vec3 postAt = at.position();
    const float measured = Math::Distance(me.position(), postAt);
    // The soldier takes the post object's orientation, not the direction he walks in.
    Motion::MoveAndBlendRotation(me, postAt, speed * dt, at.rotation(), dt * blendRate);
    return measured;
}

float Soldier::FrameTime() const { return (world_ ? *world_ : world()).time().deltaTime; }

float Soldier::LocalHeading() const { return transform().localEulerAngles().y; }

bool Soldier::InFiringBand(float yRot) const {
    // Angles read back from a rotation carry float round-off: a soldier blended exactly onto
    // his heading may read a few millionths of a degree above it, and must still fire.
    constexpr float kReadBackRoundOff = 1e-3f;
    // For yRot 90 the band runs from 89 to 90.001, so a turn that rises toward the heading can
    // fire up to one degree early.
    const float y = LocalHeading();
    return y >= yRot - 1.0f && y <= yRot + kReadBackRoundOff;
}

}  // namespace vx::game
