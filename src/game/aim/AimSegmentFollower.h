#pragma once
// Turns a segment (the player's body, the on-screen cursor) with the aim: after all other
// per-frame work it copies the local Euler angles of the object the aiming rotator turns, the
// parent of the scene object named "Camera".
#include "engine/Behaviour.h"
#include "engine/Transform.h"

namespace vx {
class Camera;
}

namespace vx::game {

class AimSegmentFollower : public Behaviour {
    VX_COMPONENT(AimSegmentFollower, Behaviour)
public:
    Handle<Transform> rotateSegment;
    Handle<Camera> cam;

    void OnStart() override;
    void OnLateFrame() override;
};

class BodyRotateSegment : public AimSegmentFollower {
    VX_COMPONENT(BodyRotateSegment, AimSegmentFollower)
};

class RotationController;

class CursorRotationSegment : public AimSegmentFollower {
    VX_COMPONENT(CursorRotationSegment, AimSegmentFollower)
public:
    // Kept for the cursor's owner; nothing reads it here.
    Handle<RotationController> orbitCameraComponent;
    void OnStart() override;
};

}  // namespace vx::game
