/*
 * Walks a soldier back and forth by two flags, one per direction, and pauses him at each end.
 * Patrol moves him along the flagged leg and, on arrival, clears that flag and starts an idle
 * routine, which later sets the other flag. With both flags clear he stands still.
 */
#include "game/enemies/PatrollingSoldier.h"

namespace vx::game {

VX_DESCRIBE(PatrollingSoldier) {
    t.VX_FIELD(target1)
        .VX_FIELD(target2)
        .VX_FIELD(distance)
        .VX_FIELD(isWalkingLeft)
        .VX_FIELD(isWalkingRight)
        .VX_ROUTINE(idleAnimationsLeft)
        .VX_ROUTINE(idleAnimationsRight);
}

void PatrollingSoldier::OnCreate() {
    Soldier::OnCreate();
    // The animator starts in its walking state, so the first walk needs no trigger.
    isWalkingRight = true;
    isWalkingLeft = false;
}

void PatrollingSoldier::Patrol(float speed, float rotationSpeed, bool (*arrived)(float)) {
    if (isWalkingLeft) distance = StepToPost(target1, "target1", speed, rotationSpeed, distance);
    if (arrived(distance) && isWalkingLeft) {
        // Cleared so that the idle starts once, not on each frame he stands at the post.
        isWalkingLeft = false;
        StartRoutine("idleAnimationsLeft");
    }
    if (isWalkingRight) distance = StepToPost(target2, "target2", speed, rotationSpeed, distance);
    if (arrived(distance) && isWalkingRight) {
        StartRoutine("idleAnimationsRight");
        isWalkingRight = false;
    }
}

void PatrollingSoldier::EndPatrol() {
    isWalkingLeft = isWalkingRight = false;
    // An idle still waiting out its five seconds would otherwise set a walking flag again and
    // trigger the walk.
    StopRoutine("idleAnimationsLeft");
    StopRoutine("idleAnimationsRight");
}

Routine PatrollingSoldier::IdleThenWalk(bool& walkOn) {
    co_await NextFrame();
    Trigger("idle");
    co_await WaitSeconds(5);
    walkOn = true;
    Trigger("walk");
}

Routine PatrollingSoldier::idleAnimationsLeft() { return IdleThenWalk(isWalkingRight); }
Routine PatrollingSoldier::idleAnimationsRight() { return IdleThenWalk(isWalkingLeft); }

}  // namespace vx::game
