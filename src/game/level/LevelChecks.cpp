// Data checks of the level scenes: every area the helicopter reaches needs a kill target, or the
// level controller reads past its target list; every area entry must name an object, or the
// arrival in that area switches nothing on.
#include "engine/Entity.h"
#include "engine/scene/Validation.h"
#include "game/level/GameManager.h"
#include "game/level/HelicopterManager.h"

namespace vx::game {
namespace {

void CheckLevel(const Entity& root, const std::string& file, Validation::Result& result) {
    const auto* gm = root.GetComponent<GameManager>();
    if (!gm || !gm->mainHelicopter) return;
    const auto* route = gm->mainHelicopter->GetComponent<HelicopterManager>();
    if (!route) return;
    const std::string heli = gm->mainHelicopter->Path();
    for (size_t i = 0; i < route->totalAreas.size(); ++i)
        if (!route->totalAreas[i])
            result.Add({file, heli, "HelicopterManager", "totalAreas[" + std::to_string(i) + "]",
                        "names no object: the arrival in area " + std::to_string(i + 1) + " switches nothing on"});
    if (gm->allTargetsList.size() < route->totalAreas.size())
        result.Add({file, root.Path(), "GameManager", "allTargetsList",
                    std::to_string(gm->allTargetsList.size()) + " targets for " +
                        std::to_string(route->totalAreas.size()) + " areas: every area needs its number of kills"});
}

void CheckScenes(const std::string& dataDir, Validation::Result& result) {
    Validation::ForEachSceneRoot(dataDir, [&](const Entity& root, const std::string& file) {
        CheckLevel(root, file, result);
    });
}

const Validation::Registrar scenes("level areas", CheckScenes);

}  // namespace
}  // namespace vx::game
