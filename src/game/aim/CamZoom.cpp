/*
 * Eases the field of view of this camera and two child cameras toward one target on every frame.
 * CheckZoom flips the zooming flag that selects that target, and OnFrame does the gradual change.
 * CheckZoomingValue runs once, 0.2 seconds after start, and replaces the zoomed target with that
 * of the selected gun. Guns, level and HUD are reached by name, so a scene without them keeps its
 * own values.
 */
#include "game/aim/CamZoom.h"

#include "engine/ByTypeName.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/weapons/GunCatalogue.h"

namespace vx::game {

namespace {
// Changes only the local height and keeps x and z; a null entity is ignored.
void MoveToLocalY(Entity* e, float y) {
    if (!e) return;
    Vec3 p = e->transform().localPosition();
    p.y = y;
    e->transform().SetLocalPosition(p);
}

Camera* CameraOn(const Handle<Entity>& e) { return e ? e->GetComponent<Camera>() : nullptr; }
}  // namespace

VX_DESCRIBE(CamZoom) {
    t.VX_FIELD(defaultFov)
        .VX_FIELD(childCam1)
        .VX_FIELD(childCam2)
        .VX_FIELD(zooming)
        .VX_FIELD(zoomValue)
        .VX_OP(CheckZoom)
        .VX_OP(ZoomOut)
        .VX_OP(CheckZoomingValue);
}

void CamZoom::OnStart() {
    // The camera's actual field of view replaces the scene's defaultFov, which remains in use only
    // when this entity has no camera.
    if (Camera* own = entity()->GetComponent<Camera>()) defaultFov = own->fieldOfView;
    else Log::Error("CamZoom on '{}' has no camera", entity()->Path());
    zooming = false;
    // By then the gun controller has chosen the gun.
    Schedule("CheckZoomingValue", 0.2f);
}

void CamZoom::OnFrame() {
    // The target is chosen anew each frame, so a toggle halfway through simply reverses the
    // easing. From 60 toward 30 the first steps give 57 and then 54.3.
    const float target = zooming ? zoomValue : defaultFov;
    for (Camera* cam : {entity()->GetComponent<Camera>(), CameraOn(childCam1), CameraOn(childCam2)})
        if (cam) cam->fieldOfView = EaseFov(cam->fieldOfView, target);
}

void CamZoom::CheckZoom() {
    if (zooming) {
        zooming = false;
        MoveToLocalY(childCam2.get(), 0);
        Log::Info("false");
    } else {
        zooming = true;
        Log::Info("true");
        MoveToLocalY(childCam2.get(), -2.19f);
    }
    TutorialFirstZoom();
}

void CamZoom::ZoomOut() {
    if (Camera* own = entity()->GetComponent<Camera>()) own->fieldOfView = 60;
    Log::Info("zooming out");
}

void CamZoom::CheckZoomingValue() {
    Component* guns = nullptr;
    if (Component* level = byname::FindComponent(world(), "GameManager"))
        guns = byname::ComponentOn(byname::ReadEntity(*level, "allPlayerGuns"), "CurrentGunHandling");
    // The gun handler named by the level comes first; the scene-wide search is only the fallback.
    if (!guns) guns = byname::FindComponent(world(), "CurrentGunHandling");
    if (!guns) return;  // no guns in this scene: the scene's zoom stays
    const std::optional<int> gun = byname::ReadInt(*guns, "selectedGun");
    if (!gun) return;
    if (const std::optional<float> fov = GunCatalogue::ScopeFov(*gun)) zoomValue = *fov;
    else if (*gun != GunCatalogue::kLauncher) Log::Warning("CamZoom: gun index {} has no zoom; keeping {}", *gun, zoomValue);
}

// The second tutorial hands over from zooming to shooting at the first zoom.
void CamZoom::TutorialFirstZoom() {
    const SceneManager* scenes = world().FindSystem<SceneManager>();
    if (!scenes || scenes->activeScene() != "TutorialHelp2") return;
    Component* level = byname::FindComponent(world(), "GameManager");
    // A missing flag counts as already done, so the tutorial step is skipped. The flag is only
    // read here, so while it stays false each toggle applies the same settings again.
    if (!level || byname::ReadBool(*level, "firstZoomCheck").value_or(true)) return;
    if (Component* hud = byname::ComponentOn(byname::ReadEntity(*level, "_hud"), "HUD")) {
        if (Component* zoomBtn = byname::ComponentOn(byname::ReadEntity(*hud, "zoomBtn"), "Image"))
            byname::WriteField(*zoomBtn, "raycastTarget", false);
        if (Component* shoot = byname::ComponentOn(byname::ReadEntity(*hud, "shootButton"), "Image"))
            byname::WriteField(*shoot, "enabled", true);
    }
    if (Component* help = byname::ComponentBelow(byname::ReadEntity(*level, "mainPlayer"), "BulletPointRayCast"))
        if (Entity* zoomHelp = byname::ReadEntity(*help, "zoomHelp")) zoomHelp->SetActive(false);
}

}  // namespace vx::game
