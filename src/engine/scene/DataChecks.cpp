// Checkers for scenes, templates and the build order.
#include <algorithm>
#include <filesystem>

#include "engine/World.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/Validation.h"

namespace vx {
namespace {

SceneBuilder::IssueSink Into(Validation::Result& result) {
    return [&result](const DataIssue& issue) { result.Add(issue); };
}

void CheckScenes(const std::string& dataDir, Validation::Result& result) {
    for (const std::string& path : Validation::JsonFilesIn(dataDir, "scenes")) {
        ++result.files;
        const std::string shown = DataDisplayPath(path);
        JsonFile file = ReadJsonFile(path);
        if (!file.json) {
            result.Add({shown, "", "", "", file.error});
            continue;
        }
        SceneBuilder builder(World::Get(), Into(result));
        builder.BeginScene(std::move(file.json), shown);
        builder.Step(0);
    }
}

void CheckTemplates(const std::string& dataDir, Validation::Result& result) {
    for (const std::string& path : Validation::JsonFilesIn(dataDir, "prefabs")) {
        ++result.files;
        const std::string name = std::filesystem::path(path).stem().string();
        const SceneFiles::Template& t = SceneFiles::LoadTemplate(name);
        if (!t.json) {
            result.Add({"", "", "", "", "template '" + name + "' " + t.error});
            continue;
        }
        SceneBuilder builder(World::Get(), Into(result));
        builder.BuildTemplate(name);
    }
}

void CheckBuildOrder(const std::string& dataDir, Validation::Result& result) {
    ++result.files;
    const std::string shown = "build-order.json";
    const SceneFiles::BuildOrder order = SceneFiles::ReadBuildOrder();
    if (!order.error.empty()) {
        result.Add({shown, "", "", "", order.error});
        return;
    }
    if (order.scenes.empty()) result.Add({shown, "", "", "", "the build order lists no scene"});
    for (size_t i = 0; i < order.scenes.size(); ++i) {
        const std::string& name = order.scenes[i];
        std::error_code ec;
        if (SceneFiles::IsFilePath(name) || !std::filesystem::is_regular_file(SceneFiles::ScenePath(name), ec))
            result.Add({shown, "", "", "", "scene '" + name + "' has no file scenes/" + name + ".json"});
        if (std::find(order.scenes.begin(), order.scenes.begin() + i, name) != order.scenes.begin() + i)
            result.Add({shown, "", "", "", "scene '" + name + "' is listed twice"});
    }
}

const Validation::Registrar scenes("scenes", CheckScenes);
const Validation::Registrar templates("templates", CheckTemplates);
const Validation::Registrar buildOrder("build order", CheckBuildOrder);

}  // namespace
}  // namespace vx
