#pragma once
// Reads the presentation model into a frame's draw lists: cameras in depth order, lights, mesh
// and sprite renderers, 3D texts and particles for the world; then GUI textures, canvases, open
// drop-down lists and the immediate GUI for the screen. It never changes the model.
#include <set>
#include <string>

#include "app/desktop/render/Frame.h"

namespace vx {
class World;
class RenderWorld;
class UiSystem;
}

namespace vx::desktop {

class Renderer;

class SceneReader {
public:
    void Read(World& world, Renderer& renderer, int width, int height, Frame& frame);

private:
    void ReadCameras(const RenderWorld& rw, Frame& frame);
    void ReadWorld(World& world, const RenderWorld& rw, Renderer& renderer, Frame& frame);
    void ReadTextMeshes(const RenderWorld& rw, Renderer& renderer, Frame& frame);
    void ReadGuiTextures(const RenderWorld& rw, Renderer& renderer, int height, Frame& frame);
    void ReadCanvases(UiSystem& ui, Renderer& renderer, int height, Frame& frame);
    void ReadOpenLists(UiSystem& ui, int height, Frame& frame);
    void ReadImmediateGui(const UiSystem& ui, Renderer& renderer, Frame& frame);

    std::set<std::string> reportedMeshes_;
};

}  // namespace vx::desktop
