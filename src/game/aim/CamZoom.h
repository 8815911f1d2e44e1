#pragma once
// The scope: eases the main camera and two child cameras between the normal view and the
// zoom of the current gun.
#include "engine/Behaviour.h"
#include "engine/Entity.h"

namespace vx {
class Camera;
}

namespace vx::game {

class CamZoom : public Behaviour {
    VX_COMPONENT(CamZoom, Behaviour)
public:
    float defaultFov = 60;
    Handle<Entity> childCam1;
    Handle<Entity> childCam2;
    bool zooming = false;
    float zoomValue = 30;

    void OnStart() override;
    void OnFrame() override;

    // The scope toggle of the HUD's zoom button.
    void CheckZoom();
    // Snaps the main camera back to the unzoomed 60 degrees when the level ends.
    void ZoomOut();
    // Takes the zoom of the gun in use; the launcher and unknown guns keep the scene's value.
    void CheckZoomingValue();

    // One frame of easing: a tenth of the remaining gap.
    static float EaseFov(float fov, float target) { return fov + (target - fov) / 10; }

private:
    void TutorialFirstZoom();
};

}  // namespace vx::game
