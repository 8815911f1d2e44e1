// Data checks of the level scenes: every area the helicopter reaches needs a kill target, or the
// level controller reads past its target list; every area entry must name an object, or the
// arrival in that area switches nothing on.
#include "engine/World.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/Validation.h"
#include "game/level/GameManager.h"
#include "game/level/HelicopterManager.h"

namespace vx::game {
namespace {

std::string PathBelow(const Entity& e) {
    return e.parent() ? PathBelow(*e.parent()) + "/" + e.name : e.name;
}

void CheckLevel(const Entity& root, const std::string& file, Validation::Result& result) {
    const auto* gm = root.GetComponent<GameManager>();
    if (!gm || !gm->mainHelicopter) return;
    const auto* route = gm->mainHelicopter->GetComponent<HelicopterManager>();
    if (!route) return;
    const std::string heli = PathBelow(*gm->mainHelicopter.get());
    for (size_t i = 0; i < route->totalAreas.size(); ++i)
        if (!route->totalAreas[i])
            result.Add({file, heli, "HelicopterManager", "totalAreas[" + std::to_string(i) + "]",
                        "names no object: the arrival in area " + std::to_string(i + 1) + " switches nothing on"});
    if (gm->allTargetsList.size() < route->totalAreas.size())
        result.Add({file, PathBelow(root), "GameManager", "allTargetsList",
                    std::to_string(gm->allTargetsList.size()) + " targets for " +
                        std::to_string(route->totalAreas.size()) + " areas: every area needs its number of kills"});
}

// Problems the builder finds are the scene and template checkers' own; only ours count here.
SceneBuilder::IssueSink Ignore() {
    return [](const DataIssue&) {};
}

void CheckScenes(const std::string& dataDir, Validation::Result& result) {
    for (const std::string& path : Validation::JsonFilesIn(dataDir, "scenes")) {
        JsonFile file = ReadJsonFile(path);
        if (!file.json) continue;
        const std::string shown = DataDisplayPath(path);
        SceneBuilder builder(World::Get(), Ignore());
        builder.BeginScene(std::move(file.json), shown);
        builder.Step(0);
        for (const auto& root : builder.TakeRoots()) CheckLevel(*root, shown, result);
    }
}

const Validation::Registrar scenes("level areas", CheckScenes);

}  // namespace
}  // namespace vx::game
