#include "game/damage/EnemyHealth.h"

#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GUITexture.h"
#include "game/damage/HealthBarCamera.h"

namespace vx::game {

VX_DESCRIBE(EnemyHealth) {
    t.VX_FIELD(target)
        .VX_FIELD(wantedPos)
        .VX_FIELD(DivideX)
        .VX_FIELD(DivideY)
        .VX_FIELD(DivideWidth)
        .VX_FIELD(DivideHeight)
        .VX_FIELD(ScreenWidth)
        .VX_FIELD(ScreenHeight)
        .VX_OP(SetUIResolution);
}

void EnemyHealth::OnCreate() { SetUIResolution(); }

void EnemyHealth::SetUIResolution() {
    auto* bar = entity()->GetComponent<GUITexture>();
    if (!bar) {
        Log::Error("EnemyHealth on '{}' has no GUITexture", entity()->Path());
        return;
    }
    // A zero value's ratio is infinite, and it comes back as zero.
    const Rect inset = bar->pixelInset;
    DivideX = ScreenWidth / inset.x;
    DivideY = ScreenHeight / inset.y;
    DivideWidth = ScreenWidth / inset.width;
    DivideHeight = ScreenHeight / inset.height;
    const float w = static_cast<float>(Screen::Width(world()));
    const float h = static_cast<float>(Screen::Height(world()));
    bar->pixelInset = Rect{w / DivideX, h / DivideY, w / DivideWidth, h / DivideHeight};
}

void EnemyHealth::OnFrame() {
    const Entity* followed = target.get();
    if (!followed) return;
    const Entity* cameraEntity = Cameras().Find(GameWorld());
    const Camera* camera = cameraEntity ? cameraEntity->GetComponent<Camera>() : nullptr;
    if (!camera) {
        if (!reportedNoCamera_) Log::Error("EnemyHealth on '{}': no camera tagged \"{}\"", entity()->Path(),
                                          HealthBarCamera::kTag);
        reportedNoCamera_ = true;
        return;
    }
    wantedPos = camera->WorldToViewportPoint(followed->transform().position());
    transform().SetPosition(wantedPos);
    placed_ = true;
}

// A bar is seen only where its enemy could be: not behind the camera, not through a wall. Looked
// at once the frame's poses are in place, beside the other rays of the late step (the shadows'),
// which then share one update of the physics placements.
void EnemyHealth::OnLateFrame() {
    if (!placed_) return;
    placed_ = false;
    const Entity* followed = target.get();
    HealthBarCamera& cameras = Cameras();
    const Entity* cameraEntity = cameras.Find(GameWorld());
    if (!followed || !cameraEntity) return;
    ShowBar(wantedPos.z > 0 && cameras.Sees(GameWorld(), cameraEntity->transform().position(), *followed, look_));
}

// Systems stay as long as their world, so one look-up (by type, which compares type names) serves.
HealthBarCamera& EnemyHealth::Cameras() {
    if (!cameras_) cameras_ = &GameWorld().GetSystem<HealthBarCamera>();
    return *cameras_;
}

// Kept, so that a frame reads the behaviour and not its entity for it.
World& EnemyHealth::GameWorld() {
    if (!world_) world_ = &world();
    return *world_;
}

// Only the bar this behaviour hid is shown again: one switched off by anything else stays off.
void EnemyHealth::ShowBar(bool inView) {
    auto* bar = entity()->GetComponent<GUITexture>();
    if (!bar) return;
    if (!inView && bar->enabled) {
        bar->enabled = false;
        hiddenFromView_ = true;
    } else if (inView && hiddenFromView_) {
        bar->enabled = true;
        hiddenFromView_ = false;
    }
}

}  // namespace vx::game
