#include "game/enemies/HelicopterAi.h"

#include <string>

#include "engine/Motion.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "game/enemies/VehicleFire.h"

namespace vx::game {

VX_DESCRIBE(HelicopterAi) {
    t.VX_FIELD(target)
        .VX_FIELD(reachedTarget)
        .VX_FIELD(changeTarget)
        .VX_FIELD(isRunning)
        .VX_FIELD(isReached)
        .VX_FIELD(distance)
        .VX_FIELD(smoothPosition)
        .VX_FIELD(smoothRotation)
        .VX_FIELD(speed)
        .VX_FIELD(guns)
        .VX_FIELD(isActive)
        .VX_OP(Shoot)
        .VX_OP(ShakeScreen)
        .VX_ROUTINE(HelicopterBehaviour);
}

void HelicopterAi::OnCreate() {
    isActive = true;
    isRunning = true;
    isReached = false;
}

void HelicopterAi::OnFrame() {
    Entity* approach = ref_(*this, target, "target");
    if (!approach) return;
    Transform& me = transform();
    const Transform& goal = approach->transform();
    const float dt = world().time().deltaTime;
    if (isRunning && !isReached) {
        Motion::MoveToward(me, goal.position(), speed * dt);
        Motion::BlendRotation(me, goal.rotation(), dt * speed);
    }
    distance = Math::Distance(me.position(), goal.position());
    if (distance <= 3 && isRunning) {
        isRunning = false;
        if (Entity* spot = ref_(*this, reachedTarget, "reachedTarget")) {
            Tween::MoveTo(entity(), spot->transform().position(), {.time = smoothPosition, .ease = Ease::OutExpo});
            Tween::RotateTo(entity(), spot->transform().eulerAngles(), {.time = smoothRotation, .ease = Ease::OutExpo});
        }
        StartRoutine("HelicopterBehaviour");
    }
}

void HelicopterAi::Shoot() {
    PlayTankShoot(world());
    for (size_t i = 0; i < guns.size(); ++i) {
        const std::string field = "guns[" + std::to_string(i) + "]";
        Entity* gun = ref_(*this, guns[i], field);
        if (!gun) continue;
        if (!FireMuzzle(EnemyMuzzle(gun, /*below=*/false))) ref_.Report(*this, field, "has no EnemyShoot");
    }
}

void HelicopterAi::ShakeScreen() { HeavyHitOnPlayer(world(), 4); }

void HelicopterAi::MoveTo(const Handle<Entity>& spot, const char* field, float bank) {
    Entity* to = ref_(*this, spot, field);
    if (!to) return;
    const Vec3 angles = to->transform().eulerAngles();
    Tween::MoveTo(entity(), to->transform().position(), {.time = smoothPosition, .ease = Ease::OutExpo});
    Tween::RotateTo(entity(), angles + Vec3(0, 0, bank), {.time = smoothRotation, .ease = Ease::OutExpo});
    Tween::RotateTo(entity(), angles, {.time = smoothRotation, .delay = 2, .ease = Ease::OutExpo});
}

// One cycle. It runs on to its end after the helicopter is destroyed (switching the behaviour
// off does not end routines); only the next cycle stops, at its first test.
Routine HelicopterAi::HelicopterBehaviour() {
    co_await WaitSeconds(smoothPosition - 4);
    if (!isActive) co_return;
    isReached = true;
    // A burst of three volleys at each hover position, each volley hurting half a second after
    // it is fired; then the banked move to the other position (banking one way out, the other way back).
    for (const float bank : {20.0f, -20.0f}) {
        for (const float pause : {0.5f, 0.5f, 2.0f}) {
            Shoot();
            Schedule("ShakeScreen", 0.5f);
            co_await WaitSeconds(pause);
        }
        if (bank > 0) {
            MoveTo(changeTarget, "changeTarget", bank);
            co_await WaitSeconds(3);
        } else {
            MoveTo(reachedTarget, "reachedTarget", bank);
        }
    }
    StartRoutine("HelicopterBehaviour");
}

}  // namespace vx::game
