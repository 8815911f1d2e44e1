/*
 * Sends a waiting soldier to his post at the alert, turns him there and starts his firing routine.
 * isReached ends the walking while isRunning stays set for the turn, and clearing isRunning closes
 * the sequence.
 */
#include "game/enemies/PostSoldier.h"

#include "engine/Motion.h"

namespace vx::game {

VX_DESCRIBE(PostSoldier) {
    t.VX_FIELD(target)
        .VX_OP(HurtAndShootAgain);
}

void PostSoldier::OnCreate() {
    Soldier::OnCreate();
    isAlert = isReached = false;
}

void PostSoldier::OnFrame() {
    const float dt = FrameTime();
    if (AlertSeen() && !isAlert) {
        isAlert = isRunning = true;
        Trigger("run");
    }
    if (isRunning && !isReached) distance = StepToPost(target, "target", speed, speed, distance);
    if (distance <= kArrivalDistance && isRunning) {
        isReached = true;
        Trigger("shootIdle");
        EnableBodyPose();
        // Until the heading enters the band, this arrival block runs again each frame and blends a
        // little further.
        if (InFiringBand(yRot)) {
            isRunning = false;
            StartRoutine("StartShooting");
        }
        // Once he stops running he no longer turns.
        Motion::BlendLocalHeading(transform(), yRot, dt * speed);
    }
}

void PostSoldier::HurtAndShootAgain() {
    shootStartTime = 2;
    Trigger("hurt");
    Restart("StartShooting");
}

}  // namespace vx::game
