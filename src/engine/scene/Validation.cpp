/*
 * Runs the registered checkers over a data folder and gathers their distinct issues into one
 * result. Run points the global data path at that folder while the checkers work, then restores
 * it. The helpers list a folder's JSON files and build each readable scene as detached trees for a
 * visitor.
 */
#include "engine/scene/Validation.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/Paths.h"
#include "engine/Entity.h"
#include "engine/World.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFiles.h"

namespace vx::Validation {
namespace {

// Built on first use, so checkers can be registered during static initialisation.
std::vector<std::pair<std::string, Checker>>& Checkers() {
    static std::vector<std::pair<std::string, Checker>> checkers;
    return checkers;
}

}  // namespace

void Result::Add(DataIssue issue) {
    if (std::find(issues.begin(), issues.end(), issue) == issues.end()) issues.push_back(std::move(issue));
}

void Register(std::string kind, Checker checker) {
    // A kind registered again replaces its checker in place and keeps its position in the running
    // order.
    for (auto& [k, c] : Checkers()) {
        if (k == kind) {
            c = std::move(checker);
            return;
        }
    }
    Checkers().emplace_back(std::move(kind), std::move(checker));
}

std::vector<std::string> JsonFilesIn(const std::string& dataDir, const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    // A missing folder sets the error code and gives an empty list. Subfolders are not searched.
    for (fs::directory_iterator it(fs::path(dataDir) / folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path().string());
    // Directory order is unspecified; sorting keeps results the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

void ForEachSceneRoot(const std::string& dataDir, const RootVisitor& visit) {
    for (const std::string& path : JsonFilesIn(dataDir, "scenes")) {
        JsonFile file = ReadJsonFile(path);
        if (!file.json) continue;
        const std::string shown = DataDisplayPath(path);
        SceneBuilder builder(World::Get(), {});
        builder.BeginScene(std::move(file.json), shown);
        builder.Step(0);
        // The trees are destroyed when this loop ends, so a visitor must not keep pointers into
        // them.
        for (const auto& root : builder.TakeRoots()) visit(*root, shown);
    }
}

Result Run(const std::string& dataDir) {
    const std::string installed = Paths::InstalledDataPath();
    Paths::SetInstalledDataPath(dataDir);
    SceneFiles::ClearTemplateCache();
    // Building needs a world; the trees are never attached, so no game code runs.
    std::unique_ptr<World> scratch;
    // An existing world is reused; the scratch one lives only until the checkers finish.
    if (!World::Current()) scratch = std::make_unique<World>();
    Result result;
    for (const auto& [kind, checker] : Checkers()) checker(dataDir, result);
    scratch.reset();
    Paths::SetInstalledDataPath(installed);
    SceneFiles::ClearTemplateCache();
    return result;
}

}  // namespace vx::Validation
