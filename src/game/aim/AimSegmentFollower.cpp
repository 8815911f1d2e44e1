/*
 * Copies the local rotation of the camera's parent onto a chosen segment in each late frame. The
 * camera is looked up once at start, and a missing camera, segment or parent leaves the segment
 * untouched. A derived type also looks for a rotation controller above the camera.
 */
#include "game/aim/AimSegmentFollower.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "game/aim/RotationController.h"

namespace vx::game {

VX_DESCRIBE(AimSegmentFollower) { t.VX_FIELD(rotateSegment).VX_FIELD(cam); }
VX_DESCRIBE(BodyRotateSegment) {}
VX_DESCRIBE(CursorRotationSegment) { t.VX_FIELD(orbitCameraComponent); }

void AimSegmentFollower::OnStart() {
    Entity* camera = world().Find("Camera");
    cam = camera ? camera->GetComponent<Camera>() : nullptr;
    if (!cam) Log::Warning("{} on '{}': no camera on an object named \"Camera\"", GetType().name, entity()->Path());
}

void AimSegmentFollower::OnLateFrame() {
    Camera* camera = cam.get();
    Transform* segment = rotateSegment.get();
    if (!camera || !segment || !camera->entity()->parent()) return;
    segment->SetLocalEulerAngles(camera->entity()->parent()->transform().localEulerAngles());
}

void CursorRotationSegment::OnStart() {
    // Must run first, since the search below climbs from the cam it sets: camera, parent,
    // grandparent. A missing link leaves the controller null.
    AimSegmentFollower::OnStart();
    Entity* parent = cam ? cam->entity()->parent() : nullptr;
    Entity* grandparent = parent ? parent->parent() : nullptr;
    orbitCameraComponent = grandparent ? grandparent->GetComponent<RotationController>() : nullptr;
}

}  // namespace vx::game
