#include "engine/render/RenderWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/GUITexture.h"
#include "engine/render/ParticleEmitter.h"

namespace vx {

// Emitters are independent of each other, so advancing only the busy ones, in the order they
// woke, gives every emitter what advancing all of them in list order gave.
void RenderWorld::Animate(World&, float dt) {
    size_t kept = 0;
    for (size_t i = 0; i < busyEmitters_.size(); ++i) {
        ParticleEmitter* e = busyEmitters_[i];
        e->Advance(dt);
        if (e->idle()) e->busy_ = false;
        else busyEmitters_[kept++] = e;
    }
    busyEmitters_.resize(kept);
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
