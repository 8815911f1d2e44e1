#pragma once
// What the front end draws of the 3D scene: every camera, light, renderer, particle emitter and
// GUI texture whose entity is active in the hierarchy, in the order they became active. The
// front end checks each component's `enabled` flag itself; lists never hold removed components.
#include <algorithm>
#include <vector>

#include "engine/World.h"

namespace vx {

class Camera;
class Light;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
class ParticleEmitter;
class GUITexture;

template <class T>
class ComponentList {
public:
    void Add(T* c) {
        if (std::find(items_.begin(), items_.end(), c) == items_.end()) items_.push_back(c);
    }
    void Remove(T* c) {
        auto it = std::find(items_.begin(), items_.end(), c);
        if (it != items_.end()) items_.erase(it);
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

class RenderWorld final : public WorldSystem {
public:
    // After tweens and animators: particles follow the emitter's placement of this frame.
    int Order() const override { return 200; }
    void Animate(World& world, float dt) override;

    const std::vector<Camera*>& cameras() const { return cameras_.items(); }
    const std::vector<Light*>& lights() const { return lights_.items(); }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_.items(); }
    const std::vector<SpriteRenderer*>& spriteRenderers() const { return spriteRenderers_.items(); }
    const std::vector<TextMesh*>& textMeshes() const { return textMeshes_.items(); }
    const std::vector<ParticleEmitter*>& particleEmitters() const { return particleEmitters_.items(); }
    const std::vector<GUITexture*>& guiTextures() const { return guiTextures_.items(); }

    // Enabled cameras, lowest depth first (drawn first); equal depths keep list order.
    std::vector<Camera*> CamerasByDepth() const;
    // Enabled GUI textures in drawing order: lower world z first, then list order.
    std::vector<GUITexture*> GuiTexturesInDrawOrder() const;

    // Components keep the lists in step from OnActiveChanged / OnDetached.
    template <class T>
    static void Track(T& component, bool active) {
        Entity* e = component.entity();
        if (!e) return;
        if (active && e->IsActiveInHierarchy()) {
            e->world().GetSystem<RenderWorld>().ListOf(component).Add(&component);
        } else if (RenderWorld* rw = e->world().FindSystem<RenderWorld>()) {
            rw->ListOf(component).Remove(&component);
        }
    }

private:
    ComponentList<Camera>& ListOf(Camera&) { return cameras_; }
    ComponentList<Light>& ListOf(Light&) { return lights_; }
    ComponentList<MeshRenderer>& ListOf(MeshRenderer&) { return meshRenderers_; }
    ComponentList<SpriteRenderer>& ListOf(SpriteRenderer&) { return spriteRenderers_; }
    ComponentList<TextMesh>& ListOf(TextMesh&) { return textMeshes_; }
    ComponentList<ParticleEmitter>& ListOf(ParticleEmitter&) { return particleEmitters_; }
    ComponentList<GUITexture>& ListOf(GUITexture&) { return guiTextures_; }

    ComponentList<Camera> cameras_;
    ComponentList<Light> lights_;
    ComponentList<MeshRenderer> meshRenderers_;
    ComponentList<SpriteRenderer> spriteRenderers_;
    ComponentList<TextMesh> textMeshes_;
    ComponentList<ParticleEmitter> particleEmitters_;
    ComponentList<GUITexture> guiTextures_;
    // The tracked emitters that play or have live particles; kept by the emitters themselves.
    friend class ParticleEmitter;
    std::vector<ParticleEmitter*> busyEmitters_;
};

}  // namespace vx
