#include "engine/render/RenderWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/GUITexture.h"
#include "engine/render/ParticleEmitter.h"

namespace vx {

void RenderWorld::Animate(World&, float dt) {
    for (ParticleEmitter* e : particleEmitters_.items()) e->Advance(dt);
}

std::vector<Camera*> RenderWorld::CamerasByDepth() const {
    std::vector<Camera*> out;
    for (Camera* c : cameras_.items())
        if (c->enabled) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

std::vector<GUITexture*> RenderWorld::GuiTexturesInDrawOrder() const {
    std::vector<GUITexture*> out;
    for (GUITexture* g : guiTextures_.items())
        if (g->enabled) out.push_back(g);
    std::stable_sort(out.begin(), out.end(), [](const GUITexture* a, const GUITexture* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    return out;
}

}  // namespace vx
