#pragma once
#include <vector>

#include "app/desktop/render/DrawList.h"

namespace vx::desktop {

// Everything one frame draws: the world for each camera in depth order, then the screen layer
// (GUI textures, canvases, immediate GUI, already in that order).
struct Frame {
    WorldDraw world;
    std::vector<CameraView> cameras;
    UiDraw ui;

    void Clear() {
        world.meshes.clear();
        world.billboards.clear();
        world.lights.clear();
        world.environment = {};
        cameras.clear();
        ui.Clear();
    }
};

}  // namespace vx::desktop
