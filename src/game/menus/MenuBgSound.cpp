/*
 * Keeps one menu music object alive across scene loads, with the static created marking that it
 * exists. The first instance takes the mark and listens for loaded scenes; a later one destroys
 * itself.
 */
#include "game/menus/MenuBgSound.h"

#include "engine/World.h"
#include "engine/scene/SceneManager.h"

namespace vx::game {

bool MenuBgSound::created = false;

VX_DESCRIBE(MenuBgSound) { t.VX_STATIC(created); }

void MenuBgSound::OnCreate() {
    if (created) {
        // The copy goes at the end of the frame; its scene music must not start meanwhile.
        for (const auto& c : entity()->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b != this) b->SetEnabled(false);
        world().Destroy(entity());
        return;
    }
    created = kept_ = true;
    world().KeepAcrossLoads(&entity()->Root());
    listener_ = world().GetSystem<SceneManager>().AddLoadedListener([this](const std::string& scene) { SceneLoaded(scene); });
}

void MenuBgSound::SceneLoaded(const std::string& scene) {
    if (scene != "Loading") return;
    world().Destroy(entity());
    // With kept_ cleared too, this object's own OnRemove can't reset a mark that a new instance
    // has taken meanwhile.
    created = kept_ = false;
}

void MenuBgSound::OnRemove() {
    if (listener_ != 0) {
        // The listener's lambda holds this, so it must not outlast the object.
        if (SceneManager* scenes = world().FindSystem<SceneManager>()) scenes->RemoveListener(listener_);
        listener_ = 0;
    }
    if (kept_) created = false;
    kept_ = false;
}

}  // namespace vx::game
