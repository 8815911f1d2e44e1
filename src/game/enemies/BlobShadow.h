#pragma once
// A soft dark disc (an oval for long vehicles) on the ground under a figure, so that soldiers and vehicles do not seem to
// float. It sits on a child of the figure beside that child's flat quad renderer; every late
// frame it casts a ray down from the figure and lays the disc on what the ray meets, ignoring the
// figure's own colliders. The disc fades as the figure rises and hides when no ground is in reach.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/physics/PhysicsTypes.h"

namespace vx::game {

class BlobShadow : public Behaviour {
    VX_COMPONENT(BlobShadow, Behaviour)
public:
    float radius = 0.6f;   // of the disc on the ground, metres
    float length = 0;      // along the figure's heading, metres, for long vehicles; 0: round
    float opacity = 0.5f;  // with the figure standing on the ground
    float reach = 30;      // how far below the figure ground is looked for; the disc fades out over it

    // Height of the ray's start above the figure's origin: a figure whose feet sink a little into
    // the ground still finds it.
    static constexpr float kRayStart = 0.5f;
    // Lift above the ground along its normal, against depth fighting with it.
    static constexpr float kLift = 0.04f;

    void OnLateFrame() override;
    // The disc's opacity at `height` metres above the ground.
    float OpacityAt(float height) const;

private:
    std::vector<RaycastHit> hits_;  // kept between frames: no allocation in a frame
};

}  // namespace vx::game
