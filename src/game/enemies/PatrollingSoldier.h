#pragma once
#include "engine/Routine.h"
#include "game/enemies/Soldier.h"

namespace vx::game {

// The walk between two posts with a five-second idle at each, shared by the patrolling and the
// hiding soldier until the alert ends it.
class PatrollingSoldier : public Soldier {
    VX_COMPONENT(PatrollingSoldier, Soldier)
public:
    Handle<Entity> target1;
    Handle<Entity> target2;
    float distance = 0;
    bool isWalkingLeft = false;
    bool isWalkingRight = false;

    void OnCreate() override;

    Routine idleAnimationsLeft();
    Routine idleAnimationsRight();

protected:
    PatrollingSoldier() = default;

    // The four patrol steps of one frame; `arrived` tells whether a measured distance counts
    // as standing at the post.
    void Patrol(float speed, float rotationSpeed, bool (*arrived)(float distance));
    // At the alert: no more walking, and the pause at a post ends.
    void EndPatrol();

private:
    Routine IdleThenWalk(bool& walkOn);
};

}  // namespace vx::game
