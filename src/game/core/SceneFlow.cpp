/*
 * Passes scene queries and requests to the SceneManager of the current world. With no world
 * running, the name comes back empty, while a load request is logged and dropped.
 */
#include "game/core/SceneFlow.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/scene/SceneManager.h"

namespace vx::game::SceneFlow {

std::string ActiveSceneName() {
    World* world = World::Current();
    const SceneManager* scenes = world ? world->FindSystem<SceneManager>() : nullptr;
    return scenes ? scenes->activeScene() : std::string();
}

void Load(std::string_view sceneName) {
    World* world = World::Current();
    if (!world) {
        Log::Error("scene '{}' requested with no world running", sceneName);
        return;
    }
    world->GetSystem<SceneManager>().LoadScene(sceneName);
}

}  // namespace vx::game::SceneFlow
