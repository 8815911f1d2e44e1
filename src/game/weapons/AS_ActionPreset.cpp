/*
 * Passes what bullets detect and hit on to the action camera's fields. A bullet calls Initialize
 * first, then the detection and hit callbacks, and OnBulletDestroy when its flight ends; until a
 * camera is found, the callbacks change nothing.
 */
#include "game/weapons/AS_ActionPreset.h"

#include "engine/World.h"
#include "game/weapons/AS_ActionCamera.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

VX_DESCRIBE(AS_ActionPreset) {
    t.VX_FIELD(CameraRaylength)
        .VX_FIELD(BulletRaylength)
        .VX_FIELD(RunningRaylength)
        .VX_FIELD(FirstRaylength)
        .VX_OP(Initialize)
        .VX_OP(OnBulletDestroy);
}

void AS_ActionPreset::Initialize() { camera_ = world().FindObjectOfType<AS_ActionCamera>(); }

void AS_ActionPreset::Detect(AS_BulletHiter& receiver) {
    if (AS_ActionCamera* cam = camera()) {
        cam->Detected = true;
        cam->ObjectTargetRoot = receiver.RootObject;
    }
}

void AS_ActionPreset::FirstDetected(Entity& target, AS_Bullet&, AS_BulletHiter& receiver) {
    if (AS_ActionCamera* cam = camera()) cam->ObjectTarget = Handle<Entity>(&target);
    Detect(receiver);
}

void AS_ActionPreset::TargetDetected(Entity& target, AS_Bullet&, AS_BulletHiter& receiver) {
    if (AS_ActionCamera* cam = camera()) cam->ObjectTarget = Handle<Entity>(&target);
    Detect(receiver);
}

// Must run before OnBulletDestroy for the same hit: the flag set here makes that call leave the
// target in place.
void AS_ActionPreset::TargetHited(Entity&, AS_Bullet&, AS_BulletHiter& receiver) {
    if (AS_ActionCamera* cam = camera()) {
        cam->HitTarget = true;
        cam->ObjectTargetRoot = receiver.RootObject;
    }
}

// After a miss, the requested time scale returns to 1 and a target that was only detected is
// dropped.
void AS_ActionPreset::OnBulletDestroy() {
    AS_ActionCamera* cam = camera();
    if (!cam || cam->HitTarget) return;
    cam->TimeScale = 1;
    if (cam->Detected) cam->ClearTarget();
}

}  // namespace vx::game
