#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"
#include "game/enemies/KeptTransform.h"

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
    // Read every frame, so together and first.
    // The pose last worked out, with what it was worked out from: the angles need working out
    // again only when the parent turns or the tilt changes.
    bool posed_ = false;
    float degreeSeen_ = 0;
    Quat parentSeen_{1, 0, 0, 0};
    Quat pose_{1, 0, 0, 0};     // as handed to the bone
    Quat stored_{1, 0, 0, 0};   // as the bone keeps it
    KeptTransform segmentTransform_;
    RefCheck ref_;
};

}  // namespace vx::game
