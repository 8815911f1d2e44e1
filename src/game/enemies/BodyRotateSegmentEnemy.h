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
    // The pose last worked out, with what it was worked out from: the angles need working out
    // again only when the parent turns or the tilt changes.
    bool posed_ = false;
    Quat parentSeen_{1, 0, 0, 0};
    float degreeSeen_ = 0;
    Quat pose_{1, 0, 0, 0};     // as handed to the bone
    Quat stored_{1, 0, 0, 0};   // as the bone keeps it
};

}  // namespace vx::game
