#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The upper-body aim pose: after the animation has posed the bones, tilts the chosen bone
// (as a rule the spine) by a fixed angle. Off in the scene until the soldier takes his
// shooting pose.
class BodyRotateSegmentEnemy : public Behaviour {
    VX_COMPONENT(BodyRotateSegmentEnemy, Behaviour)
public:
    Handle<Entity> rotateSegment;
    float segmentRotateDegree = 0;

    void OnLateFrame() override;

private:
    RefCheck ref_;
};

}  // namespace vx::game
